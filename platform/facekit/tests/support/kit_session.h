// The built kit (build/x64/media/packs), loaded once per test process and set up
// with the built data pack.
#pragma once

#include <string>
#include <vector>

#include "face_fixture.h"
#include "facekit_bind.h"

namespace facetest {

// The media packs folder of the build tree (with a trailing slash).
std::string PacksFolder();
// A whole file, or empty.
std::vector<unsigned char> ReadFile(const std::string& path);

class KitSession {
public:
    // The process's kit; Ready() tells whether it loaded and set up.
    static KitSession& Get();

    bool Ready() const { return ready_; }
    const std::string& Error() const { return error_; }
    const FacekitFunctions& Fu() const { return fu_; }
    double SetupSeconds() const { return setupSeconds_; }

    // Package n (1-5) of the built data pack.
    const unsigned char* Package(int n) const;
    int PackageSize(int n) const;
    // An item from package n of the data pack, or from a prop file.
    int ItemFromPack(int n) const;
    int ItemFromPropFile(const std::string& path) const;

    // Tracks the frame (rendering no items) until `faces` faces are tracked;
    // the frames it took, or -1 when not within maxFrames.
    int TrackUntil(const Picture& frame, int faces, int maxFrames) const;
    // Renders the items over a copy of the frame.
    Picture Render(const Picture& frame, const std::vector<int>& items, int frameId = 0) const;
    // The same into `out`, whose memory is kept from call to call.
    void RenderInto(const Picture& frame, const std::vector<int>& items, int frameId, Picture& out) const;
    // Tracks one frame (rendering no items) where only the tracking matters.
    void Track(const Picture& frame, int frameId) const;
    // The landmarks of tracked face n (75 points), empty when not tracked.
    std::vector<Point> Landmarks(int face = 0) const;
    // The landmarks of a photo's face held still at a place, settled and taken
    // back to photo coordinates; empty when no face was found.
    std::vector<Point> StillLandmarks(const Picture& photo, const Placement& where) const;

private:
    KitSession();

    bool ready_ = false;
    std::string error_;
    FacekitFunctions fu_;
    std::vector<unsigned char> pack_;
    double setupSeconds_ = 0;
    mutable Picture work_;  // the frame Track and TrackUntil render into
};

}  // namespace facetest
