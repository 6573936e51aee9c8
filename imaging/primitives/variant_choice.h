// The dispatch slot the library runs, chosen once when it loads.
#pragma once

namespace qelcutdisp {

// Slot of the fastest variant the processor runs whose exports give variant
// 0's bytes; a text "0" to "5" (the variant setting) names the slot instead,
// unless the processor lacks its instructions.
int ChooseCpuVariantIndex(const char* override, int hasSsse3, int hasSse41, int hasAvx);

// The same choice from the library's setting and this processor.
int CpuVariantIndexAtLoad();

// Whether the kernels with 32-byte registers run where a variant has them (the
// overlay, the four-to-three run, the 4:2:2 blocks of 4-byte pixels and the
// linear resize passes): where the processor has AVX2, unless the setting is
// "0". Both sides give the same bytes.
int ChooseWideKernels(const char* setting, int hasAvx2);
int WideKernelsAtLoad();

// The settings of the two choices: null in the shipped library, which always
// takes the processor's choice; the test builds read QELCUTDISP_VARIANT and
// QELCUTDISP_WIDE from the environment, so that every slot and both sides of
// the wide kernels can be run on one machine.
const char* VariantSetting();
const char* WideSetting();

}  // namespace qelcutdisp
