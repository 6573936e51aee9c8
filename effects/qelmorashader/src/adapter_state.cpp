/*
 * Finds the current slot in a single state that is built on first use.
 */
#include "adapter_state.h"

namespace QelmoraExampleSpace {

QelShader* AdapterState::CurrentSlot() {
    return CounterInRange() ? slots[objectCounter].get() : nullptr;
}

AdapterState& State() {
    static AdapterState state;
    return state;
}

}  // namespace QelmoraExampleSpace
