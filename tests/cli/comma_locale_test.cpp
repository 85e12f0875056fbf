#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/cli_app.h"

namespace {

// The sample design's mounting hole has the "hole" attribute "3.2", as part libraries write it. Under
// a comma locale the export must take it (and write it with the locale's comma), not stop.
TEST(CommaLocale, SampleDesignWithAPointHoleAttributeExportsToItsEnd) {
    namespace fs = std::filesystem;
    for (char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        const fs::path dir = fs::path(testing::TempDir()) / (std::string("comma_locale_") + (separator == ',' ? "c" : "p"));
        fs::remove_all(dir);
        corvane::base::FixedRegional regional(separator, corvane::base::DateTime{2026, 12, 13, 9, 5, 7});
        corvane::cli::CliEnvironment env;
        env.regional = &regional;
        std::ostringstream out, err;
        const int status = corvane::cli::RunCli(
            {"export", std::string(CORVANE_SOURCE_DIR) + "/examples/demo-board.json", "--out-dir", dir.string()}, out, err,
            env);
        EXPECT_EQ(status, 0) << err.str();
        EXPECT_EQ(err.str().find("OLE Read Error"), std::string::npos) << err.str();
        std::ifstream board(dir / "demo-board.emn", std::ios::binary);
        std::stringstream text;
        text << board.rdbuf();
        EXPECT_NE(text.str().find(separator == ',' ? "\n3,2 " : "\n3.2 "), std::string::npos) << text.str();
    }
}

}  // namespace
