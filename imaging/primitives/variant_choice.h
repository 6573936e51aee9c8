// The dispatch slot the library runs, chosen once when it loads.
#pragma once

namespace qelcutdisp {

// Slot of the fastest variant the processor runs whose exports give variant
// 0's bytes; a text "0" to "5" (the QELCUTDISP_VARIANT setting) names the
// slot instead, unless the processor lacks its instructions.
int ChooseCpuVariantIndex(const char* override, int hasSsse3, int hasSse41, int hasAvx);

// The same choice from the environment and this processor.
int CpuVariantIndexAtLoad();

}  // namespace qelcutdisp
