// Initialisation of a slot and prop selection, on the thread of the OpenGL context.
#pragma once

#include <string>

#include "qel_shader.h"

namespace QelmoraExampleSpace {

// Fills a fresh slot for frames of width x height: data pack, kit set-up (or
// its device reset after an earlier Init), beauty and extra items, prop
// "qelmora.enqel". Failures are shown as message boxes and leave the slot
// without kit items.
void InitSlot(QelShader& slot, int width, int height);

// Makes the prop `name` the slot's current prop (only while props are visible),
// loading it once. A prop file that cannot be read or that the kit refuses
// is reported on standard output and changes nothing.
void SelectProp(QelShader& slot, const std::string& name);

// Sets the slot's face shape on its beauty item.
void SetFaceShape(QelShader& slot, int shape);

}  // namespace QelmoraExampleSpace
