// ZDST_GIFImage: the block walker over files the tests write block by block, the
// frames the OLE picture loader decodes, and the three loaders.
#include <gtest/gtest.h>

#include <windows.h>
#include <propidl.h>

#include <gdiplus.h>

#include <memory>

#include "gif_writer.h"
#include "media_fixture.h"
#include "resource_module.h"
#include "skin/ZDST_GIFImage.h"

namespace {

const Rgba kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255}, kBlue = {0, 0, 255, 255}, kWhite = {255, 255, 255, 255};
// The position in this table is the colour index the frames use, so SolidGifImage(..., 2) is a
// blue frame and index 3 is white unless a frame declares it transparent.
const std::vector<Rgba> kTable = {kRed, kGreen, kBlue, kWhite};
const COLORREF kCanvas = RGB(255, 0, 255);

// The bytes placed right before an inaccessible page, so any read past them faults.
class GuardedBytes {
public:
    explicit GuardedBytes(const std::vector<BYTE>& bytes) {
        const size_t page = 4096;
        // Rounds the data up to whole pages and adds one more for the barrier. For 100 bytes that
        // is 4096 + 4096 = 8192, and the data starts at offset 8192 - 4096 - 100 = 3996, so its
        // last byte sits at 4095, right against the barrier page. The slack is in front of the
        // data, so a read before its start is not caught.
        m_size = (bytes.size() + page - 1) / page * page + page;
        m_base = static_cast<BYTE*>(::VirtualAlloc(nullptr, m_size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        ::VirtualProtect(m_base + m_size - page, page, PAGE_NOACCESS, &old);
        m_data = m_base + m_size - page - bytes.size();
        memcpy(m_data, bytes.data(), bytes.size());
    }
    // MEM_RELEASE takes the base of the reservation and a size of 0, which is why m_base is kept
    // beside m_data.
    ~GuardedBytes() { ::VirtualFree(m_base, 0, MEM_RELEASE); }
    BYTE* data() const { return m_data; }

private:
    BYTE* m_base;
    BYTE* m_data;
    size_t m_size;
};

// The guarded copy is unmapped when this returns, so whatever a test reads from the image later
// has to come from the image's own storage, not from the buffer it was loaded from.
bool Load(ZDST_GIFImage& image, const std::vector<BYTE>& bytes) {
    GuardedBytes guarded(bytes);
    return image.LoadFromMemroy(guarded.data(), (long)bytes.size());
}

// A frame drawn over a magenta canvas of w x h; pixels read back from a DIB.
class Canvas {
public:
    Canvas(int w, int h) : m_w(w) {
        BITMAPINFO bi = {};
        // The negative height makes the DIB top-down, so row 0 comes first in memory. At 32 bits
        // per pixel a row is exactly w DWORDs with no padding; at() relies on both.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        m_dc = ::CreateCompatibleDC(nullptr);
        m_bitmap = ::CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, (void**)&m_bits, nullptr, 0);
        m_old = ::SelectObject(m_dc, m_bitmap);
        RECT all = {0, 0, w, h};
        HBRUSH brush = ::CreateSolidBrush(kCanvas);
        ::FillRect(m_dc, &all, brush);
        ::DeleteObject(brush);
    }
    // The bitmap has to be selected out before it is deleted, since GDI does not delete a bitmap
    // that is still selected into a DC.
    ~Canvas() {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    CDC* dc() { return CDC::FromHandle(m_dc); }
    // Coordinates are not checked, so callers must stay inside the w x h they constructed. GDI may
    // batch its drawing, hence the flush before the bits are read directly.
    COLORREF at(int x, int y) {
        ::GdiFlush();
        const DWORD p = m_bits[(size_t)y * m_w + x];
        // A DIB pixel holds red in bits 16 to 23 and blue in the low byte, while a COLORREF has
        // them the other way round: the pixel 0x000000FF is blue and becomes RGB(0, 0, 255).
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }

private:
    int m_w;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    DWORD* m_bits = nullptr;
};

class GifImageTest : public ::testing::Test {
protected:
    // COM must be initialised on the thread before the OLE picture loader is used. Once for the
    // suite is enough, and the matching CoUninitialize follows the last test.
    static void SetUpTestSuite() { ::CoInitialize(nullptr); }
    static void TearDownTestSuite() { ::CoUninitialize(); }
};

// Takes the bytes by value, so a file such as twoFrames can be cut several ways. The count dropped
// must not exceed the size, or the unsigned subtraction wraps.
std::vector<BYTE> Cut(std::vector<BYTE> bytes, size_t dropped) {
    bytes.resize(bytes.size() - dropped);
    return bytes;
}

TEST_F(GifImageTest, WalksTheBlocksOfWellAndBadlyFormedFiles) {
    const GifImage a = SolidGifImage(0, 0, 4, 4, 1), b = SolidGifImage(0, 0, 4, 4, 2);
    const std::vector<BYTE> twoFrames = GifWriter("89a", 4, 4, kTable).Frame(a, 10, 0).Frame(b, 20, 0).Bytes();
    // The offset at which the second frame's control extension starts. The descriptor case keeps
    // firstFrameEnd + 8 + 5 bytes: the 8-byte control extension and the first 5 of the 10 bytes of
    // the image descriptor.
    const size_t firstFrameEnd = GifWriter("89a", 4, 4, kTable).Frame(a, 10, 0).Bytes().size();
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        // What the load returns, which is separate from whether frames were kept: a control
        // followed by the trailer fails with one frame, and a trailer straight after the table
        // succeeds with none.
        bool loaded;
        // The length of delays is also the expected frame count. A frame without a control
        // extension is expected to report a delay of 65535 and disposal 0.
        std::vector<int> delays, disposals;
    } cases[] = {
        {"one 89a frame", GifWriter("89a", 4, 4, kTable).Frame(a, 20, 1).Trailer().Bytes(), true, {20}, {1}},
        {"87a frames have no control", GifWriter("87a", 4, 4, kTable).Image(a).Image(b).Trailer().Bytes(), true,
         {65535, 65535}, {0, 0}},
        {"foreign version", GifWriter("90a", 4, 4, kTable).Frame(a, 20, 0).Trailer().Bytes(), false, {}, {}},
        {"not a GIF", {'P', 'N', 'G', 'x', 'y', 'z', 0, 0}, false, {}, {}},
        {"too short", {'G', 'I', 'F', '8'}, false, {}, {}},
        {"header without its screen", {'G', 'I', 'F', '8', '9', 'a', 4, 0}, false, {}, {}},
        {"trailer after the table", GifWriter("89a", 4, 4, kTable).Trailer().Bytes(), true, {}, {}},
        {"no global table", GifWriter("89a", 4, 4).Image([&] { GifImage l = a; l.localTable = kTable; return l; }())
                                .Trailer().Bytes(),
         true, {65535}, {0}},
        {"control then plain text makes no frame",
         GifWriter("89a", 4, 4, kTable).Control(30, 2).PlainText("hi").Image(a).Trailer().Bytes(), true, {65535}, {0}},
        {"control then trailer keeps the frames before",
         GifWriter("89a", 4, 4, kTable).Frame(a, 10, 0).Control(30, 0).Trailer().Bytes(), false, {10}, {}},
        {"comment and application blocks",
         GifWriter("89a", 4, 4, kTable).Application().Comment("before").Frame(a, 10, 0).Control(20, 3).Comment("inside")
             .Application().Image(b).Comment("after").Trailer().Bytes(),
         true, {10, 20}, {0, 3}},
        {"no trailer", twoFrames, true, {10, 20}, {0, 0}},
        {"image sub-blocks cut short", Cut(twoFrames, 3), true, {10}, {0}},
        {"image descriptor cut short", Cut(twoFrames, twoFrames.size() - (firstFrameEnd + 8 + 5)), true, {10}, {0}},
        {"comment cut short after a control",
         Cut(GifWriter("89a", 4, 4, kTable).Frame(a, 10, 0).Control(20, 0).Comment("long comment").Bytes(), 4), false,
         {10}, {}},
        {"control cut short", Cut(GifWriter("89a", 4, 4, kTable).Frame(a, 10, 0).Control(20, 0).Bytes(), 3), false,
         {10}, {}},
        {"unknown extension ends the walk",
         [&] {
             std::vector<BYTE> bytes = GifWriter("89a", 4, 4, kTable).Frame(a, 10, 0).Bytes();
             // An extension introducer, a label the walker is not expected to know, and an empty
             // sub-block list. The load still succeeds and keeps the frame before it.
             bytes.insert(bytes.end(), {0x21, 0x77, 0});
             return bytes;
         }(),
         true, {10}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZDST_GIFImage image;
        EXPECT_EQ(c.loaded, Load(image, c.bytes));
        // Fatal, because the loop below dereferences the current frame for every expected delay. A
        // wrong count therefore ends the whole test, not just this case.
        ASSERT_EQ((INT_PTR)c.delays.size(), image.GetFrameCount());
        EXPECT_EQ(c.delays.empty(), image.IsNull());
        for (size_t i = 0; i < c.delays.size(); ++i) {
            image.SetFrameIndex((INT_PTR)i);
            EXPECT_EQ(c.delays[i], image.GetCurrentFrame()->nDelay);
            // The cases whose load fails after a good frame list a delay but no disposal, so only
            // their delay is compared.
            if (i < c.disposals.size()) {
                EXPECT_EQ(c.disposals[i], image.GetCurrentFrame()->nDisposal);
            }
        }
    }
}

TEST_F(GifImageTest, FramesKeepTheirRectanglesAndDrawTheirColours) {
    GifImage corner = SolidGifImage(2, 1, 3, 2, 2);
    corner.indices[0] = 3;  // transparent: the canvas stays
    GifImage large = SolidGifImage(0, 0, 40, 20, 0);  // more than 250 pixels: clear codes inside
    // The indices run row by row, 40 to a row, so this turns columns 20 to 39 green and leaves 0
    // to 19 red. A decoder that loses its place at a clear code would shift that edge.
    for (int x = 20; x < 40; ++x)
        for (int y = 0; y < 20; ++y) large.indices[(size_t)y * 40 + x] = 1;
    ZDST_GIFImage image;
    ASSERT_TRUE(Load(image, GifWriter("89a", 40, 20, kTable, 2).Frame(large, 5, 0).Frame(corner, 5, 1, 3).Trailer().Bytes()));
    EXPECT_EQ(40, image.GetWidth());
    EXPECT_EQ(20, image.GetHeight());

    image.SetFrameIndex(1);
    const tagGIFFrameInfo* frame = image.GetCurrentFrame();
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(2, frame->wLeft);
    EXPECT_EQ(1, frame->wTop);
    EXPECT_EQ(3, frame->wWidth);
    EXPECT_EQ(2, frame->wHeight);
    // One past the last of the two frames. The index was 1 before, so reading 0 shows that an
    // index out of range goes back to the start instead of being ignored.
    image.SetFrameIndex(2);
    EXPECT_EQ(0, image.GetCurrentIndex());
    image.SetFrameIndex(-1);
    EXPECT_EQ(0, image.GetCurrentIndex());

    Canvas canvas(40, 20);
    image.DrawImageFrame(canvas.dc(), 0, 0);  // frame 0, then the index moves on
    EXPECT_EQ(1, image.GetCurrentIndex());
    EXPECT_EQ(RGB(255, 0, 0), canvas.at(0, 0));
    EXPECT_EQ(RGB(255, 0, 0), canvas.at(19, 19));
    EXPECT_EQ(RGB(0, 255, 0), canvas.at(20, 0));
    EXPECT_EQ(RGB(0, 255, 0), canvas.at(39, 19));

    Canvas small(10, 10);
    image.DrawImageFrame(small.dc(), 1, 1);  // frame 1 at (1 + 2, 1 + 1), then back to 0
    EXPECT_EQ(0, image.GetCurrentIndex());
    // Frame 1 covers columns 3 to 5 and rows 2 to 3 here. The pixels at (6, 3) and (2, 2) lie just
    // outside it, and both must keep the magenta.
    EXPECT_EQ(kCanvas, small.at(3, 2));  // transparent pixel
    EXPECT_EQ(RGB(0, 0, 255), small.at(4, 2));
    EXPECT_EQ(RGB(0, 0, 255), small.at(5, 3));
    EXPECT_EQ(kCanvas, small.at(6, 3));
    EXPECT_EQ(kCanvas, small.at(2, 2));
    image.DrawImageFrame(small.dc(), 0, 0, 5);  // outside the frames: nothing
}

TEST_F(GifImageTest, LocalTablesAndInterlacedRows) {
    GifImage rows = SolidGifImage(0, 0, 2, 8, 0);
    // Rows are given in display order and cycle through the four colours. Interlacing stores eight
    // rows as 0, 4, 2, 6, 1, 3, 5, 7, so a decoder that ignored the flag would put row 4's colour
    // 0 in row 1, where colour 1 is expected.
    for (int y = 0; y < 8; ++y) rows.indices[(size_t)y * 2] = rows.indices[(size_t)y * 2 + 1] = (BYTE)(y % 4);
    rows.interlace = true;
    // None of these colours is in the global table, so a frame drawn with the wrong table fails on
    // every row.
    rows.localTable = {{10, 20, 30, 255}, {200, 100, 0, 255}, {0, 128, 128, 255}, {90, 90, 90, 255}};
    ZDST_GIFImage image;
    ASSERT_TRUE(Load(image, GifWriter("89a", 2, 8, kTable).Frame(rows, 10, 0).Trailer().Bytes()));
    Canvas canvas(2, 8);
    image.DrawImageFrame(canvas.dc(), 0, 0, 0);
    for (int y = 0; y < 8; ++y) {
        const Rgba c = rows.localTable[y % 4];
        EXPECT_EQ(RGB(c.r, c.g, c.b), canvas.at(1, y)) << "row " << y;
    }
}

TEST_F(GifImageTest, LoadsFromFilesAndResources) {
    const std::vector<BYTE> bytes =
        GifWriter("89a", 4, 4, kTable).Frame(SolidGifImage(0, 0, 4, 4, 1), 10, 0).Frame(SolidGifImage(0, 0, 4, 4, 2), 10, 2)
            .Trailer().Bytes();
    ASSERT_TRUE(WriteFile(L"two_frames.gif", bytes));
    ZDST_GIFImage image;
    EXPECT_TRUE(image.LoadFromFile(L"two_frames.gif"));
    EXPECT_EQ(2, image.GetFrameCount());
    EXPECT_FALSE(image.LoadFromFile(L"missing.gif"));
    EXPECT_TRUE(image.IsNull());  // a load releases first
    EXPECT_FALSE(image.LoadFromFile(nullptr));

    ResourceModule module(L"gif_resources.dll", {{L"GIF", L"SPINNER", bytes}});
    ASSERT_NE(nullptr, module.handle());
    const HINSTANCE previous = AfxGetResourceHandle();
    // LoadFromResource takes no module, so the DLL with the resource is made the MFC resource
    // module for these calls. The checks up to the restore are EXPECTs, which carry on after a
    // failure, so a failed one does not leave the handle switched for later tests.
    AfxSetResourceHandle(module.handle());
    EXPECT_TRUE(image.LoadFromResource(L"SPINNER", L"GIF"));
    EXPECT_EQ(2, image.GetFrameCount());
    EXPECT_FALSE(image.LoadFromResource(L"OTHER", L"GIF"));
    EXPECT_FALSE(image.LoadFromResource(nullptr, L"GIF"));
    AfxSetResourceHandle(previous);
}

// The frame count and delays of an FFmpeg-encoded animation, as GDI+ reads them.
TEST_F(GifImageTest, AgreesWithGdiPlusOnAnFfmpegAnimation) {
    testmedia::ClipRecipe recipe;
    recipe.video_codec = "gif";
    recipe.width = 16;
    recipe.height = 16;
    recipe.fps = 10;
    recipe.frames = 4;
    std::string error;
    ASSERT_TRUE(testmedia::WriteClip("ffmpeg.gif", recipe, &error)) << error;

    ZDST_GIFImage image;
    ASSERT_TRUE(image.LoadFromFile(L"ffmpeg.gif"));

    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&token, &input, nullptr));
    {
        // Lives in an inner block because GDI+ objects must be destroyed before GdiplusShutdown.
        Gdiplus::Image reference(L"ffmpeg.gif");
        const UINT count = reference.GetFrameCount(&Gdiplus::FrameDimensionTime);
        EXPECT_EQ((INT_PTR)count, image.GetFrameCount());
        const UINT size = reference.GetPropertyItemSize(PropertyTagFrameDelay);
        ASSERT_GT(size, 0u);
        // The size covers the PropertyItem and the data behind it, not just the struct. The item's
        // value pointer leads into this same buffer, so the buffer must outlive the reads of
        // delays.
        std::unique_ptr<BYTE[]> buffer(new BYTE[size]);
        Gdiplus::PropertyItem* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.get());
        ASSERT_EQ(Gdiplus::Ok, reference.GetPropertyItem(PropertyTagFrameDelay, size, item));
        const LONG* delays = static_cast<const LONG*>(item->value);
        // Bounded by both counts, since the count check above does not stop the test when they
        // differ. Both sides give delays in hundredths of a second, so they compare without
        // conversion.
        for (UINT i = 0; i < count && i < (UINT)image.GetFrameCount(); ++i) {
            image.SetFrameIndex((INT_PTR)i);
            EXPECT_EQ(delays[i], image.GetCurrentFrame()->nDelay) << "frame " << i;
        }
    }
    Gdiplus::GdiplusShutdown(token);
}

}  // namespace
