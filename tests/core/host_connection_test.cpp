#include <gtest/gtest.h>

#include "driver/host_connection.h"
#include "test_support.h"

using namespace corvane;
using corvane::test::RecordingInteraction;

namespace {

const char* const kNotFound =
    "The Cadstar OLE Server could not be found\rPlease check that Cadstar 3.0.1 or later is running";

std::string TooOld(const std::string& version) {
    return "This program requires Cadstar for Windows Version 3.0.1 or later\rYou are currently running Version " +
           version + "    Please contact\ryour distributor to obtain an updated version of Cadstar for Windows";
}

TEST(HostConnection, VersionCheck) {
    struct Row {
        const char* version;
        bool connected;
        const char* title;  // message title, empty for none
    } rows[] = {
        {"3.0.1", true, ""},
        {"5.1.23", true, ""},
        {"3.1", true, ""},
        {"4.0.0", true, ""},
        {"3.0.0", false, "Corvane Cadstar-IDF Translator"},
        {"2.5.4", false, "Corvane Cadstar-IDF Translator"},
        {"3.0", false, "Corvane Cadstar-IDF Translator"},  // no release part: release 0
        {"3.0.x", false, "Corvane Cadstar-IDF Translator"},
        {"3-x.1", false, "Cadstar OLE Server Not Found"},
        {"4", false, "Cadstar OLE Server Not Found"},
        {"", false, "Cadstar OLE Server Not Found"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        design::memory::MemApplication app;
        app.version = row.version;
        app.design = std::make_unique<design::memory::MemDesign>();
        app.design->name = "C:\\pcb\\board.pcb";
        base::HostConnection host;
        RecordingInteraction ui;
        driver::ConnectToHost(host, &app, ui);
        EXPECT_EQ(host.HostConnected, row.connected);
        if (std::string(row.title).empty()) {
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(host.DesignFileName, "board.pcb");
            continue;
        }
        ASSERT_EQ(ui.messages.size(), 1u);
        if (std::string(row.title) == "Cadstar OLE Server Not Found")
            EXPECT_EQ(ui.messages[0], corvane::test::Msg(kNotFound, row.title));
        else
            EXPECT_EQ(ui.messages[0], corvane::test::Msg(TooOld(row.version), row.title, base::MsgIcon::None));
        EXPECT_EQ(host.CurrentDesign, nullptr);
    }
}

TEST(HostConnection, NoRunningHost) {
    base::HostConnection host;
    RecordingInteraction ui;
    driver::ConnectToHost(host, nullptr, ui);
    EXPECT_FALSE(host.HostConnected);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], corvane::test::Msg(kNotFound, "Cadstar OLE Server Not Found"));
}

TEST(HostConnection, DesignPathSplit) {
    struct Row {
        const char* name;
        const char* directory;
        const char* file;
    } rows[] = {
        {"C:\\pcb\\board.pcb", "C:\\pcb\\", "board.pcb"},
        {"/boards/demo board.pcb", "/boards/", "demo board.pcb"},
        {"board.pcb", "", ""},  // no separator: both stay empty, the host stays connected
        {"", "", ""},
    };
    for (const Row& row : rows) {
        design::memory::MemApplication app;
        app.design = std::make_unique<design::memory::MemDesign>();
        app.design->name = row.name;
        base::HostConnection host;
        RecordingInteraction ui;
        driver::ConnectToHost(host, &app, ui, true);
        EXPECT_TRUE(host.HostConnected);
        EXPECT_EQ(host.DesignDirectory, row.directory) << row.name;
        EXPECT_EQ(host.DesignFileName, row.file) << row.name;
        EXPECT_TRUE(app.design->allSheets);
    }
}

TEST(HostConnection, NoOpenDesignIsSilent) {
    design::memory::MemApplication app;
    base::HostConnection host;
    RecordingInteraction ui;
    driver::ConnectToHost(host, &app, ui);
    EXPECT_TRUE(host.HostConnected);
    EXPECT_EQ(host.CurrentDesign, nullptr);
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
