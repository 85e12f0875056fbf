#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "base/section_stop.h"

namespace corvane::base {
namespace {

// A section reports the failures it expects and nothing else: an index past the end is a fault of
// the program and must reach the driver instead of passing for a read error.
TEST(SectionStop, OnlyExpectedFailuresStopASection) {
    EXPECT_TRUE(CompletesOrStops([] {}));
    EXPECT_FALSE(CompletesOrStops([] { throw SectionStop("count past 16 bits"); }));
    EXPECT_FALSE(CompletesOrStops([] { throw design::HostError("host call failed"); }));
    EXPECT_THROW(CompletesOrStops([] { (void)std::vector<int>().at(1); }), std::out_of_range);
    EXPECT_THROW(CompletesOrStops([] { throw std::logic_error("fault"); }), std::logic_error);
}

}  // namespace
}  // namespace corvane::base
