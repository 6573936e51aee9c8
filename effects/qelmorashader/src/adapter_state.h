// Library-wide state of the adapter: the object counter that picks the slot of
// every member, the four slots, the prop folder and the kit's ready flag.
#pragma once

#include <memory>
#include <string>

#include "qel_shader.h"

namespace QelmoraExampleSpace {

constexpr int kSlotCount = 4;

struct AdapterState {
    int objectCounter = -1;
    std::shared_ptr<QelShader> slots[kSlotCount];
    bool propFolderFixed = false;
    std::string propFolder;
    bool kitReady = false;  // the kit was set up (fuSetup accepted its package)

    // The slot every member works on; null when the counter is outside the
    // table or the slot was never initialised.
    QelShader* CurrentSlot();
    // Whether the counter indexes the table at all.
    bool CounterInRange() const { return objectCounter >= 0 && objectCounter < kSlotCount; }
};

AdapterState& State();

}  // namespace QelmoraExampleSpace
