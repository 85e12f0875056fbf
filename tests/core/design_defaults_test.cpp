#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "driver/design_defaults.h"
#include "test_support.h"

namespace corvane::driver {
namespace {

using namespace base;

using design::memory::MemLayer;
using test::TestExport;

TEST(ThicknessFromBoardLayerTest, LastMatchingLayerWithThicknessWins) {
    struct Row {
        const char* name;
        char separator;
        const char* selected;
        std::vector<std::pair<const char*, design::Variant>> layers;
        const char* expected;
    };
    const Row rows[] = {
        {"number in millimetres", '.', "Board", {{"Board", 160000.0}}, "1.6"},
        {"user's separator", ',', "Board", {{"Board", 160000.0}}, "1,6"},
        {"text thickness", '.', "Board", {{"Board", std::string("80000")}}, "0.8"},
        {"name ignores case", '.', "BOARD", {{"board", 120000.0}}, "1.2"},
        {"last match wins", '.', "Board", {{"Board", 100000.0}, {"Other", 50000.0}, {"Board", 200000.0}}, "2"},
        {"empty thickness skipped", '.', "Board", {{"Board", 100000.0}, {"Board", std::string()}}, "1"},
        {"no match keeps text", '.', "Board", {{"Core", 100000.0}}, "keep"},
        {"no thickness keeps text", '.', "Board", {{"Board", std::string()}}, "keep"},
    };
    for (const Row& row : rows) {
        TestExport t(row.separator);
        for (const auto& [name, thickness] : row.layers) {
            MemLayer layer;
            layer.name = name;
            layer.thickness = thickness;
            t.design().layers.push_back(std::move(layer));
        }
        t.options.BoardThickness = "keep";
        ThicknessFromBoardLayer(t.options, t.design(), row.selected, row.separator);
        EXPECT_EQ(t.options.BoardThickness, row.expected) << row.name;
    }
}

TEST(ThicknessFromBoardLayerTest, HostFailureReachesTheCaller) {
    TestExport t;
    t.design().fails.FailOn("GetLayers");
    EXPECT_THROW(ThicknessFromBoardLayer(t.options, t.design(), "Board", '.'), design::HostError);
}

TEST(DesignDefaults, NamesAndLayerListsFromTheDesign) {
    TestExport t(',');
    t.host.DesignFileName = "board.rev.pcb";
    auto& layers = t.design().layers;
    layers.push_back(test::Layer("Assembly Top", 4, 1, std::string()));
    layers.push_back(test::Layer("Silk Top", 4, 1, std::string()));
    layers.push_back(test::Layer("Assembly Bottom", 4, 2, std::string()));
    layers.push_back(test::Layer("Board", 5, 0, 160000.0));
    layers.push_back(test::Layer("Copper", 1, 1, std::string()));
    LayerLists lists;
    LoadDesignDefaults(t.options, t.host, t.files, lists, ',');
    EXPECT_EQ(t.files.BoardFileName, "C:\\pcb\\board.emn");
    EXPECT_EQ(t.files.LibraryFileName, "C:\\pcb\\board.emp");
    EXPECT_EQ(t.files.ReportFileName, "C:\\pcb\\board.irp");
    EXPECT_EQ(lists.IDFLayer, (std::vector<std::string>{"Assembly Top", "Silk Top"}));
    EXPECT_EQ(t.options.IDFLayer, "Silk Top");
    EXPECT_EQ(t.options.BotIDFLayer, "Assembly Bottom");
    EXPECT_EQ(lists.BoardLayer, (std::vector<std::string>{"Board"}));
    EXPECT_EQ(t.options.BoardThickness, "1,6");

    t.options.IDFSyntax = "3.0";
    t.host.DesignFileName = "board";  // no dot: the extension follows the directory directly
    ApplyFormatDefaults(t.options, t.host, t.files);
    EXPECT_EQ(t.files.BoardFileName, "C:\\pcb\\emn");
    EXPECT_EQ(t.files.LibraryFileName, "C:\\pcb\\emp");
    EXPECT_EQ(t.files.ReportFileName, "C:\\pcb\\board.irp");
    EXPECT_EQ(t.options.IDFSyntax, "2.0");
}

TEST(DesignDefaults, UnitsChangedWritesTheThicknessForTheUnit) {
    struct Row {
        int units;
        char separator;
        const char* text;
    } rows[] = {{1, '.', "62"}, {0, '.', "1.6"}, {3, '.', "0.062"}, {2, '.', "0.16"}, {3, ',', "0,062"}};
    for (const Row& row : rows) {
        TestExport t(row.separator);
        t.options.BoardThickness = "2.4";
        t.options.IDFUnits = row.units;
        UnitsChanged(t.options, t.host, LayerLists{}, row.separator);
        EXPECT_EQ(t.options.BoardThickness, row.text);
    }
}

// Windows writes a file named like one of its devices to the device, whatever the extension:
// a design named so gets default names that are files.
TEST(DesignDefaults, ADesignNamedLikeAWindowsDeviceGetsFileNamesWithAnUnderscore) {
    struct Row {
        const char* designFile;
        const char* board;  // the default board file name that follows
    } rows[] = {
        {"NUL.pcb", "NUL_.emn"},
        {"con.pcb", "con_.emn"},
        {"Prn.rev2.pcb", "Prn_.emn"},
        {"AUX .pcb", "AUX _.emn"},  // trailing blanks do not make it another name
        {"COM1.pcb", "COM1_.emn"},
        {"lpt9.pcb", "lpt9_.emn"},
        {"COM0.pcb", "COM0_.emn"},
        {"COM\xC2\xB9.pcb", "COM\xC2\xB9_.emn"},  // COM with a superscript one
        {"CONOUT$.pcb", "CONOUT$_.emn"},
        // names that only look like one
        {"NULL.pcb", "NULL.emn"},
        {"COM10.pcb", "COM10.emn"},
        {"LPT.pcb", "LPT.emn"},
        {"CONSOLE.pcb", "CONSOLE.emn"},
        {" NUL.pcb", " NUL.emn"},
        {"board_NUL.pcb", "board_NUL.emn"},
    };
    for (const Row& row : rows) {
        TestExport t;
        t.host.DesignDirectory = "C:\\boards\\";
        t.host.DesignFileName = row.designFile;
        LayerLists lists;
        LoadDesignDefaults(t.options, t.host, t.files, lists, '.');
        EXPECT_EQ(t.files.BoardFileName, std::string("C:\\boards\\") + row.board) << row.designFile;
        const std::string stem = std::string(row.board).substr(0, std::string(row.board).size() - 3);
        EXPECT_EQ(t.files.LibraryFileName, "C:\\boards\\" + stem + "emp") << row.designFile;
        EXPECT_EQ(t.files.ReportFileName, "C:\\boards\\" + stem + "irp") << row.designFile;
        const bool device = stem.find("_.") != std::string::npos;
        EXPECT_EQ(NamesAWindowsDevice(row.designFile), device) << row.designFile;
        // The report says why, as long as one of the names is such a default.
        EXPECT_EQ(DeviceNameReportLine(t.host, t.files).empty(), !device) << row.designFile;
    }
}

TEST(DesignDefaults, TheDeviceNameReportLineNamesTheDefaultsWhereverTheyGo) {
    TestExport t;
    t.host.DesignDirectory = "C:\\boards\\";
    t.host.DesignFileName = "NUL.pcb";
    OutputFileNames moved{"/out/NUL_.emn", "/out/NUL_.emp", "/out/NUL_.irp"};
    EXPECT_EQ(DeviceNameReportLine(t.host, moved),
              "Design name NUL.pcb is the Windows device name NUL, which cannot hold a file: the default output names "
              "are NUL_.emn, NUL_.emp and NUL_.irp");
    // Every name chosen by the user: no default is left to explain.
    OutputFileNames chosen{"NUL", "lib.emp", "C:\\x\\report.irp"};
    EXPECT_EQ(DeviceNameReportLine(t.host, chosen), "");
}

}  // namespace
}  // namespace corvane::driver
