/*
 * Draws a figure from four filled ellipses on a plain background, into one RGB24 buffer that each
 * call reuses. The picture depends only on the time passed in, so equal times give equal pictures.
 * FillEllipse clips to the picture, which lets a shape run past its edge.
 */
#include "green_screen_scene.h"

#include <algorithm>
#include <cmath>

namespace qcap {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr uint8_t kSkin[3] = {224, 172, 140};
constexpr uint8_t kHair[3] = {60, 40, 30};
constexpr uint8_t kShirt[3] = {40, 60, 130};
}  // namespace

GreenScreenScene::GreenScreenScene() : pixels_(static_cast<size_t>(kWidth) * kHeight * 3) {}

PictureView GreenScreenScene::Render(double seconds) {
    const size_t row_bytes = static_cast<size_t>(kWidth) * 3;
    // Fills the top row pixel by pixel, then copies it to the rows below; this also wipes the
    // previous figure.
    for (size_t i = 0; i < row_bytes; i += 3) std::copy(kScreen, kScreen + 3, pixels_.begin() + i);
    for (size_t row = 1; row < kHeight; ++row)
        std::copy(pixels_.begin(), pixels_.begin() + row_bytes, pixels_.begin() + row * row_bytes);

    // One sway every six seconds, a third of the picture wide.
    const int x = kWidth / 2 + static_cast<int>(std::lround(kWidth / 6.0 * std::sin(2 * kPi * seconds / 6.0)));
    // Painted back to front: the face covers most of the hair and leaves its top visible. The
    // shared x swings between 427 and 853.
    FillEllipse(x, kHeight - 40, 230, 260, kShirt);   // shoulders and body, cut by the bottom edge
    FillEllipse(x, 320, 40, 70, kSkin);               // neck
    FillEllipse(x, 230, 95, 120, kHair);
    FillEllipse(x, 250, 85, 105, kSkin);              // face

    return PackedPicture(AV_PIX_FMT_RGB24, kWidth, kHeight, pixels_.data(), kWidth * 3);
}

void GreenScreenScene::FillEllipse(int centre_x, int centre_y, int radius_x, int radius_y,
                                   const uint8_t rgb[3]) {
    const int top = std::max(0, centre_y - radius_y);
    const int bottom = std::min(kHeight - 1, centre_y + radius_y);
    for (int y = top; y <= bottom; ++y) {
        const double dy = static_cast<double>(y - centre_y) / radius_y;
        // Half the ellipse's width at this row: the full radius_x at the centre, 0 at the very top
        // and bottom, where one pixel is drawn.
        const int half = static_cast<int>(radius_x * std::sqrt(std::max(0.0, 1.0 - dy * dy)));
        const int left = std::max(0, centre_x - half);
        const int right = std::min(kWidth - 1, centre_x + half);
        uint8_t* row = pixels_.data() + static_cast<size_t>(y) * kWidth * 3;
        for (int px = left; px <= right; ++px) std::copy(rgb, rgb + 3, row + px * 3);
    }
}

}  // namespace qcap
