#pragma once

namespace QelmoraExampleSpace {

// Creates a hidden 1 x 1 window with a 32-bit RGBA, 8 alpha, 24 depth, 8 stencil,
// double-buffered pixel format and makes an OpenGL context on it current on the
// calling thread. Nothing is ever destroyed. False when a step failed.
bool CreateHiddenGlContext();

}  // namespace QelmoraExampleSpace
