// The export tests on the tests' build of the library, in the dispatch slot and
// on the side of the wide kernels that QELCUTDISP_VARIANT and QELCUTDISP_WIDE
// name. When the library cannot run what they name on this processor (it then
// runs another slot or side), the run is reported skipped (77): passing would
// claim a test of code that never ran.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "settable_exports.h"

int main(int argc, char** argv) {
    const int slot = QelcutdispTestSlot(), wide = QelcutdispTestWideKernels();
    const char* slotSetting = std::getenv("QELCUTDISP_VARIANT");
    const char* wideSetting = std::getenv("QELCUTDISP_WIDE");
    if (slotSetting != nullptr && std::string(slotSetting) != std::to_string(slot)) {
        std::printf("slot %s cannot run on this processor (the library runs slot %d): skipped\n", slotSetting, slot);
        return 77;
    }
    if (wideSetting != nullptr && std::string(wideSetting) != std::to_string(wide)) {
        std::printf("wide kernels %s cannot run on this processor: skipped\n", wideSetting);
        return 77;
    }
    std::printf("slot %d, wide kernels %s\n", slot, wide ? "on" : "off");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
