// ZDST_Image drawing into memory DCs, read back pixel by pixel: plain, stretched,
// colour-keyed, tiled, nine-piece and alpha-blended; premultiplication, pixel
// reads and regions; the blitters with and without the system's functions.
#include <gtest/gtest.h>

#include "canvas.h"
#include "picture_files.h"
#include "skin/DrawHelpers.h"
#include "skin/ZDST_Image.h"

namespace {

// Draws small flat-coloured pictures and compares single pixels with what the geometry or the
// blending arithmetic predicts. Pictures are encoded as PNG, loaded into a ZDST_Image, drawn into
// a Canvas and read back with At; the static blitters and the premultiplication are called
// directly on DCs and bitmaps. Where a system function has a substitute, the same expectations run
// with the function present and with its pointer cleared by Without. Those pointers live in the
// shared DrawHelpers() object, so they must be put back before the next test.
const Rgba kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255}, kBlue = {0, 0, 255, 255},
           kYellow = {255, 255, 0, 255}, kMagenta = {255, 0, 255, 255};
const COLORREF kWhite = RGB(255, 255, 255), kGrey = RGB(128, 128, 128);

// The encoded bytes die on return, so later draws rely on the image keeping no pointer into them.
// With the default kind the PNG carries no alpha, which keeps colour keys in force.
bool Load(ZDST_Image& image, const Picture& picture, PngKind kind = PngKind::Rgb) {
    std::vector<BYTE> png = EncodePng(picture, {kind});
    return image.LoadFromMemory(png.data(), (DWORD)png.size(), BMPFMT_PNG) != FALSE;
}

// Runs the body with one msimg32 entry hidden, as on a system without it.
template <class Entry, class F>
void Without(Entry CDrawHelpers::*entry, F body) {
    // The member pointer selects which entry to hide. A failing EXPECT lets the body run on, so
    // the restoring line is still reached and later tests see the real function.
    Entry saved = DrawHelpers()->*entry;
    DrawHelpers()->*entry = nullptr;
    body();
    DrawHelpers()->*entry = saved;
}

TEST(ImageDrawTest, PlainCellsAndStretching) {
    ZDST_Image strip;
    // 40 x 6 in all: red fills columns 0..9, green 10..19, blue 20..29 and yellow 30..39.
    ASSERT_TRUE(Load(strip, Strip(10, 6, {kRed, kGreen, kBlue, kYellow})));
    Canvas canvas(60, 30, kWhite);
    // Cell 2 at its size; the whole strip stretched to twice its size.
    strip.DrawImage(&canvas.dc(), CRect(0, 0, 10, 6), CRect(20, 0, 30, 6));
    // Each cell becomes 20 wide and the rows run from 10 to 21. The canvas ends at column 59, so
    // red, green and blue show and the yellow cell is clipped away.
    strip.DrawImage(&canvas.dc(), 0, 10, 80, 12);
    EXPECT_EQ(Ref(kBlue), canvas.At(0, 0));
    EXPECT_EQ(Ref(kBlue), canvas.At(9, 5));
    EXPECT_EQ(kWhite, canvas.At(10, 5));
    EXPECT_EQ(Ref(kRed), canvas.At(19, 21));
    EXPECT_EQ(Ref(kGreen), canvas.At(20, 10));
    EXPECT_EQ(Ref(kBlue), canvas.At(59, 21));
    // This mode drops or repeats pixels instead of mixing neighbours, which is why pure colours
    // can be demanded on both sides of the edge between columns 19 and 20.
    EXPECT_EQ(COLORONCOLOR, canvas->GetStretchBltMode());
    // The positional forms and an empty destination.
    canvas.Fill(kWhite);
    // Destination first, then source: 4 x 4 pixels at (5, 5), taken from the cell starting at
    // column 30. It covers 5..8, so (9, 9) stays white.
    strip.DrawImage(&canvas.dc(), 5, 5, 4, 4, 30, 0, 10, 6);
    // Left equals right, so the width is zero and nothing may be painted, not even column 40.
    strip.DrawImage(&canvas.dc(), CRect(40, 0, 40, 10), CRect(0, 0, 10, 6));
    EXPECT_EQ(Ref(kYellow), canvas.At(5, 5));
    EXPECT_EQ(kWhite, canvas.At(9, 9));
    EXPECT_EQ(kWhite, canvas.At(40, 0));
    ZDST_Image empty;
    // Drawing an image that was never loaded must leave the canvas alone.
    empty.DrawImage(&canvas.dc(), 0, 0);
    EXPECT_EQ(kWhite, canvas.At(0, 0));
}

TEST(ImageDrawTest, ColourKeyLeavesTheKeyOut) {
    Picture p(6, 6, kRed);
    // The magenta hole covers 2..3 in both directions, with red all around it.
    p.FillRect(2, 2, 4, 4, kMagenta);
    ZDST_Image image;
    ASSERT_TRUE(Load(image, p));
    for (bool system : {true, false}) {
        auto draw = [&] {
            // A blue ground differs from both picture colours, so a skipped pixel can be told from
            // a drawn one.
            Canvas canvas(30, 12, RGB(0, 0, 255));
            image.DrawImage(&canvas.dc(), 0, 0, RGB(255, 0, 255));
            // Twice the size from column 10: the hole lands on columns 14..17 and rows 4..7, so
            // (16, 6) must still show the ground.
            image.DrawImage(&canvas.dc(), 10, 0, 12, 12, RGB(255, 0, 255));  // stretched and keyed
            // The value 0xFFFFFFFF switches keying off, so the hole itself is painted: picture
            // column 2 lands at 24 + 2 = 26.
            image.DrawImage(&canvas.dc(), 24, 0, 0xFFFFFFFF);                 // no key
            EXPECT_EQ(Ref(kRed), canvas.At(1, 1)) << system;
            EXPECT_EQ(RGB(0, 0, 255), canvas.At(2, 2)) << system;
            EXPECT_EQ(RGB(0, 0, 255), canvas.At(16, 6)) << system;
            EXPECT_EQ(Ref(kRed), canvas.At(11, 11)) << system;
            EXPECT_EQ(Ref(kMagenta), canvas.At(26, 2)) << system;
        };
        if (system)
            draw();
        else
            Without(&CDrawHelpers::m_pfnTransparentBlt, draw);
    }
    // A black key through the own masked blit, directly.
    Canvas source(4, 4, RGB(0, 0, 0)), target(4, 4, kWhite);
    // The left half is nearly black but not equal to the key. It must be copied, while the black
    // right half leaves the target white.
    source->FillSolidRect(0, 0, 2, 4, RGB(9, 9, 9));
    EXPECT_TRUE(ZDST_Image::McTransparentBlt(target->m_hDC, 0, 0, 4, 4, source->m_hDC, 0, 0, 4, 4, RGB(0, 0, 0)));
    EXPECT_EQ(RGB(9, 9, 9), target.At(1, 1));
    EXPECT_EQ(kWhite, target.At(3, 3));
    EXPECT_FALSE(ZDST_Image::McTransparentBlt(nullptr, 0, 0, 4, 4, source->m_hDC, 0, 0, 4, 4, 0));
}

TEST(ImageDrawTest, TilesAreCroppedNeverStretched) {
    ZDST_Image image;
    ASSERT_TRUE(Load(image, Strip(5, 4, {kRed, kGreen})));  // 10 x 4: red | green
    Canvas canvas(40, 20, kWhite);
    image.DrawImageTile(&canvas.dc(), CRect(0, 0, 25, 6));  // 2.5 tiles across, 1.5 down
    EXPECT_EQ(Ref(kRed), canvas.At(0, 0));
    EXPECT_EQ(Ref(kGreen), canvas.At(9, 3));
    EXPECT_EQ(Ref(kRed), canvas.At(10, 0));
    // Column 24 shows picture column 4, the last red one. Squeezing a whole tile into the
    // remaining five columns would put green here.
    EXPECT_EQ(Ref(kRed), canvas.At(24, 5));  // the last column: the left half of the picture
    EXPECT_EQ(kWhite, canvas.At(25, 0));
    // The second row of tiles starts at row 4, so this is picture pixel (9, 1).
    EXPECT_EQ(Ref(kGreen), canvas.At(19, 5));
    EXPECT_EQ(kWhite, canvas.At(19, 6));
    // An area smaller than the picture gets one cropped cell.
    canvas.Fill(kWhite);
    image.DrawImageTile(&canvas.dc(), 30, 10, 3, 2);
    // Only picture columns 0..2 fit, and they are red. Shrinking the picture to three columns
    // would bring green in here.
    EXPECT_EQ(Ref(kRed), canvas.At(32, 11));
    EXPECT_EQ(kWhite, canvas.At(33, 11));
    // Keyed tiles.
    canvas.Fill(kWhite);
    image.DrawImageTile(&canvas.dc(), CRect(0, 0, 20, 4), RGB(0, 255, 0));
    // Column 7 is in the green half, which the key leaves out; column 11 is column 1 of the second
    // tile and red.
    EXPECT_EQ(kWhite, canvas.At(7, 1));
    EXPECT_EQ(Ref(kRed), canvas.At(11, 1));
}

TEST(ImageDrawTest, NinePieceFrame) {
    // 9 x 9: a 3-pixel border whose corners, edges and centre have their own colours.
    Picture p(9, 9, kYellow);
    p.FillRect(0, 0, 3, 3, kRed);
    p.FillRect(6, 6, 9, 9, kBlue);
    p.FillRect(3, 0, 6, 3, kGreen);
    p.FillRect(3, 3, 6, 6, kMagenta);
    ZDST_Image image;
    ASSERT_TRUE(Load(image, p));
    Canvas canvas(40, 40, kWhite);
    // Corners keep 3 pixels, so they take 0..2 and 27..29 and the edges stretch over 3..26. The
    // checks at 3 and 26 sit on the first and last edge pixels.
    image.DrawImageFrame(&canvas.dc(), CRect(0, 0, 30, 30), false, 3, 0xFFFFFFFF);
    EXPECT_EQ(Ref(kRed), canvas.At(2, 2));        // corners 1:1
    EXPECT_EQ(Ref(kGreen), canvas.At(3, 2));
    EXPECT_EQ(Ref(kBlue), canvas.At(27, 27));
    EXPECT_EQ(Ref(kYellow), canvas.At(26, 27));
    EXPECT_EQ(Ref(kGreen), canvas.At(15, 1));     // edges stretched
    EXPECT_EQ(Ref(kYellow), canvas.At(28, 15));
    EXPECT_EQ(Ref(kYellow), canvas.At(1, 15));
    EXPECT_EQ(Ref(kYellow), canvas.At(15, 28));
    EXPECT_EQ(kWhite, canvas.At(15, 15));         // no centre
    EXPECT_EQ(kWhite, canvas.At(31, 31));
    // This form names the source rectangle, and true asks for the centre: the 3 x 3 magenta block
    // is stretched over 3..26.
    image.DrawImageFrame(&canvas.dc(), CRect(0, 0, 30, 30), CRect(0, 0, 9, 9), true, 3, 0xFFFFFFFF);
    EXPECT_EQ(Ref(kMagenta), canvas.At(15, 15));
}

TEST(ImageDrawTest, AlphaPicturesArePremultipliedOnceAndBlended) {
    Picture p(4, 2, Rgba{255, 0, 0, 255});
    p.at(1, 0) = {0, 0, 255, 128};
    // Green with alpha 0 must vanish. Blended without premultiplication, its colour would still be
    // added to the ground.
    p.at(2, 0) = {0, 255, 0, 0};
    p.at(3, 1) = {255, 255, 255, 64};
    ZDST_Image image;
    ASSERT_TRUE(Load(image, p, PngKind::Rgba));
    ASSERT_TRUE(image.IsAlphaImage());
    // Taken before the first draw, to show afterwards that drawing swapped the bitmap.
    const HBITMAP before = image.GetBitmap();
    // Both passes use the same image. Premultiplying again in the second would cut the half blue
    // from 128 to 64, and (1, 0) would read about 191 in blue instead of 255.
    for (bool system : {true, false}) {
        auto draw = [&] {
            Canvas canvas(8, 4, kWhite);
            image.DrawImage(&canvas.dc(), 0, 0);
            // Only the height doubles: canvas rows 0..1 come from picture row 0 and rows 2..3 from
            // row 1.
            image.DrawImage(&canvas.dc(), 4, 0, 4, 4);  // stretched
            EXPECT_EQ(RGB(255, 0, 0), canvas.At(0, 0)) << system;
            // White keeps 255 * 127 / 255 = 127 in each channel, and the premultiplied blue adds
            // 128, giving 255.
            EXPECT_TRUE(Near(RGB(127, 127, 255), canvas.At(1, 0))) << system;
            EXPECT_EQ(kWhite, canvas.At(2, 0)) << system;
            EXPECT_TRUE(Near(kWhite, canvas.At(3, 1))) << system;
            EXPECT_EQ(kWhite, canvas.At(6, 1)) << system;
            EXPECT_EQ(RGB(255, 0, 0), canvas.At(4, 3)) << system;
        };
        if (system)
            draw();
        else
            Without(&CDrawHelpers::m_pfnAlphaBlend, draw);
    }
    // The premultiplied copy replaced the picture, bottom-up.
    EXPECT_NE(before, image.GetBitmap());
    ASSERT_NE(nullptr, image.m_pBits);
    // Rows are stored from the bottom, four pixels of four bytes each, in the order blue, green,
    // red, alpha. Index 2 is therefore red.
    const BYTE* bottomRowSecond = image.m_pBits + (0 * 4 + 1) * 4;  // row 1 of the picture, x 1: red
    EXPECT_EQ(255, bottomRowSecond[2]);
    const BYTE* half = image.m_pBits + (1 * 4 + 1) * 4;  // row 0, x 1: blue at half
    EXPECT_EQ(255 * 128 / 255, half[0]);
    EXPECT_EQ(128, half[3]);
    // A colour key is ignored for an alpha picture.
    Canvas keyed(4, 2, kWhite);
    // If the key counted, the red pixel at (0, 0) would be left out and the canvas would stay
    // white there.
    image.DrawImage(&keyed.dc(), 0, 0, RGB(255, 0, 0));
    EXPECT_EQ(RGB(255, 0, 0), keyed.At(0, 0));
}

TEST(ImageDrawTest, ConstantAlphaBlend) {
    Canvas source(4, 4, RGB(0, 0, 0)), target(4, 4, kWhite);
    const CRect all(0, 0, 4, 4);
    // Black at 128 leaves 255 - 128 = 127 of the white.
    EXPECT_TRUE(ZDST_Image::AlphaBlend2(target->m_hDC, all, source->m_hDC, all, 128));
    EXPECT_TRUE(Near(RGB(127, 127, 127), target.At(2, 2)));
    target.Fill(kWhite);
    Without(&CDrawHelpers::m_pfnAlphaBlend, [&] {
        // Another alpha than above, so the expected grey is 255 - 64 = 191.
        EXPECT_TRUE(ZDST_Image::AlphaBlend2(target->m_hDC, all, source->m_hDC, all, 64));
    });
    EXPECT_TRUE(Near(RGB(191, 191, 191), target.At(2, 2)));
}

TEST(ImageDrawTest, PremultiplyTellsWhetherAlphaIsNeeded) {
    struct Case {
        const char* name;
        std::vector<BYTE> alphas;
        // The flag goes in and comes back changed. Starting from 0 the pixels decide, and their
        // order matters: a clear pixel before opaque ones gives 1, one after them gives 0.
        // Starting from -1, opaque pixels give 1 and an all-clear picture leaves -1.
        int needsOnEntry, needsAfter;
    } cases[] = {
        {"all opaque", {255, 255, 255, 255}, 0, 0},
        {"partial", {255, 200, 255, 255}, 0, 1},
        {"opaque after clear", {0, 255, 255, 255}, 0, 1},
        {"clear after opaque", {255, 255, 255, 0}, 0, 0},
        {"opaque with -1", {255, 255, 255, 255}, -1, 1},
        {"all clear with -1", {0, 0, 0, 0}, -1, -1},
    };
    for (const Case& c : cases) {
        Picture p(4, 1);
        for (int x = 0; x < 4; ++x) p.at(x, 0) = {200, 100, 50, c.alphas[x]};
        std::vector<BYTE> dib = EncodePackedDib(p);
        HBITMAP source = ZDST_Image::ConvertToBitmap(dib.data(), (DWORD)dib.size());
        ASSERT_NE(nullptr, source);
        int needs = c.needsOnEntry;
        // A pointer that is neither null nor valid shows that the call sets it itself.
        BYTE* bits = reinterpret_cast<BYTE*>(1);
        HBITMAP copy = ZDST_Image::PreMultiplyAlphaBitmap(source, &needs, &bits);
        ASSERT_NE(nullptr, copy) << c.name;
        EXPECT_EQ(c.needsAfter, needs) << c.name;
        ASSERT_NE(nullptr, bits);
        // Not needed: the copy keeps the unmultiplied pixels.
        for (int x = 0; x < 4; ++x) {
            const BYTE a = c.alphas[x];
            // Whole-number division cuts off: 200 * 200 / 255 gives 156. With a final flag of 0
            // even the clear pixel keeps its red of 200.
            const BYTE expectRed = needs == 0 ? 200 : (BYTE)(200 * a / 255);
            EXPECT_EQ(expectRed, bits[x * 4 + 2]) << c.name << " " << x;
            EXPECT_EQ(a, bits[x * 4 + 3]) << c.name;
        }
        ::DeleteObject(copy);
        ::DeleteObject(source);
    }
    // Only 32-bit bitmaps.
    HDC screen = ::GetDC(nullptr);
    // One bit per pixel, so there is no alpha to multiply by. The refusal must also reset bits to
    // null.
    HBITMAP mono = ::CreateBitmap(4, 4, 1, 1, nullptr);
    ::ReleaseDC(nullptr, screen);
    BYTE* bits = reinterpret_cast<BYTE*>(1);
    EXPECT_EQ(nullptr, ZDST_Image::PreMultiplyAlphaBitmap(mono, nullptr, &bits));
    EXPECT_EQ(nullptr, bits);
    ::DeleteObject(mono);
}

TEST(ImageDrawTest, PixelReadsCountFromTheTop) {
    Picture p(3, 2, Rgba{10, 20, 30, 255});
    p.at(2, 1) = {200, 100, 0, 128};
    ZDST_Image alpha;
    ASSERT_TRUE(Load(alpha, p, PngKind::Rgba));
    DWORD pixel = 0;
    ASSERT_TRUE(alpha.GetBitmapPixel(CPoint(2, 1), pixel));
    EXPECT_EQ(0x80643200u, pixel);  // premultiplied: 200 * 128 / 255 = 100, 100 * 128 / 255 = 50
    ASSERT_TRUE(alpha.GetBitmapPixel(CPoint(0, 0), pixel));
    // The value reads alpha, red, green, blue from the top byte down; alpha 255 leaves 10, 20, 30
    // unchanged.
    EXPECT_EQ(0xFF0A141Eu, pixel);
    // One past the right edge, one past the bottom and a negative column are all refused.
    EXPECT_FALSE(alpha.GetBitmapPixel(CPoint(3, 0), pixel));
    EXPECT_FALSE(alpha.GetBitmapPixel(CPoint(0, 2), pixel));
    EXPECT_FALSE(alpha.GetBitmapPixel(CPoint(-1, 0), pixel));

    // A picture without alpha is read as stored and stays as it was.
    ZDST_Image opaque;
    ASSERT_TRUE(Load(opaque, p, PngKind::Rgb));
    ASSERT_TRUE(opaque.GetBitmapPixel(CPoint(2, 1), pixel));
    // The stored top byte is 0 here, and the colour is the full 200, 100, 0 rather than the halved
    // one above.
    EXPECT_EQ(0x00C86400u, pixel);
    Canvas canvas(3, 2);
    opaque.DrawImage(&canvas.dc(), 0, 0);
    EXPECT_EQ(RGB(200, 100, 0), canvas.At(2, 1));
    EXPECT_EQ(RGB(10, 20, 30), canvas.At(0, 0));
}

TEST(ImageDrawTest, RegionsOfVisiblePixels) {
    Picture p(6, 4, kRed);
    p.FillRect(0, 0, 2, 4, Rgba{0, 0, 0, 0});  // left two columns clear
    p.at(5, 3) = {0, 0, 0, 0};
    ZDST_Image alpha;
    ASSERT_TRUE(Load(alpha, p, PngKind::Rgba));
    CRgn rgn;
    ASSERT_TRUE(alpha.CreateBitmapRegion(rgn, 0xFFFFFFFF));
    EXPECT_FALSE(rgn.PtInRegion(1, 1));
    EXPECT_TRUE(rgn.PtInRegion(2, 0));
    EXPECT_TRUE(rgn.PtInRegion(5, 2));
    EXPECT_FALSE(rgn.PtInRegion(5, 3));
    CRect box;
    rgn.GetRgnBox(&box);
    // The box stays 4 x 4 although (5, 3) is clear, because other pixels in that row and column
    // are visible.
    EXPECT_EQ(CRect(2, 0, 6, 4), box);
    // A part, in its own coordinates, cut to the picture.
    ASSERT_TRUE(alpha.CreateBitmapRegion(rgn, 4, 2, 10, 10, 0xFFFFFFFF));
    // From (4, 2) only 6 - 4 = 2 columns and 4 - 2 = 2 rows are left, and the region is moved to
    // start at (0, 0).
    rgn.GetRgnBox(&box);
    EXPECT_EQ(CRect(0, 0, 2, 2), box);
    // This is picture pixel (5, 3), the clear one.
    EXPECT_FALSE(rgn.PtInRegion(1, 1));

    Picture keyed(4, 2, kRed);
    keyed.at(0, 0) = kMagenta;
    ZDST_Image opaque;
    ASSERT_TRUE(Load(opaque, keyed, PngKind::Rgb));
    ASSERT_TRUE(opaque.CreateBitmapRegion(rgn, RGB(255, 0, 255)));
    // The region from the previous call did contain (0, 0), so this also shows that each call
    // replaces the old contents.
    EXPECT_FALSE(rgn.PtInRegion(0, 0));
    EXPECT_TRUE(rgn.PtInRegion(1, 0));
    EXPECT_TRUE(rgn.PtInRegion(0, 1));
    // Without a key every pixel is in.
    ASSERT_TRUE(opaque.CreateBitmapRegion(rgn, 0xFFFFFFFF));
    EXPECT_TRUE(rgn.PtInRegion(0, 0));

    ZDST_Image empty;
    EXPECT_FALSE(empty.CreateBitmapRegion(rgn, 0xFFFFFFFF));
}

}  // namespace
