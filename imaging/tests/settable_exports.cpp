/*
 * Hands the library's own dispatch choices to the tests, unchanged, through two exports.
 */
#include "settable_exports.h"

#include "primitives/primitives.h"

int QELCUTDISP_CALL QelcutdispTestSlot(void) { return qelcutdisp::CpuVariantIndex; }
int QELCUTDISP_CALL QelcutdispTestWideKernels(void) { return qelcutdisp::CpuWideKernels; }
