// Whether this processor runs the kit's code. Built without the kit's AVX2 and
// FMA flags, like the exported functions that ask it before anything else.
#pragma once

namespace facekit {

// True when the processor (and the system) runs AVX2 and FMA code. Setting
// FACEKIT_REFUSE_PROCESSOR to a non-empty value makes it false, so that the
// refusal can be seen on any machine.
bool ProcessorReady();

}  // namespace facekit
