// Clip import with the real ffmpeg.exe, thumbnails and scaled pictures.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "FFMediaInfoReader.h"
#include "ansi_text.h"
#include "clip_test_support.h"
#include "media_fixture.h"
#include "media_import.h"
#include "test_windows.h"

namespace {

// Runs the clip import end to end: fixture clips are written into the working directory, imported
// into a fresh folder, then probed again to see whether they were copied or transcoded. The
// helpers feed that path, with FreshFolder preparing the target, Clip and WriteClip making the
// source, and Probe and FilesIn examining the result. The argument builders, the transcoder's time
// limit, the thumbnail file and picture scaling are tested on their own. ffmpeg.exe is expected in
// the working directory, where the test main copies it.
CString WorkingFolder() {
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    return CString(folder) + L"\\";
}

std::string Utf8(const CString& text) {
    // Four bytes a UTF-16 unit is more than UTF-8 ever needs, so a path of MAX_PATH units fits
    // with its terminator, which the length of -1 asks for.
    char bytes[4 * MAX_PATH] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
    return bytes;
}

void WriteClip(const CString& path, const testmedia::ClipRecipe& recipe) {
    std::string error;
    ASSERT_TRUE(testmedia::WriteClip(Utf8(path), recipe, &error)) << error;
}

testmedia::ClipRecipe Clip(const char* video, int width, int height, const char* audio, int channels) {
    testmedia::ClipRecipe recipe;
    recipe.video_codec = video;
    recipe.width = width;
    recipe.height = height;
    recipe.frames = 5;
    recipe.audio_codec = audio;
    recipe.channels = channels;
    return recipe;
}

// An empty folder of the working directory (left over by an earlier run otherwise).
CString FreshFolder(const wchar_t* name) {
    const CString folder = WorkingFolder() + name + L"\\";
    RemoveFolderTree(folder.Left(folder.GetLength() - 1));
    MakeDirectories(folder);
    return folder;
}

int FilesIn(const CString& folder) {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(folder + L"*", &found);
    int count = 0;
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return count;
}

struct Probed {
    int width = 0, height = 0, frameRate = 0, channels = 0, sampleRate = 0;
    std::string format;
};

Probed Probe(const CString& path) {
    FFMediaInfoReader reader;
    Probed p;
    // A file that cannot be opened leaves zeros and an empty format, which no successful case
    // expects.
    if (reader.Open(ToThreadAnsi(path)) != 1) return p;
    p.width = reader.GetWidth();
    p.height = reader.GetHeight();
    p.frameRate = reader.GetFrameRate();
    p.channels = reader.GetChannels();
    p.sampleRate = reader.GetSampleRate();
    p.format = reader.GetFormatName();
    return p;
}

}  // namespace

TEST(ClipScaleArgument, FitsTheSideOverTheLimitAndKeepsItEven) {
    // The side over 1920 or 1080 is brought down to it and the other follows, cut to a whole
    // number and raised by one if odd: 2000 x 1006 gives 1006 * 1920 / 2000 = 965.76, so 965, then
    // 966, while 1001 gives 960.96 and stays at the even 960.
    const struct {
        int width, height;
        const wchar_t* argument;
    } cases[] = {
        {1920, 1080, L""},
        {1000, 1000, L""},
        {3840, 2160, L" -vf scale=1920:1080"},
        {2000, 1001, L" -vf scale=1920:960"},
        {2000, 1006, L" -vf scale=1920:966"},
        {1080, 1920, L" -vf scale=608:1080"},
        {1200, 1200, L" -vf scale=1080:1080"},
        {1921, 1080, L" -vf scale=1920:1080"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.argument, ClipScaleArgument(c.width, c.height)) << c.width << " x " << c.height;
}

TEST(QuoteArgument, FollowsTheCommandLineRules) {
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"plain.mp4", L"plain.mp4"},
        {L"", L"\"\""},
        {L"C:\\my clips\\a b.mp4", L"\"C:\\my clips\\a b.mp4\""},
        {L"C:\\my dir\\", L"\"C:\\my dir\\\\\""},
        {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {L"a\\\"b", L"\"a\\\\\\\"b\""},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.out, QuoteArgument(c.in)) << Utf8(c.in);
}

TEST(ImportClip, CopiesAClipTheStudioTakesAsItIs) {
    const CString folder = FreshFolder(L"copied clips");
    WriteClip(L"X.MPG", Clip("mpeg2video", 1920, 1080, "mp2", 2));
    const CString first = ImportClip(L"X.MPG", folder);
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_EQ(folder, first.Left(folder.GetLength()));
    EXPECT_EQ(L".mpg", first.Right(4));
    EXPECT_EQ("mpeg", Probe(first).format);  // copied, not transcoded to MP4
    // A second import within the same second gets its own name.
    const CString second = ImportClip(L"X.MPG", folder);
    ASSERT_FALSE(second.IsEmpty());
    EXPECT_NE(first, second);
    EXPECT_EQ(2, FilesIn(folder));
}

TEST(ImportClip, TranscodesWhatTheStudioCannotTake) {
    const CString folder = FreshFolder(L"imported clips");
    // The names try the command line: blanks, quotes, a leading dash that could be read as an
    // option, and characters beyond ASCII. The first clip is also too wide, so it comes out at
    // 1920 x 966, as in the scale table above.
    const struct {
        const wchar_t* source;
        testmedia::ClipRecipe recipe;
        int width, height;
    } cases[] = {
        {L"wide.mp4", Clip("mpeg4", 2000, 1006, "aac", 2), 1920, 966},
        {L"mono.mpg", Clip("mpeg1video", 320, 240, "mp2", 1), 320, 240},
        {L"with blanks and 'quotes'.mp4", Clip("mpeg4", 320, 240, "aac", 2), 320, 240},
        {L"-leading dash.mp4", Clip("mpeg4", 320, 240, "", 0), 320, 240},
        {L"中文片段.avi", Clip("mpeg4", 320, 240, "aac", 2), 320, 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.source));
        WriteClip(c.source, c.recipe);
        const CString imported = ImportClip(c.source, folder);
        ASSERT_FALSE(imported.IsEmpty());
        const Probed p = Probe(imported);
        EXPECT_EQ(c.width, p.width);
        EXPECT_EQ(c.height, p.height);
        // The output settings are the same whatever the source: 15 frames a second, MP4, and
        // stereo at 22,050 Hz where there is sound.
        EXPECT_EQ(15, p.frameRate);
        EXPECT_EQ("mov,mp4,m4a,3gp,3g2,mj2", p.format);
        if (c.recipe.channels > 0) {
            EXPECT_EQ(2, p.channels);
            EXPECT_EQ(22050, p.sampleRate);
        }
    }
    EXPECT_EQ(int(sizeof cases / sizeof cases[0]), FilesIn(folder));
    // Nothing of the sources was copied into the working folder.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"ffmpeg.log"));
}

// Names the ANSI code page cannot hold: probed through the wide path, then
// copied or transcoded like any other.
TEST(ImportClip, NamesOutsideTheCodePageAreImported) {
    const CString folder = FreshFolder(L"named clips");
    const struct {
        const wchar_t* source;
        testmedia::ClipRecipe recipe;
        const char* format;
    } cases[] = {
        {L"Mañana.mp4", Clip("mpeg4", 320, 240, "aac", 2), "mov,mp4,m4a,3gp,3g2,mj2"},
        {L"노래 연습.mp4", Clip("mpeg4", 320, 240, "aac", 2), "mov,mp4,m4a,3gp,3g2,mj2"},
        {L"🎤 live.mpg", Clip("mpeg2video", 320, 240, "mp2", 2), "mpeg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.source));
        WriteClip(c.source, c.recipe);
        const CString imported = ImportClip(c.source, folder);
        ASSERT_FALSE(imported.IsEmpty());
        // The last clip keeps its mpeg format, so it was copied; for the MP4 sources the format is
        // the same either way.
        EXPECT_EQ(c.format, Probe(imported).format);
        EXPECT_EQ(320, Probe(imported).width);
    }
    EXPECT_EQ(int(sizeof cases / sizeof cases[0]), FilesIn(folder));
}

TEST(ImportClip, WhatCannotBeImportedLeavesNothing) {
    const CString folder = FreshFolder(L"refused clips");
    std::ofstream("notes.mp4") << "not a clip\n";
    EXPECT_TRUE(ImportClip(L"notes.mp4", folder).IsEmpty());
    EXPECT_TRUE(ImportClip(L"missing.mp4", folder).IsEmpty());
    // Probed fine, but the transcoder cannot write where it is told.
    WriteClip(L"fine.mp4", Clip("mpeg4", 320, 240, "", 0));
    EXPECT_TRUE(ImportClip(L"fine.mp4", folder + L"no such folder\\").IsEmpty());
    EXPECT_EQ(0, FilesIn(folder));
}

TEST(RunTranscoder, EndsAProgramThatRunsTooLong) {
    const DWORD start = GetTickCount();
    // anullsrc never ends and -re reads it at playing speed, so only the 1,500 ms limit can stop
    // this run.
    EXPECT_FALSE(RunTranscoder(L"ffmpeg.exe -v error -re -f lavfi -i anullsrc -f null -", 1500));
    // The unsigned subtraction stays right even when the tick count wraps between the two
    // readings.
    EXPECT_LT(GetTickCount() - start, 12000u);
    EXPECT_FALSE(RunTranscoder(L"no-such-program.exe", 1500));
    EXPECT_TRUE(RunTranscoder(L"ffmpeg.exe -v error -f lavfi -i anullsrc -t 0.1 -f null -", 60000));
}

TEST(MakeDirectories, CreatesEveryLevel) {
    const CString deep = WorkingFolder() + L"levels\\one\\two three\\four";
    EXPECT_TRUE(MakeDirectories(deep));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(deep));
    EXPECT_TRUE(MakeDirectories(deep + L"\\"));
}

TEST(MakeClipThumbnail, WritesFrameTenAsTopDownBmp) {
    testmedia::ClipRecipe recipe;
    recipe.frames = 25;
    WriteClip(L"thumb source.mp4", recipe);
    MakeClipThumbnail(L"thumb source.mp4", L"thumb.bmp");
    std::ifstream in("thumb.bmp", std::ios::binary);
    std::vector<unsigned char> bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(size_t(kThumbnailFileSize), bmp.size());
    // BMP fields are little-endian. The top byte reaches the sign bit, so B8 FF FF FF reads as
    // -72.
    auto at32 = [&](int offset) { return int(bmp[offset] | bmp[offset + 1] << 8 | bmp[offset + 2] << 16 | bmp[offset + 3] << 24); };
    EXPECT_EQ('B', bmp[0]);
    EXPECT_EQ('M', bmp[1]);
    // File size: 54 header bytes plus 48 * 72 pixels of 3 bytes, 10,368. A row of 144 bytes is a
    // multiple of 4 and needs no padding.
    EXPECT_EQ(10422, at32(2));
    EXPECT_EQ(54, at32(10));
    EXPECT_EQ(40, at32(14));
    EXPECT_EQ(48, at32(18));
    EXPECT_EQ(-72, at32(22));
    EXPECT_EQ(24, bmp[28]);
    EXPECT_EQ(100, at32(38));
    // Every pixel is grey of frame 10's luma (limited range to full).
    const int grey = bmp[54 + (36 * 48 + 24) * 3];
    const int luma = grey * 219 / 255 + 16;
    EXPECT_EQ(10, cliptest::FrameIndexOfLuma(luma)) << "grey " << grey;

    // No frame: the file is still written, same size.
    std::ofstream("not a clip.mp4") << "text\n";
    MakeClipThumbnail(L"not a clip.mp4", L"empty thumb.bmp");
    std::ifstream empty("empty thumb.bmp", std::ios::binary | std::ios::ate);
    EXPECT_EQ(std::streamoff(kThumbnailFileSize), std::streamoff(empty.tellg()));
}

TEST(ScaledPictureSize, FitsTheBufferKeepingTheAspect) {
    // Width is raised to a multiple of 8 and height is not: 1001 x 500 becomes 1008 x 500. For
    // 1900 x 1200 the height drops to 1080, the width to 1710 and then up to 1712.
    const struct {
        int w, h, width, height;
    } cases[] = {
        {3000, 1000, 1920, 640},  {1000, 3000, 360, 1080},  {1001, 500, 1008, 500},
        {1920, 1080, 1920, 1080}, {3840, 2160, 1920, 1080}, {640, 480, 640, 480},
        // Landscape or square over 1080 high: the buffer would overflow.
        {1500, 1500, 1080, 1080}, {2000, 1500, 1440, 1080}, {1900, 1200, 1710 / 8 * 8 + 8, 1080},
    };
    for (const auto& c : cases) {
        int width = 0, height = 0;
        ScaledPictureSize(c.w, c.h, &width, &height);
        EXPECT_EQ(c.width, width) << c.w << " x " << c.h;
        EXPECT_EQ(c.height, height) << c.w << " x " << c.h;
        EXPECT_LE(size_t(width) * height, size_t(1920) * 1080);
    }
}

TEST(LoadPictureScaled, LoadsASquarePictureWithinTheBuffer) {
    // Unscaled, this picture would take 1500 * 1500 * 4 = 9,000,000 bytes, more than the 8,294,400
    // the buffer is meant for.
    const int side = 1500;
    std::vector<unsigned char> rgb(size_t(side) * side * 3);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            unsigned char* p = &rgb[(size_t(y) * side + x) * 3];
            p[0] = x < side / 2 ? 0 : 255;  // blue on the right
            p[1] = 0;
            p[2] = x < side / 2 ? 255 : 0;  // red on the left
        }
    SaveRgbAsPng(L"square.png", rgb.data(), side, side);

    const size_t limit = size_t(1920) * 1080 * 4;
    // The extra 4,096 bytes are a guard: a write past the limit would change their 0xAB.
    std::vector<unsigned char> buffer(limit + 4096, 0xAB);
    int width = -1, height = -1;
    LoadPictureScaled(L"square.png", buffer.data(), &width, &height);
    ASSERT_EQ(1080, width);
    ASSERT_EQ(1080, height);
    // Rows are packed at four bytes a pixel with blue first, so index 2 is red on the left and
    // index 0 blue on the right.
    auto pixel = [&](int x, int y) { return &buffer[(size_t(y) * width + x) * 4]; };
    EXPECT_EQ(255, pixel(10, 10)[2]);
    EXPECT_EQ(0, pixel(10, 10)[0]);
    EXPECT_EQ(255, pixel(1070, 1070)[0]);
    EXPECT_EQ(0, pixel(1070, 1070)[2]);
    for (size_t i = limit; i < buffer.size(); ++i) ASSERT_EQ(0xAB, buffer[i]) << "overrun at " << i;

    std::ofstream("broken.png") << "not a picture";
    LoadPictureScaled(L"broken.png", buffer.data(), &width, &height);
    // The sizes still hold 1080 from the call before, so the zeros must come from the failed load.
    EXPECT_EQ(0, width);
    EXPECT_EQ(0, height);
}
