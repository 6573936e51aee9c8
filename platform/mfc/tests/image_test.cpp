// CImage: PNG files written here with libpng are loaded, drawn into memory DCs and
// saved again; the pixels must come out as written.
#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "afxwin.h"
#include "atlimage.h"

namespace {

// Writes a small picture to PNG files with libpng and checks that CImage gives the same pixels
// back. One pixel table is the reference: the writer encodes it with or without alpha, and the two
// loading tests compare image bits and drawn canvases with it. The last test fills an image by
// hand, saves it in two formats, reloads it and passes the bitmap from one object to another. The
// files go to the current directory, which has to be writable.
struct Rgba {
    BYTE r, g, b, a;
};

// 4 x 3 pixels: opaque colours, and fully transparent black ones.
const Rgba kPixels[3][4] = {
    {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {0, 0, 0, 0}},
    {{10, 20, 30, 255}, {0, 0, 0, 0}, {200, 100, 50, 255}, {255, 255, 255, 255}},
    {{0, 0, 0, 0}, {1, 2, 3, 255}, {90, 80, 70, 255}, {0, 0, 0, 0}},
};

bool WritePng(const char* path, bool withAlpha) {
    FILE* f = fopen(path, "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error in the calls below by jumping back to this point with a nonzero
    // value, so the write struct and the file are released here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    // Eight bits per channel make a row 16 bytes long with alpha and 12 without.
    png_set_IHDR(png, info, 4, 3, 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < 3; ++y) {
        std::vector<BYTE> row;
        for (int x = 0; x < 4; ++x) {
            const Rgba& p = kPixels[y][x];
            row.insert(row.end(), {p.r, p.g, p.b});
            // Without alpha the transparent entries turn into plain black pixels, since their
            // colour is 0, 0, 0.
            if (withAlpha) row.push_back(p.a);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(f);
    return true;
}

// A 32-bit top-down DIB section selected into a memory DC, filled with a colour.
struct MemoryCanvas {
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    MemoryCanvas(int w, int h, COLORREF fill) {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = w;
        // A negative height makes the section top-down, with row 0 first in memory.
        bmi.bmiHeader.biHeight = -h;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        // From here the CBitmap owns the section and deletes it in its destructor.
        bitmap.Attach(::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
        dc.CreateCompatibleDC(nullptr);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, fill);
    }
    // Members are destroyed after this body, bitmap before dc, and GDI does not delete a bitmap
    // that is still selected. Putting the old one back first lets the section go.
    ~MemoryCanvas() { dc.SelectObject(old); }
};

TEST(ImageTest, LoadsAPngWithAlphaAndDrawsIt) {
    ASSERT_TRUE(WritePng("alpha.png", true));
    CImage image;
    ASSERT_EQ(S_OK, image.Load(L"alpha.png"));
    EXPECT_EQ(4, image.GetWidth());
    EXPECT_EQ(3, image.GetHeight());
    EXPECT_EQ(32, image.GetBPP());
    EXPECT_TRUE(image.HasAlphaChannel());
    EXPECT_LT(image.GetPitch(), 0);  // bottom-up, like every DIB CImage makes

    // The bits: BGRA with the alpha kept as stored.
    for (int y = 0; y < 3; ++y) {
        // GetBits points at the top row and the pitch is negative, here -16 bytes, so row 2 starts
        // 32 bytes below that address.
        const BYTE* row = static_cast<const BYTE*>(image.GetBits()) + y * image.GetPitch();
        for (int x = 0; x < 4; ++x) {
            const Rgba& p = kPixels[y][x];
            const BYTE* q = row + x * 4;
            EXPECT_EQ(p.b, q[0]);
            EXPECT_EQ(p.g, q[1]);
            EXPECT_EQ(p.r, q[2]);
            EXPECT_EQ(p.a, q[3]) << x << "," << y;
            EXPECT_EQ(RGB(p.r, p.g, p.b), image.GetPixel(x, y));
        }
    }

    // Draw blends over the background: transparent pixels leave it as it was.
    MemoryCanvas canvas(10, 10, RGB(255, 255, 255));
    ASSERT_TRUE(image.Draw(canvas.dc.m_hDC, 3, 2));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const Rgba& p = kPixels[y][x];
            // The table holds only alpha 0 and 255, so blending gives either the background or the
            // exact source colour and needs no rounding tolerance.
            COLORREF want = p.a ? RGB(p.r, p.g, p.b) : RGB(255, 255, 255);
            EXPECT_EQ(want, canvas.dc.GetPixel(3 + x, 2 + y)) << x << "," << y;
        }
    }
    EXPECT_EQ(RGB(255, 255, 255), canvas.dc.GetPixel(0, 0));

    // BitBlt copies the colours, alpha or not.
    MemoryCanvas copy(4, 3, RGB(9, 9, 9));
    ASSERT_TRUE(image.BitBlt(copy.dc.m_hDC, 0, 0));
    // Pixel (3, 0) is transparent black in the table: BitBlt ignores its alpha and overwrites the
    // 9, 9, 9 fill.
    EXPECT_EQ(RGB(0, 0, 0), copy.dc.GetPixel(3, 0));
    EXPECT_EQ(RGB(200, 100, 50), copy.dc.GetPixel(2, 1));
}

TEST(ImageTest, LoadsAnOpaquePngAndStretchesIt) {
    ASSERT_TRUE(WritePng("opaque.png", false));
    CImage image;
    ASSERT_EQ(S_OK, image.Load(L"opaque.png"));
    EXPECT_EQ(24, image.GetBPP());
    EXPECT_FALSE(image.HasAlphaChannel());

    MemoryCanvas canvas(8, 6, RGB(255, 255, 255));
    CDC* pDC = &canvas.dc;
    ASSERT_TRUE(image.StretchBlt(pDC->m_hDC, 0, 0, 8, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            // The target is twice the size both ways, so each source pixel covers a 2 x 2 block:
            // (5, 3) comes from x = 2, y = 1, which is 200, 100, 50.
            const Rgba& p = kPixels[y / 2][x / 2];
            EXPECT_EQ(RGB(p.r, p.g, p.b), pDC->GetPixel(x, y)) << x << "," << y;
        }

    // The memory DC of the image itself.
    HDC hdc = image.GetDC();
    EXPECT_EQ(RGB(0, 0, 255), ::GetPixel(hdc, 2, 0));
    HDC again = image.GetDC();
    // A second GetDC before the release returns the same DC, and each of the two calls is paired
    // with its own ReleaseDC.
    EXPECT_EQ(hdc, again);
    image.ReleaseDC();
    image.ReleaseDC();
}

TEST(ImageTest, CreatesSavesAndReloads) {
    CImage image;
    ASSERT_TRUE(image.Create(5, 4, 32, CImage::createAlphaChannel));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            BYTE* p = static_cast<BYTE*>(image.GetPixelAddress(x, y));
            // Bytes run blue, green, red, alpha, so the pixel reads back as RGB(7, y * 60, x *
            // 40). The largest values, 160 and 180, fit a byte.
            p[0] = (BYTE)(x * 40);
            p[1] = (BYTE)(y * 60);
            p[2] = 7;
            p[3] = 255;
        }
    ASSERT_EQ(S_OK, image.Save(L"saved.png"));
    ASSERT_EQ(S_OK, image.Save(L"saved.bmp"));
    // The file extension selects the format, so one that no encoder claims must give an error.
    EXPECT_NE(S_OK, image.Save(L"saved.unknown-extension"));

    for (const wchar_t* file : {L"saved.png", L"saved.bmp"}) {
        CImage back;
        ASSERT_EQ(S_OK, back.Load(file)) << file;
        EXPECT_EQ(5, back.GetWidth());
        EXPECT_EQ(4, back.GetHeight());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(RGB(7, y * 60, x * 40), back.GetPixel(x, y)) << file;
    }

    // Detach hands the bitmap to the caller and leaves the image null. The handle has no owner
    // until the Attach below takes it.
    HBITMAP h = image.Detach();
    EXPECT_TRUE(image.IsNull());
    CImage attached;
    attached.Attach(h);
    EXPECT_EQ(5, attached.GetWidth());
    EXPECT_EQ(RGB(7, 60, 40), attached.GetPixel(1, 1));

    CImage missing;
    EXPECT_NE(S_OK, missing.Load(L"no-such-file.png"));
    EXPECT_TRUE(missing.IsNull());
}

}  // namespace
