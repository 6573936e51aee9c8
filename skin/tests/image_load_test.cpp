// ZDST_Image loading: the decoder chosen by BitmapFormat for files, resources and
// memory, the probes, and the state a load leaves.
#include <gtest/gtest.h>

#include "access_violations.h"
#include "atlimage.h"
#include "picture_files.h"
#include "resource_module.h"
#include "skin/ZDST_Image.h"

namespace {

// Loads an 8 x 8 red and green sample from files, memory and resources under different
// BitmapFormat values, and checks success, the alpha flag and the drawn colours. The fixture
// writes the shared files once and starts COM before the tests run, and the tests open those files
// by relative name. Tables list which format falls back to another decoder and which gives up.
// DrawnPixel judges a decoder by what the image paints, not by its internal data. Further tests
// cover malformed BMP headers and the state left after a failed load.
const Rgba kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255}, kClear = {0, 0, 0, 0};

// 8 x 8: red left half, green right half; the alpha picture has a clear corner.
Picture Sample(bool clearCorner) {
    // Columns 0..3 are red and 4..7 green. Only (0, 0) is ever clear, so colour checks elsewhere
    // hold for both variants.
    Picture p(8, 8, kRed);
    p.FillRect(4, 0, 8, 8, kGreen);
    if (clearCorner) p.at(0, 0) = kClear;
    return p;
}

// Writes the test's picture files once.
class ImageLoadTest : public ::testing::Test {
protected:
    // A failing ASSERT returns from here at once, so the files after it are not written and COM is
    // not started.
    static void SetUpTestSuite() {
        ASSERT_TRUE(WriteFile(L"alpha.png", EncodePng(Sample(true), {PngKind::Rgba})));
        ASSERT_TRUE(WriteFile(L"opaque.png", EncodePng(Sample(false), {PngKind::Rgb})));
        // At 24 bits there is no room for alpha, so this file must load as a plain picture; the
        // 32-bit one below keeps the clear corner.
        ASSERT_TRUE(WriteFile(L"plain.bmp", EncodeBmp(Sample(false), 24)));
        ASSERT_TRUE(WriteFile(L"alpha.bmp", EncodeBmp(Sample(true), 32)));
        std::vector<BYTE> fake = EncodePng(Sample(false));
        // A third of the bytes keeps the signature that the probe looks at but not the complete
        // picture.
        fake.resize(fake.size() / 3);  // starts like a PNG, is none
        ASSERT_TRUE(WriteFile(L"fake.png", fake));
        // A JPEG for the OLE picture loader, written through GDI+.
        CImage jpeg;
        ASSERT_TRUE(jpeg.Create(8, 8, 24));
        HDC hDC = jpeg.GetDC();
        ::SetBkColor(hDC, RGB(255, 0, 0));
        // The right edges are exclusive, so the two halves meet at column 4 without overlap. An
        // opaque text call with no text simply fills the rectangle with the background colour.
        RECT left = {0, 0, 4, 8}, right = {4, 0, 8, 8};
        ::ExtTextOutW(hDC, 0, 0, ETO_OPAQUE, &left, nullptr, 0, nullptr);
        ::SetBkColor(hDC, RGB(0, 255, 0));
        ::ExtTextOutW(hDC, 0, 0, ETO_OPAQUE, &right, nullptr, 0, nullptr);
        // The bitmap must be out of the DC before Save hands it to GDI+.
        jpeg.ReleaseDC();
        // With no format given, CImage picks the encoder from the file extension.
        ASSERT_EQ(S_OK, jpeg.Save(L"photo.jpg"));
        ::CoInitialize(nullptr);
    }
};

// The pixel at (x, y) of a loaded image, drawn opaque over black.
COLORREF DrawnPixel(ZDST_Image& image, int x, int y) {
    HDC hDC = ::CreateCompatibleDC(nullptr);
    BYTE* bits = nullptr;
    // The target has the image's own size, so x and y are picture coordinates. Its 32 bits keep
    // the colours independent of the screen's depth.
    HBITMAP target = ZDST_Image::Create32BPPDIBSection(hDC, image.GetWidth(), image.GetHeight(), &bits);
    HGDIOBJ old = ::SelectObject(hDC, target);
    // FromHandle gives a wrapper that does not own the DC, so the DC is still deleted by hand
    // below.
    image.DrawImage(CDC::FromHandle(hDC), 0, 0);
    const COLORREF c = ::GetPixel(hDC, x, y);
    ::SelectObject(hDC, old);
    ::DeleteObject(target);
    ::DeleteDC(hDC);
    return c;
}

TEST_F(ImageLoadTest, FilesByFormat) {
    struct Case {
        const wchar_t* file;
        BitmapFormat format;
        // The second flag is what IsAlphaImage must say afterwards; a failed load has to report
        // false.
        bool loads, alpha;
    } cases[] = {
        {L"alpha.png", BMPFMT_AUTO, true, true},
        {L"opaque.png", BMPFMT_AUTO, true, false},
        {L"plain.bmp", BMPFMT_AUTO, true, false},
        {L"alpha.bmp", BMPFMT_AUTO, true, true},
        {L"alpha.bmp", BMPFMT_BMP, true, true},
        {L"alpha.png", BMPFMT_BMP, true, true},    // the BMP load fails: detection finds the PNG
        {L"plain.bmp", BMPFMT_PNG, true, false},   // the PNG load fails: BMP
        {L"photo.jpg", BMPFMT_PNG, true, false},   // PNG and BMP fail: the OLE loader
        {L"photo.jpg", BMPFMT_AUTO, true, false},
        {L"photo.jpg", BMPFMT_OLE, true, false},
        {L"plain.bmp", (BitmapFormat)9, true, false},  // unknown kinds detect
        {L"fake.png", BMPFMT_AUTO, false, false},  // says PNG: neither BMP nor OLE is tried
        {L"fake.png", BMPFMT_PNG, false, false},
        {L"missing.png", BMPFMT_AUTO, false, false},
    };
    for (const Case& c : cases) {
        ZDST_Image image;
        EXPECT_EQ(c.loads, image.LoadFromFile(c.file, c.format) != FALSE) << c.file << " " << c.format;
        EXPECT_EQ(c.loads, image.IsValid() != FALSE) << c.file;
        EXPECT_EQ(c.alpha, image.IsAlphaImage() != FALSE) << c.file << " " << c.format;
        // There is nothing to draw after a failed load, so only the zero width is checked.
        if (!c.loads) {
            EXPECT_EQ(0, image.GetWidth());
            continue;
        }
        EXPECT_EQ(8, image.GetWidth()) << c.file;
        EXPECT_EQ(8, image.GetHeight()) << c.file;
        EXPECT_EQ(CSize(8, 8), image.GetExtent()) << c.file;
        // Left red, right green, whatever the decoder (JPEG only roughly).
        const COLORREF left = DrawnPixel(image, 1, 5), right = DrawnPixel(image, 6, 5);
        EXPECT_GT(GetRValue(left), 200) << c.file;
        EXPECT_LT(GetGValue(left), 60) << c.file;
        EXPECT_GT(GetGValue(right), 200) << c.file;
        EXPECT_LT(GetRValue(right), 60) << c.file;
    }
    ZDST_Image image;
    // A null name is refused instead of being passed on to a decoder.
    EXPECT_FALSE(image.LoadFromFile(nullptr, BMPFMT_AUTO));
}

TEST_F(ImageLoadTest, MemoryByFormat) {
    std::vector<BYTE> png = EncodePng(Sample(true));
    // A packed DIB starts directly with the info header. The BMP file below has a file header in
    // front of it, which the memory loader does not accept.
    std::vector<BYTE> dib = EncodePackedDib(Sample(true));
    std::vector<BYTE> bmpFile = EncodeBmp(Sample(false), 32);
    // The PNG signature takes 8 bytes, so this is the whole signature plus one byte.
    std::vector<BYTE> shortPng(png.begin(), png.begin() + 9);
    // Signature and header chunk take 8 + 25 = 33 bytes, so the size of the picture is there but
    // its pixels are not.
    std::vector<BYTE> brokenPng(png.begin(), png.begin() + 40);
    struct Case {
        const char* name;
        std::vector<BYTE>* data;
        BitmapFormat format;
        bool loads, alpha;
    } cases[] = {
        {"png", &png, BMPFMT_AUTO, true, true},
        {"png as png", &png, BMPFMT_PNG, true, true},
        {"packed dib", &dib, BMPFMT_AUTO, true, true},
        {"packed dib as bmp", &dib, BMPFMT_BMP, true, true},
        {"packed dib as png", &dib, BMPFMT_PNG, true, true},  // the PNG load fails: packed DIB
        {"bmp file with its header", &bmpFile, BMPFMT_AUTO, false, false},
        {"png as ole", &png, BMPFMT_OLE, false, false},
        {"9 bytes of png", &shortPng, BMPFMT_AUTO, false, false},
        {"broken png", &brokenPng, BMPFMT_AUTO, false, false},
    };
    for (const Case& c : cases) {
        ZDST_Image image;
        // Asking for OLE does not fall back to the PNG decoder, while asking for PNG does fall
        // back to a packed DIB.
        EXPECT_EQ(c.loads, image.LoadFromMemory(c.data->data(), (DWORD)c.data->size(), c.format) != FALSE) << c.name;
        EXPECT_EQ(c.alpha, image.IsAlphaImage() != FALSE) << c.name;
        if (c.loads) {
            // PNG and DIB lose nothing, so the green half must match exactly.
            EXPECT_EQ(RGB(0, 255, 0), DrawnPixel(image, 6, 6)) << c.name;
        }
    }
    ZDST_Image image;
    // A null pointer with a size and a valid pointer with size 0 are both refused.
    EXPECT_FALSE(image.LoadFromMemory(nullptr, 10, BMPFMT_AUTO));
    EXPECT_FALSE(image.LoadFromMemory(png.data(), 0, BMPFMT_AUTO));
}

TEST_F(ImageLoadTest, ResourcesByFormat) {
    std::vector<BYTE> png = EncodePng(Sample(true));
    std::vector<BYTE> dib32 = EncodePackedDib(Sample(true));
    std::vector<BYTE> bmp24 = EncodeBmp(Sample(false), 24);
    // Bitmap resources are stored without the 14-byte file header, so it is cut off here.
    std::vector<BYTE> dib24(bmp24.begin() + 14, bmp24.end());
    // Twelve bytes are longer than a PNG signature, so it is the contents that rule this out and
    // not the length.
    std::vector<BYTE> notPng = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // PLAIN exists under two resource types. A loader that stopped at the failing PNG entry would
    // never reach the bitmap.
    ResourceModule module(L"pictures.dll", {
                                               {L"PNG", L"STRIP", png},
                                               {RT_BITMAP, L"ALPHA", dib32},
                                               {RT_BITMAP, L"PLAIN", dib24},
                                               {L"PNG", L"PLAIN", notPng},  // not a PNG: the bitmap is taken
                                           });
    ASSERT_NE(nullptr, module.handle());
    const HINSTANCE h = module.handle();
    struct Case {
        const wchar_t* name;
        BitmapFormat format;
        bool loads, alpha;
    } cases[] = {
        {L"STRIP", BMPFMT_AUTO, true, true},  {L"STRIP", BMPFMT_PNG, true, true},
        {L"ALPHA", BMPFMT_AUTO, true, true},  {L"ALPHA", BMPFMT_BMP, true, true},
        {L"PLAIN", BMPFMT_AUTO, true, false}, {L"PLAIN", BMPFMT_PNG, true, false},
        {L"STRIP", BMPFMT_OLE, false, false}, {L"NONE", BMPFMT_AUTO, false, false},
    };
    for (const Case& c : cases) {
        ZDST_Image image;
        // STRIP exists only as a PNG resource and OLE does not fall back to it, so that row must
        // fail just as the unknown name does.
        EXPECT_EQ(c.loads, image.LoadFromResource(h, c.name, c.format) != FALSE) << c.name << " " << c.format;
        EXPECT_EQ(c.alpha, image.IsAlphaImage() != FALSE) << c.name << " " << c.format;
        if (c.loads) {
            EXPECT_EQ(RGB(255, 0, 0), DrawnPixel(image, 1, 6)) << c.name;
        }
    }
    EXPECT_TRUE(ZDST_Image::IsPngBitmapResource(h, L"STRIP"));
    // A resource of type PNG with this name does exist, so the answer has to come from its bytes.
    EXPECT_FALSE(ZDST_Image::IsPngBitmapResource(h, L"PLAIN"));
    EXPECT_TRUE(ZDST_Image::IsAlphaBitmapResource(h, L"ALPHA"));
    EXPECT_FALSE(ZDST_Image::IsAlphaBitmapResource(h, L"PLAIN"));
    // The returned bitmap belongs to the caller, who deletes it.
    HBITMAP alpha = ZDST_Image::LoadAlphaBitmap(h, L"ALPHA");
    EXPECT_NE(nullptr, alpha);
    ::DeleteObject(alpha);
    EXPECT_EQ(nullptr, ZDST_Image::LoadAlphaBitmap(h, L"PLAIN"));  // 24 bits

    ZDST_Image image;
    EXPECT_FALSE(image.LoadFromResource(nullptr, L"STRIP", BMPFMT_AUTO));
    // The library's own 24-bit bitmap.
    EXPECT_TRUE(image.LoadFromResource(::GetModuleHandleW(L"ZDControls.dll"), MAKEINTRESOURCEW(2004), BMPFMT_AUTO));
    EXPECT_EQ(64, image.GetWidth());
    EXPECT_EQ(16, image.GetHeight());
    EXPECT_FALSE(image.IsAlphaImage());
}

TEST_F(ImageLoadTest, ProbesAndPackedDibs) {
    EXPECT_TRUE(ZDST_Image::IsPngBitmapFile(L"alpha.png"));
    // The probe goes by how the file starts, so the cut-off file counts as a PNG here although
    // loading it fails.
    EXPECT_TRUE(ZDST_Image::IsPngBitmapFile(L"fake.png"));
    EXPECT_FALSE(ZDST_Image::IsPngBitmapFile(L"plain.bmp"));
    EXPECT_FALSE(ZDST_Image::IsPngBitmapFile(L"missing.png"));
    EXPECT_TRUE(ZDST_Image::IsAlphaBitmapFile(L"alpha.bmp"));
    EXPECT_FALSE(ZDST_Image::IsAlphaBitmapFile(L"plain.bmp"));
    EXPECT_FALSE(ZDST_Image::IsAlphaBitmapFile(L"missing.bmp"));

    std::vector<BYTE> dib = EncodePackedDib(Sample(true));
    EXPECT_TRUE(ZDST_Image::IsAlphaBitmapMemory(dib.data(), (DWORD)dib.size()));
    // The size alone must not lead to a read through the null pointer.
    EXPECT_FALSE(ZDST_Image::IsAlphaBitmapMemory(nullptr, 100));
    EXPECT_FALSE(ZDST_Image::IsPngBitmapMemory(dib.data(), (DWORD)dib.size()));
    // The pixels must all be there: 8 x 8 x 4 bytes after the header.
    EXPECT_EQ(nullptr, ZDST_Image::ConvertToBitmap(dib.data(), 40 + 255));
    HBITMAP converted = ZDST_Image::ConvertToBitmap(dib.data(), 40 + 256);
    ASSERT_NE(nullptr, converted);

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    BITMAPINFO* info = nullptr;
    void* bits = nullptr;
    UINT size = 0;
    // On success the header and the pixels come back in two separate blocks, which the caller
    // releases with free.
    ASSERT_TRUE(ZDST_Image::GetBitmapBits(dc, converted, info, bits, size));
    EXPECT_EQ(256u, size);
    EXPECT_EQ(8, info->bmiHeader.biWidth);
    // The top row of the picture is row 7 in memory, so the corner's alpha is at byte (7 * 8 + 0)
    // * 4 + 3 = 227.
    EXPECT_EQ(0, static_cast<BYTE*>(bits)[(7 * 8 + 0) * 4 + 3]);  // the clear corner, bottom-up
    free(info);
    free(bits);
    ::DeleteObject(converted);
    // Loading as a DIB section keeps the file's 24 bits. A screen-compatible bitmap could have 32
    // and would not test the refusal.
    HBITMAP plain = (HBITMAP)::LoadImageW(nullptr, L"plain.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    EXPECT_FALSE(ZDST_Image::GetBitmapBits(dc, plain, info, bits, size));  // 24 bits
    ::DeleteObject(plain);
}

// Writes the little-endian 32-bit value at offset.
void Put32(std::vector<BYTE>& bytes, size_t offset, DWORD value) {
    // The lowest byte goes first: 0x7FFFFF00 is written as 00 FF FF 7F.
    for (int i = 0; i < 4; ++i) bytes[offset + i] = BYTE(value >> (8 * i));
}

// BMP files whose headers would make the system loaders read far outside the file
// are refused before any of them sees (and faults on) the file, whatever the format;
// sound ones, the narrowest row padding included, still load.
TEST_F(ImageLoadTest, MalformedBmpHeadersAreRefused) {
    const std::vector<BYTE> good = EncodeBmp(Picture(2, 2, kRed), 32);
    // Each copy gets a single defect, so a refusal can be traced to one check.
    std::vector<BYTE> farOffset = good, hugeHeader = good, shortPixels = good;
    Put32(farOffset, 10, 0x7FFFFF00);  // pixel offset
    // The low byte 0x28 is the usual 40, so a check that looked only at that byte would let this
    // header pass.
    Put32(hugeHeader, 14, 0xFFFFFF28);  // info header size
    // A single missing byte is enough: the last row would be read past the end of the file.
    shortPixels.resize(shortPixels.size() - 1);
    ASSERT_TRUE(WriteFile(L"far_offset.bmp", farOffset));
    ASSERT_TRUE(WriteFile(L"huge_header.bmp", hugeHeader));
    ASSERT_TRUE(WriteFile(L"short_pixels.bmp", shortPixels));
    // A size check that forgot the padding would expect 18 bytes instead of 24, and one that
    // padded wrongly could refuse this sound file.
    Picture narrow(3, 2, kRed);  // 9 bytes of pixels padded to 12 a row
    ASSERT_TRUE(WriteFile(L"narrow.bmp", EncodeBmp(narrow, 24)));
    struct Case {
        const wchar_t* file;
        bool loads;
    } cases[] = {
        {L"far_offset.bmp", false}, {L"huge_header.bmp", false}, {L"short_pixels.bmp", false},
        {L"narrow.bmp", true},      {L"plain.bmp", true},
    };
    for (const Case& c : cases) {
        // The sound files load under each of these formats, so a refusal cannot be put down to the
        // format asked for.
        for (BitmapFormat format : {BMPFMT_AUTO, BMPFMT_BMP, BMPFMT_PNG, BMPFMT_OLE}) {
            ZDST_Image image;
            AccessViolationCount faults;
            EXPECT_EQ(c.loads, image.LoadFromFile(c.file, format) != FALSE) << c.file << " " << format;
            // A fault caught inside a loader could still end as an ordinary failed load, so the
            // count is checked besides the result.
            EXPECT_EQ(0, faults.Seen()) << c.file << " " << format;
            EXPECT_EQ(c.loads, image.IsValid() != FALSE) << c.file << " " << format;
        }
    }
}

TEST_F(ImageLoadTest, AFailedLoadLeavesTheImageEmpty) {
    ZDST_Image image;
    ASSERT_TRUE(image.LoadFromFile(L"alpha.png", BMPFMT_AUTO));
    // The image already holds a picture here. A failed load must drop it, including its alpha flag
    // and size, rather than keep the old one.
    EXPECT_FALSE(image.LoadFromFile(L"fake.png", BMPFMT_AUTO));
    EXPECT_FALSE(image.IsValid());
    EXPECT_FALSE(image.IsAlphaImage());
    EXPECT_EQ(0, image.GetWidth());
    EXPECT_EQ(CSize(0, 0), image.GetExtent());

    ASSERT_TRUE(image.Create(5, 3, nullptr));
    EXPECT_TRUE(image.IsAlphaImage());
    EXPECT_EQ(CSize(5, 3), image.GetExtent());
    // Create makes an alpha image without setting this pointer.
    EXPECT_EQ(nullptr, image.m_pBits);
    // Starting from 1 shows that the read really writes the 0 of the blank picture. The point (4,
    // 2) is the last valid one of 5 x 3.
    DWORD pixel = 1;
    EXPECT_TRUE(image.GetBitmapPixel(CPoint(4, 2), pixel));
    EXPECT_EQ(0u, pixel);
    // Destroying brings back the empty state that the failed load left above.
    image.DestroyImage();
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(nullptr, image.GetBitmap());
    EXPECT_EQ(0, image.GetHeight());
}

}  // namespace
