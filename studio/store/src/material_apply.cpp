/*
 * Puts store materials on the studio's background and front overlay, and shows the user's picture
 * after a login. OnNativeLoadSource builds the paths of a background and its matching foreground,
 * clears the overlay and passes the files that exist to ApplyMaterialFile, which chooses a player
 * or a still picture. Players and buffers are reached through CurrentMaterialTargets, so tests can
 * put their own object there. OnLoginSuccess starts a fetch, and OnUserPictureDone takes its
 * result when the message arrives.
 */
#include <objidl.h>
#include <gdiplus.h>

#include "background_state.h"
#include "clip_players.h"
#include "login_state.h"
#include "Vistamat1080.h"
#include "qelcutdisp.h"
#include "store/material_targets.h"
#include "store/page_input.h"
#include "store/store_messages.h"
#include "store/store_tab.h"

namespace {

StoreMaterialTargets g_studioTargets;
// Never null, as SetMaterialTargetsForTesting puts the studio's object back for null. A test's
// object stays the test's own and must outlive its use here.
StoreMaterialTargets* g_targets = &g_studioTargets;

// Bounds the memory a picture can take: 8192 x 8192 pixels at 4 bytes are 268,435,456 bytes, which
// still fits an int.
const int kMaxPictureSide = 8192;

}  // namespace

void StoreMaterialTargets::PauseFrontOverlay() { g_frontOverlayPlayer.Pause(); }
void StoreMaterialTargets::PauseBackground() { g_backgroundPlayer.Pause(); }
void StoreMaterialTargets::StopBackground() { g_backgroundPlayer.Stop(); }
void StoreMaterialTargets::OpenBackground(const CString& path) {
    g_backgroundPlayer.Open(path, false, false, VIDEO_FMT_YUYV422);
}
void StoreMaterialTargets::OpenFrontOverlay(const CString& path) {
    g_frontOverlayPlayer.Open(path, false, true, VIDEO_FMT_YUYV422);
}
void StoreMaterialTargets::ClearFrontOverlay() {
    cleanfrantbuf();
    cleanfranttgb();
}
void StoreMaterialTargets::SetBackgroundPicture(int width, int height, const BYTE* yuv422) {
    copympegbuf(width, height, yuv422);
}

StoreMaterialTargets& CurrentMaterialTargets() { return *g_targets; }

void SetMaterialTargetsForTesting(StoreMaterialTargets* targets) { g_targets = targets ? targets : &g_studioTargets; }

// Decodes with GDI+, which must be running, draws onto a 32-bit canvas, reads its rows and
// converts them to 2 bytes a pixel. The outputs are written only after every step that can fail,
// so a false result leaves them as they were.
bool LoadPictureAsYuv422(const CString& path, int* width, int* height, std::vector<BYTE>* yuv422) {
    Gdiplus::Bitmap picture(path.GetString());
    if (picture.GetLastStatus() != Gdiplus::Ok) return false;
    const int w0 = (int)picture.GetWidth(), h = (int)picture.GetHeight();
    if (w0 <= 0 || h <= 0 || w0 > kMaxPictureSide || h > kMaxPictureSide) return false;
    // Rounds the width up to a multiple of 8: 1001 becomes 1008, 1920 stays.
    const int pw = (w0 + 7) / 8 * 8;
    Gdiplus::Bitmap canvas(pw, h, PixelFormat32bppARGB);
    {
        // The block ends the Graphics object, and with it the drawing, before the canvas is read.
        Gdiplus::Graphics g(&canvas);
        // The source is w0 wide and the target pw, so the picture is stretched by up to 7 pixels
        // and no empty strip is left at the right.
        g.DrawImage(&picture, Gdiplus::Rect(0, 0, pw, h), 0, 0, w0, h, Gdiplus::UnitPixel);
    }
    HBITMAP bitmap = nullptr;
    if (canvas.GetHBITMAP(Gdiplus::Color(0, 0, 0, 0), &bitmap) != Gdiplus::Ok || bitmap == nullptr) return false;
    std::vector<BYTE> bgra((size_t)pw * h * 4);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = pw;
    // A negative height asks for the rows top down; a positive one would give the picture upside
    // down.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(nullptr);
    const int rows = GetDIBits(dc, bitmap, 0, (UINT)h, bgra.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    // GetHBITMAP hands the bitmap to the caller. It is deleted before the row check so that a
    // short read does not leak it.
    DeleteObject(bitmap);
    if (rows != h) return false;
    yuv422->assign((size_t)pw * h * 2, 0);
    RGBAToYUV422(bgra.data(), yuv422->data(), pw, h);
    *width = pw;
    *height = h;
    return true;
}

// A picture that cannot be loaded leaves the present background in place.
void CChlidSetView_TabDlg_Cef::ShowPicture(const CString& path) {
    int w = 0, h = 0;
    std::vector<BYTE> yuv;
    if (LoadPictureAsYuv422(path, &w, &h, &yuv)) CurrentMaterialTargets().SetBackgroundPicture(w, h, yuv.data());
}

// The overlay takes any file as a clip. For the background the last four characters decide, in any
// case: "a.MP4" is a clip, while "a.jpeg" gives "jpeg", matches nothing and is ignored.
void CChlidSetView_TabDlg_Cef::ApplyMaterialFile(const CString& path, bool background) {
    StoreMaterialTargets& targets = CurrentMaterialTargets();
    if (!background) {
        targets.OpenFrontOverlay(path);
        return;
    }
    CString ext = path.Right(4);
    ext.MakeLower();
    if (ext == L".tgb") {
        PictureBackgroundFlag() = 0;
        targets.OpenBackground(L"encrypt:" + path);
    } else if (ext == L".mpg" || ext == L".mp4") {
        PictureBackgroundFlag() = 0;
        targets.OpenBackground(path);
    } else if (ext == L".jpg" || ext == L".png") {
        // Only the change from clip to picture pauses the player and waits 100 ms for it. With the
        // flag already 1, the next picture is set at once.
        if (PictureBackgroundFlag() == 0) {
            PictureBackgroundFlag() = 1;
            targets.PauseBackground();
            Sleep(100);
        }
        ShowPicture(path);
    }
}

LRESULT CChlidSetView_TabDlg_Cef::OnNativeLoadSource(WPARAM wParam, LPARAM lParam) {
    const wchar_t* category = reinterpret_cast<const wchar_t*>(wParam);
    const wchar_t* file = reinterpret_cast<const wchar_t*>(lParam);
    // Only a file of a category folder in "Mould".
    if (category == nullptr || file == nullptr || !IsPlainFileName(category) || !IsPlainFileName(file)) return 0;
    const CString background = m_strWorkDir + L"\\Mould\\" + category + L"\\" + file;
    // The foreground has "_f" before the extension: "a.mp4" goes with "a_f.mp4".
    const int dot = background.ReverseFind(L'.');
    const CString foreground = dot < 0 ? L"_f" + background : background.Left(dot) + L"_f" + background.Mid(dot);
    StoreMaterialTargets& targets = CurrentMaterialTargets();
    // Paused and given 100 ms before the clearing, so the old overlay clip is less likely to put a
    // frame into the emptied buffers.
    targets.PauseFrontOverlay();
    Sleep(100);
    targets.ClearFrontOverlay();
    if (GetFileAttributesW(background) != INVALID_FILE_ATTRIBUTES) ApplyMaterialFile(background, true);
    if (GetFileAttributesW(foreground) != INVALID_FILE_ATTRIBUTES) ApplyMaterialFile(foreground, false);
    BackgroundPath() = background;
    return 0;
}

LRESULT CChlidSetView_TabDlg_Cef::OnLoginSuccess(WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    const wchar_t* url = reinterpret_cast<const wchar_t*>(wParam);
    // The picture's place as the current directory gives it now; the fetch runs
    // on its own thread, so the page and the frame clock do not wait for a slow
    // or endless server.
    wchar_t picture[MAX_PATH * 2];
    // Gives 0 on failure and the size needed when the 520 characters are too few, so the fetch
    // below starts only for n from 1 to 519.
    const DWORD n = GetFullPathNameW(L"Mould/user.jpg", MAX_PATH * 2, picture, nullptr);
    // The earlier fetch is stopped before its file and picture are removed, so the last user's
    // picture does not stand for the new login.
    m_userPicture.Stop();
    DeleteFileW(L"Mould/user.jpg");
    SetLoginAreaPicture(nullptr);
    // Credentials go only to the download host, and only web addresses are fetched.
    if (url != nullptr && IsWebUrl(url) && n > 0 && n < MAX_PATH * 2)
        m_userPicture.Start(url, picture, GetSafeHwnd(), WM_STORE_PICTURE_DONE);
    InvalidateLoginArea();
    return 1;
}

LRESULT CChlidSetView_TabDlg_Cef::OnUserPictureDone(WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    (void)lParam;
    SetLoginAreaPicture(m_userPicture.TakePicture());
    InvalidateLoginArea();
    return 0;
}
