#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/line_writer.h"
#include "base/number_format.h"
#include "test_support.h"

using namespace corvane::base;

namespace {

std::string Layout(ColumnStops stops, void (*build)(LineWriter&)) {
    LineWriter w(stops);
    w.OpenInMemory();
    build(w);
    return w.Contents();
}

TEST(LineWriter, ReportColumnStopsWrapAPassedStop) {
    EXPECT_EQ(Layout(ColumnStops::Wrap, [](LineWriter& w) { w.Text("ab").Tab(5).Text("c").EndLine(); }),
              "ab  c\r\n");
    EXPECT_EQ(Layout(ColumnStops::Wrap, [](LineWriter& w) { w.Text("abcd").Tab(5).Text("e").EndLine(); }),
              "abcde\r\n");
    EXPECT_EQ(Layout(ColumnStops::Wrap, [](LineWriter& w) { w.Text("abcdef").Tab(3).Text("x").EndLine(); }),
              "abcdef\r\n  x\r\n");
    EXPECT_EQ(Layout(ColumnStops::Wrap, [](LineWriter& w) { w.EndLine(); w.Spc(2).Text("z").EndLine(); }),
              "\r\n  z\r\n");
}

TEST(LineWriter, IdfColumnStopsNeverSplitOrGlueARecord) {
    EXPECT_EQ(Layout(ColumnStops::Guarded, [](LineWriter& w) { w.Text("ab").Tab(5).Text("c").EndLine(); }),
              "ab  c\r\n");
    EXPECT_EQ(Layout(ColumnStops::Guarded, [](LineWriter& w) { w.Text("abcd").Tab(5).Text("e").EndLine(); }),
              "abcd e\r\n");
    EXPECT_EQ(Layout(ColumnStops::Guarded, [](LineWriter& w) { w.Text("abcdef").Tab(3).Text("x").EndLine(); }),
              "abcdef x\r\n");
    EXPECT_EQ(Layout(ColumnStops::Guarded, [](LineWriter& w) { w.Text("abc ").Tab(3).Text("x").EndLine(); }),
              "abc x\r\n");
}

TEST(LineWriter, PointLineLayout) {
    // loop 0 at x 12.5, y 0, angle 0: the loop number item takes three columns.
    std::string line = Layout(ColumnStops::Guarded, [](LineWriter& w) {
        w.Text(NumberItem(0, '.')).Tab(10).Text("12.5").Tab(30).Text("0").Tab(50).Text("0").EndLine();
    });
    EXPECT_EQ(line, " 0 " + std::string(6, ' ') + "12.5" + std::string(16, ' ') + "0" + std::string(19, ' ') +
                        "0\r\n");
}

// The file is complete when closed, and takes its target's name only when the run puts it there.
TEST(LineWriter, WritesTheWholeFileAndPutsItInPlaceOnlyWhenAsked) {
    std::string path = testing::TempDir() + "line_writer_test.txt";
    std::remove(path.c_str());
    LineWriter w(ColumnStops::Wrap);
    ASSERT_TRUE(w.Open(path));
    for (int i = 0; i < 20000; ++i) w.Line("0123456789");
    EXPECT_TRUE(w.Close());
    EXPECT_FALSE(std::filesystem::exists(path));
    int error = 0;
    ASSERT_TRUE(w.Replace(error)) << SystemReason(error);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 0, SEEK_END);
    EXPECT_EQ(std::ftell(f), 20000 * 12);
    std::fclose(f);
    EXPECT_FALSE(w.Open(testing::TempDir() + "no/such/dir/file.txt"));
    EXPECT_THROW(w.Text("x"), std::runtime_error);
}

// A device cannot be replaced by a file: it is written directly, and stays a device with nothing
// left beside it.
TEST(LineWriter, ADeviceIsWrittenDirectly) {
    namespace fs = std::filesystem;
#ifdef _WIN32
    const fs::path folder = fs::path(testing::TempDir()) / "line_writer_device";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path device = folder / "nul";
#else
    const fs::path device = "/dev/null";
    if (!fs::exists(device)) GTEST_SKIP() << "no /dev/null on this system";
#endif
    LineWriter w(ColumnStops::Wrap);
    ASSERT_TRUE(w.Open(device.string())) << w.OpenError();
    w.Line("discarded");
    w.Flush();
    EXPECT_TRUE(w.Close());
    EXPECT_FALSE(fs::is_regular_file(device));
#ifdef _WIN32
    EXPECT_TRUE(fs::is_empty(folder));
#endif
}

// A column is a character: "µ" and "Ω" take two bytes in UTF-8 but one column, so the fields after
// them stay at their stops.
TEST(LineWriter, ColumnStopsCountCharactersNotBytes) {
    EXPECT_EQ(Layout(ColumnStops::Guarded, [](LineWriter& w) { w.Text("10\xC2\xB5" "F").Tab(10).Text("x").EndLine(); }),
              "10\xC2\xB5" "F" + std::string(5, ' ') + "x\r\n");
    EXPECT_EQ(Layout(ColumnStops::Wrap, [](LineWriter& w) { w.Text("4k7\xCE\xA9").Tab(6).Text("y").EndLine(); }),
              "4k7\xCE\xA9 y\r\n");
    EXPECT_EQ(CharacterCount("\xE2\x82\xAC" "1\xF0\x9F\x94\x8C"), 3);  // three and four byte characters
}

// A failed write is never passed over: the channel remembers it, refuses every later line and
// reports it when closed, and writes nothing more to the file.
TEST(LineWriter, AFailedWriteIsRememberedAndEndsTheChannel) {
    corvane::test::SinkLog log;
    LineWriter w(ColumnStops::Guarded);
    w.OpenSink(std::make_unique<corvane::test::FailingSink>(log, 2, ENOSPC), "out/board.emn");
    const std::string line(1000, 'x');
    const std::string message = "An error occurred writing out/board.emn: No space left on device";
    try {
        for (int i = 0; i < 200; ++i) w.Line(line);
        FAIL() << "no write failed";
    } catch (const WriteFailure& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
    EXPECT_EQ(log.writes, 2);
    EXPECT_EQ(w.Failure(), message);
    EXPECT_THROW(w.Line("more"), WriteFailure);
    EXPECT_FALSE(w.Close());
    EXPECT_FALSE(w.Close());  // asked again, still the same answer
    EXPECT_EQ(log.writes, 2);
    EXPECT_TRUE(log.closed);
    EXPECT_EQ(log.bytes.size() % (line.size() + 2), 0u);  // only whole lines before the failure
}

// The last buffered lines are written when the channel closes: a failure there is as real.
TEST(LineWriter, AFailureOfTheLastWriteShowsAtClose) {
    corvane::test::SinkLog log;
    LineWriter w(ColumnStops::Wrap);
    w.OpenSink(std::make_unique<corvane::test::FailingSink>(log, 1, EACCES), "r.irp");
    w.Line("short");
    EXPECT_FALSE(w.Close());
    EXPECT_EQ(w.Failure(), "An error occurred writing r.irp: Permission denied");
}

}  // namespace
