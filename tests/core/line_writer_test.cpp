#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "run/line_writer.h"
#include "run/number_format.h"

using namespace corvane::run;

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

TEST(LineWriter, WritesThroughToAFileOnlyWhenClosedOrFull) {
    std::string path = testing::TempDir() + "line_writer_test.txt";
    LineWriter w(ColumnStops::Wrap);
    ASSERT_TRUE(w.Open(path));
    for (int i = 0; i < 20000; ++i) w.Line("0123456789");
    EXPECT_TRUE(w.Close());
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 0, SEEK_END);
    EXPECT_EQ(std::ftell(f), 20000 * 12);
    std::fclose(f);
    EXPECT_FALSE(w.Open(testing::TempDir() + "no/such/dir/file.txt"));
    EXPECT_THROW(w.Text("x"), std::runtime_error);
}

}  // namespace
