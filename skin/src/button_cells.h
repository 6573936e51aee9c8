// The state cells of the skinned buttons (hover wins over disabled).
#pragma once

#include <windows.h>

namespace button_cells {

// Four-cell push button: 2 pressed, 1 hover, 3 disabled, 0 normal.
inline int PushCell(UINT itemState, bool hover) {
    if (itemState & ODS_SELECTED) return 2;
    if (hover) return 1;
    if (itemState & ODS_DISABLED) return 3;
    return 0;
}

// Six-cell check or radio mark: unchecked normal, hover, disabled, then the same checked.
inline int MarkCell(UINT itemState, bool hover, int checked) {
    const int look = hover ? 1 : (itemState & ODS_DISABLED) ? 2 : 0;
    return (checked ? 3 : 0) + look;
}

}  // namespace button_cells
