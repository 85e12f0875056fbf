// corvane-idf snapshot: a design written as a snapshot exports to the same files as the design it
// was read from.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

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
    const std::string unreachable = (dir / "no-such-folder" / "out.json").string();
    EXPECT_EQ(Cli({"snapshot", unreachable, design}, &errors), cli::kExitStopped);
    EXPECT_EQ(errors, "corvane-idf: cannot write " + unreachable + ": No such file or directory\n");
}

// The snapshot goes out the way every file does: never onto the snapshot it was read from,
// however that is named; directly into a device, which stays one; and a snapshot that is there but
// cannot be examined says so with the reason instead of passing for a host that is not running.
TEST(SnapshotCommand, NeverOverwritesItsInputAndWritesADeviceDirectly) {
    EnterScratchDirectory();
    fs::copy_file(GoldenDesign(ListGoldenCases().front()), "in.json");
    const std::string original = ReadWholeFile("in.json");
    fs::create_hard_link("in.json", "hard.json");
    std::vector<std::string> outputs = {"in.json", "./in.json", "hard.json"};
#ifndef _WIN32
    fs::create_symlink("in.json", "soft.json");
    outputs.push_back("soft.json");
#endif
    for (const std::string& output : outputs) {
        std::string errors;
        EXPECT_EQ(Cli({"snapshot", output, "in.json"}, &errors), cli::kExitUsage) << output;
        EXPECT_EQ(errors, "corvane-idf: " + output + " is the same file as the snapshot read, in.json; nothing was written\n");
        EXPECT_EQ(ReadWholeFile("in.json"), original) << output;
    }
#ifndef _WIN32
    std::string errors;
    fs::create_symlink("loop.json", "loop.json");
    EXPECT_EQ(Cli({"snapshot", "out.json", "loop.json"}, &errors), cli::kExitNoDesign);
    EXPECT_EQ(errors, "corvane-idf: loop.json: cannot open the file: Too many levels of symbolic links\n");
    EXPECT_FALSE(fs::exists("out.json"));

    if (mknod("device", S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "no right to make a device node";
    EXPECT_EQ(Cli({"snapshot", "device", "in.json"}, &errors), cli::kExitOk) << errors;
    EXPECT_TRUE(fs::is_character_file("device"));
#endif
}

}  // namespace
