// The two exports that only the tests' build of the library (qelcutdisp_settable)
// has: which dispatch slot and which side of the wide kernels it runs.
#pragma once

#include "qelcutdisp.h"

#ifdef __cplusplus
extern "C" {
#endif

QELCUTDISP_API int QELCUTDISP_CALL QelcutdispTestSlot(void);
QELCUTDISP_API int QELCUTDISP_CALL QelcutdispTestWideKernels(void);

#ifdef __cplusplus
}
#endif
