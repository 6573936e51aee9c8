/*
 * Loads the kit's module once per process, sets it up from a data pack of five packages laid end
 * to end, and offers tracking, rendering and landmark reading on top. The constructor runs its
 * stages in order and stops at the first failure, leaving Ready() false and a reason in Error(),
 * so callers check Ready() first. Tracking and rendering share one path, RenderInto; Track is a
 * render without items into the scratch picture work_.
 */
#include "kit_session.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace facetest {

namespace {

const int kPackageSizes[5] = {2350883, 888212, 2111, 308558, 18496};

// Sums the sizes before package n: PackageOffset(3) is 2350883 + 888212 = 3239095. With n = 6 the
// sum covers all five packages, 3568260, which is the size the constructor expects of the pack.
int PackageOffset(int n) {
    int at = 0;
    for (int i = 1; i < n; ++i) at += kPackageSizes[i - 1];
    return at;
}

}  // namespace

std::string PacksFolder() { return BuildFolder("media/packs/"); }

std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

KitSession& KitSession::Get() {
    static KitSession session;
    return session;
}

KitSession::KitSession() {
    const std::string kit = PacksFolder() + "Qel3DShaderModer.enqel";
    HMODULE module = ::LoadLibraryA(kit.c_str());
    if (module == nullptr || !BindFacekit(module, fu_)) {
        error_ = "cannot load or bind " + kit;
        return;
    }
    pack_ = ReadFile(PacksFolder() + "Qel3DShaderData.enqel");
    // Package() finds its data by fixed offsets, so a pack of another size is refused before a
    // pointer into it is used. A missing file reads as empty and ends here too.
    if (pack_.size() != size_t(PackageOffset(6))) {
        error_ = "the data pack is missing or has the wrong size";
        return;
    }
    LARGE_INTEGER f, a, b;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&a);
    const int setup = fu_.fuSetup(Package(1), PackageSize(1));
    ::QueryPerformanceCounter(&b);
    setupSeconds_ = double(b.QuadPart - a.QuadPart) / double(f.QuadPart);
    if (setup == 0) {
        error_ = "fuSetup refused the data pack's set-up package";
        return;
    }
    if (fu_.fuLoadAnimModel(Package(2), PackageSize(2)) == 0) {
        error_ = "fuLoadAnimModel refused the face model";
        return;
    }
    ready_ = true;
}

const unsigned char* KitSession::Package(int n) const { return pack_.data() + PackageOffset(n); }
int KitSession::PackageSize(int n) const { return kPackageSizes[n - 1]; }

int KitSession::ItemFromPack(int n) const { return fu_.fuCreateItemFromPackage(Package(n), PackageSize(n)); }

int KitSession::ItemFromPropFile(const std::string& path) const {
    const std::vector<unsigned char> bytes = ReadFile(path);
    // A file of 2096 bytes or fewer, an unreadable one included, gives 0, so the subtraction below
    // cannot wrap.
    if (bytes.size() <= 2096) return 0;
    return fu_.fuCreateItemFromPackage(bytes.data() + 2096, int(bytes.size() - 2096));
}

int KitSession::TrackUntil(const Picture& frame, int faces, int maxFrames) const {
    for (int i = 1; i <= maxFrames; ++i) {
        Track(frame, i);
        if (fu_.fuIsTracking() >= faces) return i;
    }
    return -1;
}

void KitSession::Track(const Picture& frame, int frameId) const { RenderInto(frame, {}, frameId, work_); }

Picture KitSession::Render(const Picture& frame, const std::vector<int>& items, int frameId) const {
    Picture out;
    RenderInto(frame, items, frameId, out);
    return out;
}

void KitSession::RenderInto(const Picture& frame, const std::vector<int>& items, int frameId, Picture& out) const {
    out.width = frame.width;
    out.height = frame.height;
    // The copy is both input and output of the render call, which leaves the caller's frame
    // unchanged.
    out.pixels.assign(frame.pixels.begin(), frame.pixels.end());
    fu_.fuRenderItemsEx2(0, out.pixels.data(), 0, out.pixels.data(), out.width, out.height, frameId, items.data(),
                         int(items.size()), 0x11F0, nullptr);
}

std::vector<Point> KitSession::Landmarks(int face) const {
    float buffer[150];
    // 150 floats are 75 x, y pairs; another result means no landmarks.
    if (fu_.fuGetFaceInfo(face, "landmarks", buffer, 150) != 150) return {};
    std::vector<Point> points(75);
    for (int i = 0; i < 75; ++i) points[i] = Point{buffer[2 * i], buffer[2 * i + 1]};
    return points;
}

std::vector<Point> KitSession::StillLandmarks(const Picture& photo, const Placement& where) const {
    Picture frame = GreyFrame();
    DrawPhoto(photo, where, frame);
    if (TrackUntil(frame, 1, 12) < 0) return {};
    // Twenty more frames let the landmarks settle after the first hit.
    for (int i = 0; i < 20; ++i) Track(frame, i);
    std::vector<Point> points = Landmarks();
    for (Point& p : points) p = where.ToPhoto(p, photo);
    return points;
}

}  // namespace facetest
