// Whole exports of design snapshots compared byte for byte with checked-in expected files (the
// layout of a case is described in support/golden_case.h).

#include <gtest/gtest.h>

#include <filesystem>

#include "golden_case.h"

namespace fs = std::filesystem;

namespace {

using namespace corvane::testing_support;

// Makes folder the current one for its lifetime; removes it afterwards.
class ScratchFolder {
public:
    explicit ScratchFolder(fs::path folder) : folder_(std::move(folder)), previous_(fs::current_path()) {
        fs::current_path(folder_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::current_path(previous_, ec);
        fs::remove_all(folder_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

private:
    fs::path folder_, previous_;
};

class Golden : public testing::TestWithParam<std::string> {};

TEST_P(Golden, ExportMatchesExpectedFiles) {
    // The outputs go to a scratch folder of their own, never into the build tree.
    const fs::path scratch = fs::path(testing::TempDir()) / ("corvane-golden-" + GetParam());
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const ScratchFolder inScratch(scratch);
    ExpectGolden(GetParam(), RunGoldenCase(GetParam(), "golden-out"));
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(ListGoldenCases()),
                         [](const testing::TestParamInfo<std::string>& param) { return GoldenTestName(param.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Golden);

}  // namespace
