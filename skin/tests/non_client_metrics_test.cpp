// The non-client metrics behind the skinned menu's font: the system writes as many
// bytes as the structure claims, so nothing may land behind the structure.
#include <gtest/gtest.h>

#include <cstring>

#include "import_patch.h"
#include "non_client_metrics.h"
#include "skin/ZDMFC_Menu.h"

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

// Stands in for the system when the skin library asks for the non-client
// metrics: it notes what the menu hands over, and answers with a menu font four
// times the system's height.
struct MetricsRequest {
    static ImportPatch* patch;
    static int calls;
    static UINT claimed;
    static bool whole;  // every byte the structure claims, past its size, cleared by the caller

    static BOOL WINAPI Answer(UINT action, UINT param, PVOID data, UINT flags) {
        if (action != SPI_GETNONCLIENTMETRICS || data == nullptr)
            return patch->Original<decltype(&::SystemParametersInfoW)>()(action, param, data, flags);
        ++calls;
        NONCLIENTMETRICSW* metrics = static_cast<NONCLIENTMETRICSW*>(data);
        claimed = metrics->cbSize;
        const BYTE* bytes = static_cast<const BYTE*>(data);
        for (UINT i = sizeof(metrics->cbSize); i < claimed; ++i) whole = whole && bytes[i] == 0;
        const BOOL ok = patch->Original<decltype(&::SystemParametersInfoW)>()(action, param, data, flags);
        metrics->lfMenuFont.lfHeight *= 4;
        return ok;
    }
};
ImportPatch* MetricsRequest::patch = nullptr;
int MetricsRequest::calls = 0;
UINT MetricsRequest::claimed = 0;
bool MetricsRequest::whole = true;

// Leaves the stack below the caller full of a pattern, so that a byte the menu
// hands over without having set it is not zero by chance.
__attribute__((noinline)) void FillStackBelow() {
    volatile BYTE area[16384];
    for (size_t i = 0; i < sizeof(area); ++i) area[i] = 0xA5;
}

struct MeasureProbe : ZDMFC_Menu {
    using ZDMFC_Menu::m_MenuItemList;
};

UINT MeasuredHeight(MeasureProbe& menu) {
    ZDMFC_MenuItemData* data = menu.m_MenuItemList[0];
    MEASUREITEMSTRUCT measure = {ODT_MENU, 0, data->m_nID, 0, 0, (ULONG_PTR)data};
    FillStackBelow();
    menu.MeasureItem(&measure);
    return measure.itemHeight;
}

// The menu's own measuring reads the font through a structure of the size it
// claims, cleared, so that the system's answer lands inside it; and it measures
// with what the system answered.
TEST(NonClientMetricsTest, TheMenuReadsItsFontThroughAWholeStructure) {
    MeasureProbe menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendODMenu(L"Open", MF_STRING, 100, -1));
    const UINT systemHeight = MeasuredHeight(menu);
    UINT answeredHeight = 0;
    {
        ImportPatch patch(::GetModuleHandleW(L"ZDControls.dll"), "SystemParametersInfoW",
                          &MetricsRequest::Answer);
        ASSERT_TRUE(patch.Active());
        MetricsRequest::patch = &patch;
        answeredHeight = MeasuredHeight(menu);
    }
    ASSERT_GE(MetricsRequest::calls, 1);
    EXPECT_EQ(sizeof(NONCLIENTMETRICSW), MetricsRequest::claimed);
    EXPECT_TRUE(MetricsRequest::whole) << "the structure the menu hands over is shorter than it claims";
    EXPECT_GT(answeredHeight, systemHeight + 10);
}

}  // namespace
