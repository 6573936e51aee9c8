// ZDST_BitmapPng: every kind of PNG decodes into a 32-bit top-down B, G, R, A
// section; broken data fails cleanly; and the zlib exports.
#include <gtest/gtest.h>

#include <windows.h>

#include <psapi.h>
#include <zlib.h>

#include <cstdint>

#include "picture_files.h"
#include "png_fixtures.h"
#include "skin/ZDST_BitmapPng.h"
#include "skin/ZLibExports.h"

namespace {

// 3 x 2: opaque colours, a half-transparent one and a fully transparent one.
Picture Sample() {
    Picture p(3, 2);
    p.at(0, 0) = {255, 0, 0, 255};
    p.at(1, 0) = {0, 255, 0, 255};
    p.at(2, 0) = {0, 0, 255, 255};
    p.at(0, 1) = {10, 20, 30, 128};
    p.at(1, 1) = {200, 100, 50, 0};
    p.at(2, 1) = {255, 255, 255, 255};
    return p;
}

struct Section {
    int width = 0, height = 0, bits = 0;
    const BYTE* pixels = nullptr;
    // B, G, R, A of (x, y) counted from the top.
    const BYTE* at(int x, int y) const { return pixels + ((size_t)y * width + x) * 4; }
};

Section Read(ZDST_BitmapPng& png) {
    DIBSECTION ds = {};
    Section s;
    if (::GetObject(png.GetSafeHandle(), sizeof(ds), &ds) != sizeof(ds)) return s;
    s.width = ds.dsBmih.biWidth;
    s.height = abs(ds.dsBmih.biHeight);
    s.bits = ds.dsBmih.biBitCount;
    s.pixels = static_cast<const BYTE*>(ds.dsBm.bmBits);
    return s;
}

std::vector<BYTE> Bgra(const Section& s, int x, int y) { return std::vector<BYTE>(s.at(x, y), s.at(x, y) + 4); }

TEST(PngDecodeTest, EveryKindBecomesTopDownBgra) {
    const Picture sample = Sample();
    struct Case {
        const char* name;
        PngOptions options;
        BOOL alpha;
        std::vector<BYTE> topLeft, bottomLeft, bottomMiddle;
    } cases[] = {
        {"rgba", {PngKind::Rgba}, TRUE, {0, 0, 255, 255}, {30, 20, 10, 128}, {50, 100, 200, 0}},
        {"rgb", {PngKind::Rgb}, FALSE, {0, 0, 255, 0}, {30, 20, 10, 0}, {50, 100, 200, 0}},
        {"rgb 16 bits", {PngKind::Rgb16}, FALSE, {0, 0, 255, 0}, {30, 20, 10, 0}, {50, 100, 200, 0}},
        {"grey", {PngKind::Gray}, FALSE, {255, 255, 255, 0}, {10, 10, 10, 0}, {200, 200, 200, 0}},
        {"palette", {PngKind::Palette}, FALSE, {0, 0, 255, 0}, {30, 20, 10, 0}, {50, 100, 200, 0}},
        {"palette with tRNS", {PngKind::PaletteTrns}, TRUE, {0, 0, 255, 255}, {30, 20, 10, 128}, {50, 100, 200, 0}},
        // Composited over the bKGD colour (white): no alpha left.
        {"rgba with bKGD", {PngKind::Rgba, true, {255, 255, 255, 255}}, FALSE, {0, 0, 255, 0},
         {142, 137, 132, 0}, {255, 255, 255, 0}},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> data = EncodePng(sample, c.options);
        ASSERT_FALSE(data.empty()) << c.name;
        ZDST_BitmapPng png;
        ASSERT_TRUE(png.LoadFromMemory(data.data(), (DWORD)data.size())) << c.name;
        EXPECT_EQ(c.alpha, png.IsAlpha()) << c.name;
        const Section s = Read(png);
        ASSERT_NE(nullptr, s.pixels) << c.name;
        EXPECT_EQ(3, s.width) << c.name;
        EXPECT_EQ(2, s.height) << c.name;  // rows top-down: at() reads row 0 first
        EXPECT_EQ(32, s.bits) << c.name;
        EXPECT_EQ(c.topLeft, Bgra(s, 0, 0)) << c.name;
        if (c.options.background) {
            // The blend rounds by the library's own rules: close is enough.
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(c.bottomLeft[i], Bgra(s, 0, 1)[i], 2) << c.name;
        } else {
            EXPECT_EQ(c.bottomLeft, Bgra(s, 0, 1)) << c.name;
        }
        EXPECT_EQ(c.bottomMiddle, Bgra(s, 1, 1)) << c.name;
    }
}

TEST(PngDecodeTest, FilesResourcesAndOpenFiles) {
    const std::vector<BYTE> data = EncodePng(Sample());
    ASSERT_TRUE(WriteFile(L"sample.png", data));
    ZDST_BitmapPng png;
    EXPECT_TRUE(png.LoadFromFile(L"sample.png"));
    EXPECT_TRUE(png.IsAlpha());
    EXPECT_FALSE(png.LoadFromFile(L"missing.png"));
    EXPECT_EQ(nullptr, png.GetSafeHandle());
    EXPECT_FALSE(png.LoadFromFile((LPCWSTR) nullptr));

    CFile file;
    ASSERT_TRUE(file.Open(L"sample.png", CFile::modeRead));
    EXPECT_TRUE(png.LoadFromFile(&file));
    EXPECT_EQ(3, Read(png).width);
    file.Close();

    EXPECT_FALSE(png.LoadFromResource(::GetModuleHandleW(nullptr), nullptr));
}

TEST(PngDecodeTest, BrokenDataFailsAndLeavesNoBitmap) {
    std::vector<BYTE> good = EncodePng(Sample());
    std::vector<BYTE> wrongSignature = good;
    wrongSignature[1] = 'Q';
    std::vector<BYTE> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<BYTE> corrupt = good;
    for (size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5A;  // image data and its CRC
    std::vector<BYTE> headerOnly(good.begin(), good.begin() + 9);
    struct Case {
        const char* name;
        const std::vector<BYTE>* data;
    } cases[] = {
        {"wrong signature", &wrongSignature}, {"truncated", &truncated}, {"corrupt", &corrupt}, {"9 bytes", &headerOnly}};
    for (const Case& c : cases) {
        ZDST_BitmapPng png;
        ASSERT_TRUE(png.LoadFromMemory(good.data(), (DWORD)good.size()));
        std::vector<BYTE> bytes = *c.data;
        EXPECT_FALSE(png.LoadFromMemory(bytes.data(), (DWORD)bytes.size())) << c.name;
        EXPECT_EQ(nullptr, png.GetSafeHandle()) << c.name;  // the earlier picture is gone too
        EXPECT_FALSE(png.IsAlpha()) << c.name;
    }
    ZDST_BitmapPng png;
    EXPECT_FALSE(png.LoadFromMemory(nullptr, 100));
}

using pngfixture::BlankPng;
using pngfixture::Chunk;

// The PNG with the chunk placed right after its header chunk (8 + 25 bytes in).
std::vector<BYTE> WithChunkAfterHeader(std::vector<BYTE> png, const std::vector<BYTE>& chunk) {
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());
    return png;
}

SIZE_T PeakWorkingSet() {
    PROCESS_MEMORY_COUNTERS counters = {sizeof(counters)};
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PeakWorkingSetSize;
}

// A text chunk that claims 2 GB: refused before anything of that size is allocated.
TEST(PngDecodeTest, AChunkClaimingGigabytesIsRefusedWithoutTakingTheMemory) {
    const std::vector<BYTE> good = EncodePng(Sample());
    std::vector<BYTE> claimsTwoGigabytes(good.begin(), good.begin() + 33);  // signature and header chunk
    const std::vector<BYTE> text = Chunk("tEXt", {'a', 'b', 0, 'c'}, 0x7FFFFFFFu);
    claimsTwoGigabytes.insert(claimsTwoGigabytes.end(), text.begin(), text.end() - 4);  // no CRC: the file ends
    ASSERT_EQ(45u, claimsTwoGigabytes.size());
    const SIZE_T peakBefore = PeakWorkingSet();
    ZDST_BitmapPng png;
    EXPECT_FALSE(png.LoadFromMemory(claimsTwoGigabytes.data(), (DWORD)claimsTwoGigabytes.size()));
    ASSERT_TRUE(WriteFile(L"claims_2gb.png", claimsTwoGigabytes));
    EXPECT_FALSE(png.LoadFromFile(L"claims_2gb.png"));
    EXPECT_LT(PeakWorkingSet() - peakBefore, (SIZE_T)64 << 20);

    // An ordinary text chunk still loads.
    const std::vector<BYTE> withText = WithChunkAfterHeader(good, Chunk("tEXt", {'k', 0, 'v'}, 3));
    EXPECT_TRUE(png.LoadFromMemory(const_cast<BYTE*>(withText.data()), (DWORD)withText.size()));
    EXPECT_EQ(3, Read(png).width);
}

// A picture past 4096 x 4096 pixels is refused before its pixels are allocated,
// and texts are not kept: a small file claiming a large picture or holding many
// large texts costs nothing. The limit is on the pixel count, whatever the shape.
TEST(PngDecodeTest, APictureOrTextsPastTheLimitsAreRefusedWithoutTakingTheMemory) {
    const SIZE_T peakBefore = PeakWorkingSet();
    const struct {
        const char* name;
        uint32_t width, height;
    } tooLarge[] = {{"6000 x 6000", 6000, 6000}, {"4097 x 4096", 4097, 4096}, {"16385 x 1024", 16385, 1024}};
    for (const auto& c : tooLarge) {
        const std::vector<BYTE> data = BlankPng(c.width, c.height);
        EXPECT_LT(data.size(), 200000u) << c.name;
        ZDST_BitmapPng png;
        EXPECT_FALSE(png.LoadFromMemory(const_cast<BYTE*>(data.data()), (DWORD)data.size())) << c.name;
        EXPECT_EQ(nullptr, png.GetSafeHandle()) << c.name;
    }
    // 100 texts of nearly 2 MB each, from a file of a few hundred kilobytes.
    const std::vector<BYTE> texts = BlankPng(4, 4, 100, (2 << 20) - 64);
    EXPECT_LT(texts.size(), 1000000u);
    ZDST_BitmapPng withTexts;
    EXPECT_TRUE(withTexts.LoadFromMemory(const_cast<BYTE*>(texts.data()), (DWORD)texts.size()));
    EXPECT_LT(PeakWorkingSet() - peakBefore, (SIZE_T)64 << 20);

    for (const auto& c : {std::make_pair(4096u, 4096u), std::make_pair(16384u, 1024u)}) {
        const std::vector<BYTE> data = BlankPng(c.first, c.second);
        ZDST_BitmapPng png;
        ASSERT_TRUE(png.LoadFromMemory(const_cast<BYTE*>(data.data()), (DWORD)data.size())) << c.first;
        EXPECT_EQ((int)c.first, Read(png).width);
        EXPECT_EQ((int)c.second, Read(png).height);
    }
}

TEST(ZLibExportsTest, RoundTripBoundAndErrors) {
    std::vector<BYTE> source(5000);
    for (size_t i = 0; i < source.size(); ++i) source[i] = (BYTE)(i * 7 % 13);
    std::vector<BYTE> packed(ZLibCompressBound((DWORD)source.size()));
    DWORD packedLength = (DWORD)packed.size();
    ASSERT_EQ(0, ZLibCompress(packed.data(), &packedLength, source.data(), (DWORD)source.size()));
    EXPECT_LT(packedLength, source.size());

    std::vector<BYTE> back(source.size());
    DWORD backLength = (DWORD)back.size();
    ASSERT_EQ(0, ZLibUncompress(back.data(), &backLength, packed.data(), packedLength));
    EXPECT_EQ(source.size(), backLength);
    EXPECT_EQ(source, back);

    DWORD small = 100;
    EXPECT_EQ(-5, ZLibUncompress(back.data(), &small, packed.data(), packedLength));
    std::vector<BYTE> corrupt(packed.begin(), packed.begin() + packedLength);
    corrupt[0] = 0x00;  // not a zlib header
    backLength = (DWORD)back.size();
    EXPECT_EQ(-3, ZLibUncompress(back.data(), &backLength, corrupt.data(), (DWORD)corrupt.size()));
    DWORD tiny = 4;
    EXPECT_EQ(-5, ZLibCompress(packed.data(), &tiny, source.data(), (DWORD)source.size()));

    EXPECT_EQ(11u, ZLibCompressBound(0));
    EXPECT_EQ(100000u + 24 + 6 + 11, ZLibCompressBound(100000));
    EXPECT_EQ(0xFFFFFFFFu + (0xFFFFFFFFu >> 12) + (0xFFFFFFFFu >> 14) + 11u, ZLibCompressBound(0xFFFFFFFFu));
}

}  // namespace
