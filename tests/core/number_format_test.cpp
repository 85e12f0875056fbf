#include <gtest/gtest.h>

#include "run/number_format.h"
#include "test_support.h"

TEST(NumberFormat, Placeholder) { EXPECT_EQ(corvane::run::GeneralForm(12.5, '.'), "12.5"); }
