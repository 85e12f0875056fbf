// Whole exports of design snapshots compared byte for byte with checked-in expected files (the
// layout of a case is described in support/golden_case.h).

#include <gtest/gtest.h>

#include "golden_case.h"

namespace {

using namespace corvane::testing_support;

class Golden : public testing::TestWithParam<std::string> {};

TEST_P(Golden, ExportMatchesExpectedFiles) { ExpectGolden(GetParam(), RunGoldenCase(GetParam(), "golden-out")); }

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(ListGoldenCases()),
                         [](const testing::TestParamInfo<std::string>& param) { return GoldenTestName(param.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Golden);

}  // namespace
