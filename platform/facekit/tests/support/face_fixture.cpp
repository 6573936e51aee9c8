/*
 * Loads photos and their landmark annotations and composes them into the frames that tests render.
 * A Placement ties pictures to points: DrawPhoto goes from each frame pixel back to the photo,
 * while ToFrame carries photo points forward by the same geometry, so a landmark's place in a
 * drawn frame can be computed. FaceCollage chains the parts, from annotation to photo to crop to
 * drawing. Functions that use GDI+ call EnsureGdiplus before they create a bitmap. Photos or
 * annotation files that cannot be read give empty results, not errors.
 */
#include "face_fixture.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace facetest {

namespace {

constexpr float kPi = 3.14159265f;

class GdiplusSession {
public:
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token_, &input, nullptr);
    }
    ~GdiplusSession() { Gdiplus::GdiplusShutdown(token_); }

private:
    ULONG_PTR token_ = 0;
};

// The static object starts GDI+ on the first call only and shuts it down when the process ends.
void EnsureGdiplus() { static GdiplusSession session; }

// Widens byte by byte, which is right for ASCII names only.
std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Finds name=' in the tag and returns the text up to the next quote: "left" in <box top='74'
// left='73'> gives 73. A missing attribute gives an empty string, on which the std::stof calls in
// Annotations throw.
std::string Attribute(const std::string& tag, const std::string& name) {
    const std::string key = name + "='";
    const size_t at = tag.find(key);
    if (at == std::string::npos) return "";
    const size_t from = at + key.size();
    return tag.substr(from, tag.find('\'', from) - from);
}

// A file that cannot be opened gives an empty string, in which the searches below find nothing.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string BuildFolder(const std::string& sub) {
    const char* dir = std::getenv("STUDIO_TEST_BINARY_DIR");
    std::string root = dir ? dir : "..";
    // For example /build becomes Z:/build, and the faces folder Z:/build/testdata/faces/.
    if (!root.empty() && root[0] == '/') root = "Z:" + root;
    return root + "/" + sub;
}

std::string FacesFolder() { return BuildFolder("testdata/faces/"); }

Picture LoadPhoto(const std::string& name) {
    EnsureGdiplus();
    Picture out;
    Gdiplus::Bitmap bitmap(Widen(FacesFolder() + name).c_str());
    if (bitmap.GetLastStatus() != Gdiplus::Ok) return out;
    const int w = int(bitmap.GetWidth()), h = int(bitmap.GetHeight());
    Gdiplus::Rect all(0, 0, w, h);
    Gdiplus::BitmapData data;
    // Asking for 32-bit ARGB makes GDI+ convert from whatever format the file has. In memory those
    // pixels are B, G, R, A, the order Picture uses.
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) return out;
    out.width = w;
    out.height = h;
    out.pixels.resize(size_t(w) * h * 4);
    // Copied row by row, because the bitmap's stride need not equal width times 4.
    for (int y = 0; y < h; ++y) {
        std::copy_n(static_cast<const unsigned char*>(data.Scan0) + size_t(y) * data.Stride, size_t(w) * 4,
                    &out.pixels[size_t(y) * w * 4]);
    }
    bitmap.UnlockBits(&data);
    return out;
}

std::vector<AnnotatedFace> Annotations(const std::string& photo) {
    std::vector<AnnotatedFace> faces;
    for (const char* file : {"training_with_face_landmarks.xml", "testing_with_face_landmarks.xml"}) {
        const std::string xml = ReadText(FacesFolder() + file);
        // The closing quote is part of the search, so a name that merely begins with this one does
        // not match.
        const size_t image = xml.find("<image file='" + photo + "'");
        if (image == std::string::npos) continue;
        // Boxes are taken only before this point; those after it belong to the next photo.
        const size_t end = xml.find("</image>", image);
        size_t at = image;
        while ((at = xml.find("<box ", at)) != std::string::npos && at < end) {
            const size_t boxEnd = xml.find("</box>", at);
            const std::string boxTag = xml.substr(at, xml.find('>', at) - at);
            AnnotatedFace face;
            face.left = std::stof(Attribute(boxTag, "left"));
            face.top = std::stof(Attribute(boxTag, "top"));
            face.width = std::stof(Attribute(boxTag, "width"));
            face.height = std::stof(Attribute(boxTag, "height"));
            size_t part = at;
            // Stops at the end of this box, so that the next face's landmarks are not added to
            // this one. The parts keep their order in the file.
            while ((part = xml.find("<part ", part)) != std::string::npos && part < boxEnd) {
                const std::string partTag = xml.substr(part, xml.find('>', part) - part);
                face.parts.push_back(Point{std::stof(Attribute(partTag, "x")), std::stof(Attribute(partTag, "y"))});
                // Steps past the start of this tag, or the search would find it again for ever.
                ++part;
            }
            faces.push_back(face);
            at = boxEnd;
        }
    }
    return faces;
}

// The names come in file order, and a photo listed twice is returned twice.
std::vector<std::string> AnnotatedPhotos() {
    std::vector<std::string> photos;
    for (const char* file : {"training_with_face_landmarks.xml", "testing_with_face_landmarks.xml"}) {
        const std::string xml = ReadText(FacesFolder() + file);
        size_t at = 0;
        while ((at = xml.find("<image file='", at)) != std::string::npos) {
            // The length of the searched text, so that the name starts here.
            at += 13;
            photos.push_back(xml.substr(at, xml.find('\'', at) - at));
        }
    }
    return photos;
}

// Pixel indexes name pixel centres, so half a pixel is added before turning about the photo's
// centre and taken off at the end. At scale 1.35 without a turn, the middle of a 565 x 800 photo,
// (282, 399.5), lands on (959.5, 539.5) in a default placement, and a point 100 pixels to its
// right lands 135 to the right.
Point Placement::ToFrame(Point p, const Picture& photo) const {
    const float a = degrees * kPi / 180, c = std::cos(a) * scale, s = std::sin(a) * scale;
    const float dx = p.x + 0.5f - photo.width * 0.5f, dy = p.y + 0.5f - photo.height * 0.5f;
    return Point{centreX + c * dx - s * dy - 0.5f, centreY + s * dx + c * dy - 0.5f};
}

// The inverse of ToFrame: the opposite turn, divided by the scale, with the two centres exchanged.
Point Placement::ToPhoto(Point p, const Picture& photo) const {
    const float a = -degrees * kPi / 180, c = std::cos(a) / scale, s = std::sin(a) / scale;
    const float dx = p.x + 0.5f - centreX, dy = p.y + 0.5f - centreY;
    return Point{c * dx - s * dy + photo.width * 0.5f - 0.5f, s * dx + c * dy + photo.height * 0.5f - 0.5f};
}

Picture GreyFrame(int width, int height) {
    Picture f;
    f.width = width;
    f.height = height;
    ClearGrey(f);
    return f;
}

void ClearGrey(Picture& frame) {
    // Width and height must be set before the call. When the size is unchanged the resize keeps
    // the memory.
    frame.pixels.resize(size_t(frame.width) * frame.height * 4);
    const uint32_t grey = 0xFF808080u;  // B, G, R 128, A 255
    for (size_t i = 0; i < frame.pixels.size(); i += 4) std::memcpy(&frame.pixels[i], &grey, 4);
}

// Works backwards, from each frame pixel to its point in the photo, so that enlarging or turning
// leaves no holes. Frame pixels outside the photo keep their colour.
void DrawPhoto(const Picture& photo, const Placement& where, Picture& frame) {
    const float a = where.degrees * kPi / 180, c = std::cos(a) / where.scale, s = std::sin(a) / where.scale;
    // Frame area the turned photo covers.
    const float hw = photo.width * 0.5f * where.scale, hh = photo.height * 0.5f * where.scale;
    // Half the photo's diagonal, which encloses it at any turn, plus a margin. A 565 x 800 photo
    // at scale 1.35 reaches 663 pixels from its centre.
    const float reach = std::sqrt(hw * hw + hh * hh) + 2;
    const int x0 = std::max(0, int(where.centreX - reach)), x1 = std::min(frame.width - 1, int(where.centreX + reach));
    const int y0 = std::max(0, int(where.centreY - reach)), y1 = std::min(frame.height - 1, int(where.centreY + reach));
    for (int y = y0; y <= y1; ++y) {
        // The row's pixels whose photo point can lie inside the photo (a pixel
        // beyond either side at the row's ends), found from the row's line
        // through the photo; the test below still decides each pixel.
        const float rowDy = y + 0.5f - where.centreY;
        float lo = -1e30f, hi = 1e30f;
        // Narrows lo to hi to the dx for which one photo coordinate stays in range. Called for
        // both coordinates, it leaves the part of the row that crosses the photo. Unturned at
        // scale 2, a photo 100 wide has slope 0.5 and at 49.5, which gives dx from -100 to 100.
        const auto limit = [&](float slope, float at, float low, float high) {
            // low <= at + slope * dx <= high, for dx = x + 0.5 - centreX.
            if (std::fabs(slope) < 1e-6f) {
                // The coordinate hardly changes along the row, so the whole row is in or out. A lo
                // above hi marks it as out, and a later call can only widen that gap.
                if (at < low - 1 || at > high + 1) lo = 1, hi = 0;
                return;
            }
            float a = (low - at) / slope, b = (high - at) / slope;
            // A negative slope reaches the upper bound first.
            if (a > b) std::swap(a, b);
            lo = std::max(lo, a);
            hi = std::min(hi, b);
        };
        limit(c, s * rowDy + photo.width * 0.5f - 0.5f, -0.5f, photo.width - 0.5f);
        limit(-s, c * rowDy + photo.height * 0.5f - 0.5f, -0.5f, photo.height - 0.5f);
        if (lo > hi) continue;
        // Turns dx back into a pixel index, with two pixels to spare for rounding. At usual scales
        // c and s cannot both be near zero, so the starting values of 1e30 are replaced before
        // this conversion to int.
        const int from = std::max(x0, int(std::floor(lo + where.centreX - 0.5f)) - 2);
        const int to = std::min(x1, int(std::ceil(hi + where.centreX - 0.5f)) + 2);
        for (int x = from; x <= to; ++x) {
            const float dx = x + 0.5f - where.centreX, dy = rowDy;
            const float u = c * dx + s * dy + photo.width * 0.5f - 0.5f;
            const float v = -s * dx + c * dy + photo.height * 0.5f - 0.5f;
            // In index coordinates the photo reaches half a pixel beyond its first and last pixel
            // centres.
            if (u < -0.5f || v < -0.5f || u > photo.width - 0.5f || v > photo.height - 0.5f) continue;
            // In that outer half pixel the clamps repeat the edge colour: u = -0.3 gives column 0
            // with weight 0.
            const int iu = std::clamp(int(std::floor(u)), 0, photo.width - 1);
            const int iv = std::clamp(int(std::floor(v)), 0, photo.height - 1);
            const int iu1 = std::min(iu + 1, photo.width - 1), iv1 = std::min(iv + 1, photo.height - 1);
            const float au = std::clamp(u - iu, 0.0f, 1.0f), av = std::clamp(v - iv, 0.0f, 1.0f);
            unsigned char* out = frame.At(x, y);
            for (int k = 0; k < 3; ++k) {
                const float top = photo.At(iu, iv)[k] + (photo.At(iu1, iv)[k] - photo.At(iu, iv)[k]) * au;
                const float bottom = photo.At(iu, iv1)[k] + (photo.At(iu1, iv1)[k] - photo.At(iu, iv1)[k]) * au;
                // The added 0.5 rounds to the nearest value instead of cutting off.
                out[k] = (unsigned char)(top + (bottom - top) * av + 0.5f);
            }
            // The frame stays opaque whatever alpha the photo has.
            out[3] = 255;
        }
    }
}

// A photo 800 high gets scale 1.35 in a 1080 frame; at 565 wide it covers about 763 pixels, and
// the sides stay grey. The photo must not be empty, as its height is the divisor.
Placement FitHeight(const Picture& photo, const Picture& frame) {
    Placement p;
    p.scale = float(frame.height) / photo.height;
    p.centreX = frame.width * 0.5f;
    p.centreY = frame.height * 0.5f;
    return p;
}

// Depends only on the portrait's height and i, so a test can ask again for the placement a frame
// was drawn with. Frame 0 is centred and upright at 92.5 % of the fitted size. The numbers assume
// a 1920 x 1080 frame.
Placement MovingPortrait(const Picture& portrait, int i) {
    // Across and back, a little up and down, 75 % to 110 % of the fitted size,
    // turning up to 15 degrees either way.
    const float t = i / 25.0f;
    Placement p;
    p.scale = 1080.0f / portrait.height * (0.925f + 0.175f * std::sin(t * 1.3f));
    p.centreX = 960 + 380 * std::sin(t * 0.9f);
    p.centreY = 540 + 60 * std::sin(t * 1.7f);
    p.degrees = 15 * std::sin(t * 1.1f);
    return p;
}

Picture FaceCollage(float faceSide, int& count) {
    Picture frame = GreyFrame();
    count = 0;
    const int columns = 4, rows = 2;
    const float cellW = 1920.0f / columns, cellH = 1080.0f / rows;
    for (const std::string& name : AnnotatedPhotos()) {
        const Picture photo = LoadPhoto(name);
        if (photo.width == 0) continue;
        const float fit = 1080.0f / photo.height;
        for (const AnnotatedFace& face : Annotations(name)) {
            // The width is judged as if the photo filled the frame's height: a face 100 wide in a
            // photo 500 high counts as 216 and is taken. After eight faces the grid is full and
            // the rest are skipped.
            if (face.width * fit < 180 || count == columns * rows) continue;
            // Only the face and a margin of the photo around it.
            const float scale = faceSide / face.width;
            // The crop is drawn 1.7 times faceSide wide. For 220 that is about 374 pixels, which
            // fits a cell of 480 x 540; a much larger faceSide would make neighbours overlap.
            const int cropSide = int(face.width * 1.7f);
            Picture crop;
            crop.width = crop.height = cropSide;
            crop.pixels.assign(size_t(cropSide) * cropSide * 4, 128);
            const int cx = int(face.left + face.width / 2 - cropSide / 2), cy = int(face.top + face.height / 2 - cropSide / 2);
            for (int y = 0; y < cropSide; ++y) {
                for (int x = 0; x < cropSide; ++x) {
                    // Where the margin passes the photo's border, the border pixels are repeated.
                    const int sx = std::clamp(cx + x, 0, photo.width - 1), sy = std::clamp(cy + y, 0, photo.height - 1);
                    std::copy_n(photo.At(sx, sy), 4, crop.At(x, y));
                }
            }
            // Cells fill row by row: face 5 goes to column 1, row 1, centred at (720, 810).
            Placement where;
            where.scale = scale;
            where.centreX = cellW * (count % columns + 0.5f);
            where.centreY = cellH * (count / columns + 0.5f);
            DrawPhoto(crop, where, frame);
            ++count;
        }
    }
    return frame;
}

bool SavePng(const Picture& picture, const std::wstring& path) {
    EnsureGdiplus();
    // The bitmap uses the picture's own memory, so the picture must outlive it. The cast is there
    // because the constructor takes a non-const pointer.
    Gdiplus::Bitmap bitmap(picture.width, picture.height, picture.width * 4, PixelFormat32bppARGB,
                           const_cast<BYTE*>(picture.pixels.data()));
    CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    return bitmap.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
}

std::vector<unsigned char> EncodePng(const Picture& picture) {
    EnsureGdiplus();
    std::vector<unsigned char> bytes;
    Gdiplus::Bitmap bitmap(picture.width, picture.height, picture.width * 4, PixelFormat32bppARGB,
                           const_cast<BYTE*>(picture.pixels.data()));
    IStream* stream = nullptr;
    // TRUE makes the stream own its memory and free it on the last Release, so the bytes are
    // copied out before that.
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return bytes;
    CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    if (bitmap.Save(stream, &png, nullptr) == Gdiplus::Ok) {
        HGLOBAL memory = nullptr;
        ::GetHGlobalFromStream(stream, &memory);
        // The stream's size is used because the memory block behind it can be larger than the data
        // written.
        STATSTG stat{};
        stream->Stat(&stat, STATFLAG_NONAME);
        const auto* data = static_cast<const unsigned char*>(::GlobalLock(memory));
        bytes.assign(data, data + stat.cbSize.QuadPart);
        ::GlobalUnlock(memory);
    }
    stream->Release();
    return bytes;
}

bool SaveScreenshot(const Picture& picture, const std::string& name) {
    const std::string folder = BuildFolder("../screenshots");
    ::CreateDirectoryA(folder.c_str(), nullptr);
    // A folder that exists already makes the call above fail, which does no harm; only the result
    // of saving counts.
    return SavePng(picture, Widen(folder + "/" + name));
}

// The rectangle must lie wholly inside the picture, as nothing is clamped here.
Picture Crop(const Picture& picture, int left, int top, int width, int height) {
    Picture out;
    out.width = width;
    out.height = height;
    out.pixels.resize(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) std::copy_n(picture.At(left, top + y), size_t(width) * 4, out.At(0, y));
    return out;
}

Picture SideBySide(const std::vector<Picture>& pictures) {
    Picture out;
    for (const Picture& p : pictures) {
        out.width += p.width;
        out.height = std::max(out.height, p.height);
    }
    out.pixels.assign(size_t(out.width) * out.height * 4, 0);
    int left = 0;
    for (const Picture& p : pictures) {
        for (int y = 0; y < p.height; ++y) std::copy_n(p.At(0, y), size_t(p.width) * 4, out.At(left, y));
        left += p.width;
    }
    // The canvas starts with alpha 0, so the space below shorter pictures becomes opaque black
    // here.
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    return out;
}

}  // namespace facetest
