/*
 * Takes one picture from a clip and saves it as a 24-bit BMP. The whole file is built in one
 * zeroed buffer: headers first, then the player writes its pixels straight behind them, and the
 * buffer goes to disk in a single write.
 */
#include <cstdio>
#include <vector>

#include "ansi_text.h"
#include "framedeck/DEruzir.h"
#include "media_import.h"

namespace {

// BMP fields are little-endian, so the low byte goes first: 40 becomes 28 00 in hexadecimal.
void Put16(BYTE* at, int value) {
    at[0] = BYTE(value);
    at[1] = BYTE(value >> 8);
}

void Put32(BYTE* at, int value) {
    Put16(at, value);
    Put16(at + 2, value >> 16);
}

}  // namespace

void MakeClipThumbnail(CString mediaPath, CString bmpPath) {
    const int pixelBytes = kThumbnailWidth * kThumbnailHeight * 3;
    std::vector<BYTE> file(size_t(kThumbnailFileSize), 0);
    BYTE* header = file.data();
    header[0] = 'B';
    header[1] = 'M';
    Put32(header + 2, kThumbnailFileSize);
    // Offset of the pixels: 14 bytes of file header plus 40 of info header.
    Put32(header + 10, 54);
    Put32(header + 14, 40);
    Put32(header + 18, kThumbnailWidth);
    Put32(header + 22, -kThumbnailHeight);  // rows top-down
    Put16(header + 26, 1);
    Put16(header + 28, 24);
    Put32(header + 38, 100);
    Put32(header + 42, 100);

    CString path = mediaPath;
    if (mediaPath.Right(4).CompareNoCase(L".tgb") == 0) path = L"encrypt:" + mediaPath;
    const CStringA ansiPath = ToThreadAnsi(path);
    {
        vezevaruri::DEruzir editor;
        // Audio device -1 is what ClipPlayer::Open also passes for a clip without sound.
        editor.start_editor(11, ansiPath.GetString(), true, nullptr, nullptr, -1, -1, -1, FRAME_TYPE_VIDEO,
                            kThumbnailWidth, kThumbnailHeight, VIDEO_FMT_BGR24, false);
        editor.seek_frame(10, FRAME_TYPE_VIDEO);
        long length = pixelBytes;
        // A clip that delivers no frame leaves a black thumbnail.
        editor.get_frame_data(FRAME_TYPE_VIDEO, header + 54, length);
        editor.stop_editor();
    }

    FILE* out = _wfopen(bmpPath, L"wb");
    if (out == nullptr) return;
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
}
