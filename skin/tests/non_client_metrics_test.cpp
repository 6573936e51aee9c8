// The non-client metrics behind the skinned menu's font: the system writes as many
// bytes as the structure claims, so nothing may land behind the structure.
#include <gtest/gtest.h>

#include <cstring>

#include "non_client_metrics.h"

namespace {

TEST(NonClientMetricsTest, FillsTheStructureAndNothingBehindIt) {
    const BYTE kGuard = 0xA5;
    struct Guarded {
        NONCLIENTMETRICSW metrics;
        BYTE guard[64];
    } area;
    std::memset(&area, kGuard, sizeof(area));
    ASSERT_TRUE(skin::ReadNonClientMetrics(area.metrics));
    for (size_t i = 0; i < sizeof(area.guard); ++i) ASSERT_EQ(kGuard, area.guard[i]) << "byte " << i << " behind it";
    EXPECT_EQ(sizeof(NONCLIENTMETRICSW), area.metrics.cbSize);
    EXPECT_NE(L'\0', area.metrics.lfMenuFont.lfFaceName[0]);
    EXPECT_NE(0, area.metrics.lfMenuFont.lfHeight);
}

}  // namespace
