// Face photos from dlib's example folder (extracted into the build tree at test
// set-up) and the 1920 x 1080 camera frames the kit's tests and benchmark make
// of them.
#pragma once

#include <string>
#include <vector>

namespace facetest {

struct Point {
    float x = 0, y = 0;
};

// A picture of 4-byte B, G, R, A pixels.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    unsigned char* At(int x, int y) { return &pixels[(size_t(y) * width + x) * 4]; }
    const unsigned char* At(int x, int y) const { return &pixels[(size_t(y) * width + x) * 4]; }
};

// One annotated face of a photo: its box and dlib's 68 landmarks.
struct AnnotatedFace {
    float left = 0, top = 0, width = 0, height = 0;
    std::vector<Point> parts;
};

// A folder of the build tree named by STUDIO_TEST_BINARY_DIR (a host path,
// reached through drive Z:), with `sub` appended.
std::string BuildFolder(const std::string& sub);
// The folder of the extracted photos (with a trailing slash).
std::string FacesFolder();
// Decodes a photo of that folder; empty when it cannot be read.
Picture LoadPhoto(const std::string& name);
// The faces annotated for a photo in the two landmark files.
std::vector<AnnotatedFace> Annotations(const std::string& photo);
// Every photo named in the landmark files.
std::vector<std::string> AnnotatedPhotos();

// Where a photo lies in a frame: its centre, the scale (frame pixels per photo
// pixel) and the turn in degrees (clockwise on screen).
struct Placement {
    float centreX = 960, centreY = 540, scale = 1, degrees = 0;
    // A photo point (pixel-index coordinates) in the frame, and back.
    Point ToFrame(Point p, const Picture& photo) const;
    Point ToPhoto(Point p, const Picture& photo) const;
};

// A 1920 x 1080 mid-grey frame.
Picture GreyFrame(int width = 1920, int height = 1080);
// Makes the frame mid-grey again, in its own memory (a frame a sequence reuses:
// under Wine a fresh 8 MB picture costs more than drawing it).
void ClearGrey(Picture& frame);
// Draws the photo into the frame (bilinear).
void DrawPhoto(const Picture& photo, const Placement& where, Picture& frame);
// The placement that fits the photo to the frame's height, centred.
Placement FitHeight(const Picture& photo, const Picture& frame);

// The portrait the moving tests use ("Tom_Cruise_avp_2014_4.jpg", 565 x 800),
// placed along a path: frame i of a sequence that moves, scales and turns it.
Placement MovingPortrait(const Picture& portrait, int i);

// A collage of the annotated faces of 180 pixels or more, each cropped and
// scaled to `faceSide` pixels, in a grid on a grey 1920 x 1080 frame. Fills
// `count` with the number of faces placed.
Picture FaceCollage(float faceSide, int& count);

// Saves a picture as PNG (GDI+); false on failure.
bool SavePng(const Picture& picture, const std::wstring& path);
// The picture as PNG file bytes (GDI+, 32-bit with alpha).
std::vector<unsigned char> EncodePng(const Picture& picture);
// Saves a picture as build/screenshots/<name>; false on failure.
bool SaveScreenshot(const Picture& picture, const std::string& name);
// A part of a picture.
Picture Crop(const Picture& picture, int left, int top, int width, int height);
// Pictures side by side, top-aligned, on black.
Picture SideBySide(const std::vector<Picture>& pictures);

}  // namespace facetest
