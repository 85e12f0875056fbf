// corvane-idf snapshot: a design written as a snapshot exports to the same files as the design it
// was read from.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/cli_app.h"
#include "design/snapshot_loader.h"
#include "golden_case.h"

namespace {

using namespace corvane;
using namespace corvane::testing_support;
namespace fs = std::filesystem;

int Cli(const std::vector<std::string>& args, std::string* errors = nullptr) {
    std::ostringstream out, err;
    cli::CliEnvironment env;
    int status = cli::RunCli(args, out, err, env);
    if (errors) *errors = err.str();
    return status;
}

class SnapshotRoundTrip : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { EnterScratchDirectory(); }
};

// design -> snapshot -> export equals design -> export; and the snapshot of the snapshot is the
// same text, so nothing is lost or changed on the way.
TEST_P(SnapshotRoundTrip, SnapshotExportsTheSameFiles) {
    const std::string first = "first.json", second = "second.json";
    std::string errors;
    ASSERT_EQ(Cli({"snapshot", first, GoldenDesign(GetParam()).string()}, &errors), cli::kExitOk) << errors;
    ExpectGolden(GetParam(), RunGoldenCase(GetParam(), "golden-out", [&] {
        return std::unique_ptr<design::Application>(design::LoadSnapshot(first));
    }));
    ASSERT_EQ(Cli({"snapshot", second, first}), cli::kExitOk);
    EXPECT_EQ(ReadWholeFile(first), ReadWholeFile(second));
}

INSTANTIATE_TEST_SUITE_P(Cases, SnapshotRoundTrip, testing::ValuesIn(ListGoldenCases()),
                         [](const testing::TestParamInfo<std::string>& param) { return GoldenTestName(param.param); });

TEST(SnapshotCommand, RefusesWhatItCannotWrite) {
    EnterScratchDirectory();
    const fs::path dir = ".";
    EXPECT_EQ(Cli({"snapshot"}), cli::kExitUsage);
    EXPECT_EQ(Cli({"snapshot", "--help"}), cli::kExitUsage);
    std::string errors;
    // No snapshot and no host: the connection's own message.
    EXPECT_EQ(Cli({"snapshot", (dir / "out.json").string(), (dir / "missing.json").string()}, &errors),
              cli::kExitNoDesign);
    EXPECT_NE(errors.find("The Cadstar OLE Server could not be found"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(dir / "out.json"));
    // A folder that does not exist: nothing written, no partial file left.
    const std::string design = GoldenDesign(ListGoldenCases().front()).string();
    EXPECT_EQ(Cli({"snapshot", (dir / "no-such-folder" / "out.json").string(), design}, &errors), cli::kExitStopped);
    EXPECT_NE(errors.find("cannot write"), std::string::npos) << errors;
}

}  // namespace
