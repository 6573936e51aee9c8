// dlib's 68-point shape predictor, read from a file beside the kit.
#pragma once

#include <dlib/image_processing/shape_predictor.h>

#include <string>

namespace facekit {

// The folder of the kit's own file, with a trailing backslash.
std::wstring KitFolder();

// Reads a shape predictor from a file (wide path). False when the file is
// missing or not a 68-point predictor.
bool LoadShapePredictor(const std::wstring& path, dlib::shape_predictor& out);

}  // namespace facekit
