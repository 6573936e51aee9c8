// The system's non-client metrics (menu, caption and message fonts, border sizes).
#pragma once

#include <windows.h>

namespace skin {

// Fills the whole structure, its size field included, from the system; the system
// writes as many bytes as the size field claims, so the size is the structure's own.
// False when the system refuses (the structure is then zeroed apart from its size).
bool ReadNonClientMetrics(NONCLIENTMETRICSW& metrics);

}  // namespace skin
