// The shipped library's settings: none, so the processor alone makes the choices.
#include "primitives/variant_choice.h"

namespace qelcutdisp {

const char* VariantSetting() { return nullptr; }
const char* WideSetting() { return nullptr; }

}  // namespace qelcutdisp
