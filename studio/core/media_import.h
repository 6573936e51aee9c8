// What the material tabs use when the user adds media: folders, clips brought
// into the program's own form and folder, clip thumbnails and pictures scaled
// to fit the 1920 x 1080 buffer. Plain functions without state.
#pragma once

#include <afx.h>
#include <windows.h>

// Creates every folder of the path (up to each backslash, then the whole path).
// Always TRUE: failures are left to the later file operations.
BOOL MakeDirectories(CString path);

// Brings a clip into destinationFolder (which ends with a separator) as
// "<local time>.mpg" ("_2", "_3" added while that name is taken): copied when it
// is already a stereo ".mpg" within 1920 x 1080, else transcoded by the
// working directory's ffmpeg.exe (into "<name>.mpg.part" first, renamed once it
// is complete). Empty when the clip cannot be probed or brought over, or the
// program is closing; no partial file is left then. Blocks up to 200 s: import
// threads only.
CString ImportClip(CString source, CString destinationFolder);

// The transcoder's scale option for a clip of this size: " -vf scale=W:H" or
// empty when the clip fits.
CString ClipScaleArgument(int width, int height);

// Runs the command line without a console window, in the program's job (it
// ends with the studio), and waits up to timeoutMs or until the program is
// closing; a process still running then is terminated. TRUE only for exit code
// 0 in time.
BOOL RunTranscoder(const CString& commandLine, DWORD timeoutMs);

// One argument quoted for the command line by the rules programs parse it with.
CString QuoteArgument(const CString& argument);

// A 48 x 72 24-bit top-down BMP of the clip's frame 10 (".tgb" opened through
// the encrypting input). Written also when no frame could be decoded.
void MakeClipThumbnail(CString mediaPath, CString bmpPath);

enum { kThumbnailWidth = 48, kThumbnailHeight = 72, kThumbnailFileSize = 10422 };

// The size a picture of w x h gets in LoadPictureScaled: within 1920 x 1080,
// aspect kept, width rounded up to a multiple of 8.
void ScaledPictureSize(int w, int h, int* width, int* height);

// Loads the picture scaled (see ScaledPictureSize) as 32-bit BGRA rows, top
// down, over black. pixels must hold 1920 * 1080 * 4 bytes. An unreadable
// picture gives 0 x 0 and leaves the buffer untouched.
void LoadPictureScaled(CString picturePath, void* pixels, int* width, int* height);

BOOL IsNotMpgExtension(const CString& extension);

// The CLSID of GDI+'s PNG encoder; false when there is none. GDI+ must be started.
bool GetPngEncoderClsid(CLSID* clsid);
// Saves width x height 24-bit BGR pixels (rows top down, no padding) as PNG.
void SaveRgbAsPng(CString path, const void* rgb, int width, int height);
