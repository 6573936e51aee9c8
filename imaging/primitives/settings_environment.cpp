// The test builds' settings, from the environment when the library loads.
#include <cstdlib>

#include "primitives/variant_choice.h"

namespace qelcutdisp {

const char* VariantSetting() { return std::getenv("QELCUTDISP_VARIANT"); }
const char* WideSetting() { return std::getenv("QELCUTDISP_WIDE"); }

}  // namespace qelcutdisp
