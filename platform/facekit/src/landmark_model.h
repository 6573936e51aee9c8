// dlib's 68-point shape predictor, read from a file beside the kit.
#pragma once

#include <dlib/image_processing/shape_predictor.h>

#include <memory>
#include <string>

namespace facekit {

// The folder of the kit's own file, with a trailing backslash.
std::wstring KitFolder();

// A landmark model read on a thread of its own. The model is a hundred
// megabytes that only face tracking needs: Start checks the file's head at once
// and leaves the rest to the thread, so a program sets the kit up without
// waiting for it. The thread holds a reference to the kit's module, which
// therefore stays loaded until the read has ended.
class LandmarkModelRead {
public:
    // Opens the file and checks that its head is a 68-point predictor's; false
    // (nothing started) when the file is missing or not such a model.
    bool Start(const std::wstring& path);
    // A read was started and not yet taken.
    bool Started() const { return shared_ != nullptr; }
    // Waits for the read to end; true with the model in `out` when the whole file
    // was one, false (out untouched) when its rest was cut short or damaged.
    // Started() is false afterwards.
    bool Take(dlib::shape_predictor& out);

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace facekit
