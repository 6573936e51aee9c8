// The source side of the camera window: the two camera lists, network sources,
// a media file or picture as the first video and the recording folder chooser.
#include "camera/CamRenDlg.h"

#include <afxdlgs.h>
#include <gdiplus.h>
#include <shlobj.h>

#include <vector>

#include "ansi_text.h"
#include "camera/device_list.h"
#include "camera/engine_calls.h"
#include "capture_slots.h"
#include "clip_players.h"
#include "libqcap.h"
#include "panel_links.h"
#include "panel_state.h"
#include "qelcutdisp.h"
#include "settings_file.h"

namespace {

// Both sides size the GDI+ canvas and the two byte buffers below: 1080 x 1920 pixels take
// 8,294,400 bytes at 4 bytes a pixel and 4,147,200 at 2.
constexpr int kCanvasWidth = 1080;
constexpr int kCanvasHeight = 1920;
constexpr DWORD kOpenMediaFlags = 0x80000E;
constexpr ULONGLONG kLowSpaceMB = 300;

// The entry the selected item stands for (its tag); false when nothing valid
// is selected.
bool SelectedEntry(CComboBox& list, DWORD_PTR* tag, CString* entry) {
    // GetCurSel gives -1 when no item is selected, so tag and entry stay unset and the callers
    // must stop on false.
    const int index = list.GetCurSel();
    if (index < 0) return false;
    *tag = list.GetItemData(index);
    return *tag != DWORD_PTR(CB_ERR) && CaptureDeviceList().TaggedEntry(*tag, entry);
}

// Setting the selection from code sends no change notification, so clearing the other camera's
// list does not run its handler.
void ClearSelection(CComboBox& list) {
    list.Invalidate();
    list.SetCurSel(-1);
}

}  // namespace

// A capture device is opened here and its path stored; a network source only frees the capture
// slot and leaves the opening to OnOpenNdiSource.
void CCamRenDlg::OnCamera1Changed() {
    DWORD_PTR tag;
    CString entry;
    if (!SelectedEntry(m_cboCamera1, &tag, &entry)) return;
    if (!IsNetworkEntry(entry)) {
        g_firstVideoPlayer.Editor().pause_editor();
        ::Sleep(100);
        ClearCaptureFormats();
        const CString path = EntryDevicePath(entry);
        // One device is not left in both slots: if camera 2 holds the chosen path, its slot is
        // destroyed before the first one opens. Empty paths name no device and are not compared.
        if (!path.IsEmpty() && path == m_watcher.SecondCameraPath()) {
            LIBQCAP_DESTROY(kSecondVideoSlot);
            ClearSelection(m_cboCamera2);
        }
        OpenCaptureSlot(kFirstVideoSlot, path);
        WriteSetting(setting::kCamIndex, path);
        // The player no longer shows that source: choosing it again must open it.
        m_strFirstNdiSource.Empty();
    } else {
        LIBQCAP_DESTROY(kFirstVideoSlot);
        // The tag travels instead of a list position, so the message still finds its entry if the
        // lists are refilled before it is handled.
        PostMessage(WM_OPEN_NDI_SOURCE, 1, LPARAM(tag));
    }
    // Adds the pause that opening the list took away in OnCamera1DropDown, so the lists are not
    // refilled on and on after a choice.
    m_watcher.RequestPause();
}

// Mirrors the first camera's handler with the slots swapped, but leaves the watcher's pause count
// alone. The tab link may be null and is tested before each use.
void CCamRenDlg::OnCamera2Changed() {
    DWORD_PTR tag;
    CString entry;
    if (!SelectedEntry(m_cboCamera2, &tag, &entry)) return;
    g_secondVideoPlayer.Editor().pause_editor();
    ::Sleep(100);
    if (g_pObjectsTabLink != nullptr) g_pObjectsTabLink->SetSecondSourceKind(1);
    if (!IsNetworkEntry(entry)) {
        if (g_pObjectsTabLink != nullptr) g_pObjectsTabLink->SetClipPlaying(false);
        const CString path = EntryDevicePath(entry);
        if (!path.IsEmpty() && path == m_watcher.FirstCameraPath()) {
            LIBQCAP_DESTROY(kFirstVideoSlot);
            ClearSelection(m_cboCamera1);
        }
        OpenCaptureSlot(kSecondVideoSlot, path);
        WriteSetting(setting::kCamIndex1, path);
    } else {
        LIBQCAP_DESTROY(kSecondVideoSlot);
        PostMessage(WM_OPEN_NDI_SOURCE, 2, LPARAM(tag));
    }
}

void CCamRenDlg::OnCamera1DropDown() { m_watcher.Resume(); }

// wParam picks the player, 1 or 2, and lParam is a tag from the device list. Other numbers,
// unknown tags and capture device entries are dropped without touching a player.
LRESULT CCamRenDlg::OnOpenNdiSource(WPARAM wParam, LPARAM lParam) {
    CString entry;
    if ((wParam != 1 && wParam != 2) || !CaptureDeviceList().TaggedEntry(DWORD_PTR(lParam), &entry) ||
        !IsNetworkEntry(entry))
        return 0;
    const CString source = NetworkSourcePath(entry);
    // This holds for both players: a source already given to the first one is not opened again, in
    // either.
    if (source == m_strFirstNdiSource) return 0;
    if (wParam == 1) {
        m_strFirstNdiSource = source;
        g_firstVideoPlayer.Open(source, false, true, VIDEO_FMT_YUYV422);
    } else {
        g_secondVideoPlayer.Open(source, false, true, VIDEO_FMT_BGR24);
    }
    return 0;
}

void CCamRenDlg::OpenMediaAsFirstVideo() {
    CFileDialog dialog(TRUE, L".", nullptr, kOpenMediaFlags, L"media|*.mp4;*.mpg;*.mov;*.png;*.bmp;*.jpg||", this, 0,
                       TRUE);
    g_nSelectMode = kSelectSecondVideo;
    if (dialog.DoModal() != IDOK) return;
    const CString path = dialog.GetPathName();
    // The extension keeps its dot and is lowered, so "D:\a\Clip.MP4" gives ".mp4"; a path without
    // a dot gives an empty one that matches no branch.
    const int dot = path.ReverseFind(L'.');
    CString extension = dot >= 0 ? path.Mid(dot) : CString();
    extension.MakeLower();
    const bool clip = extension == L".mpg" || extension == L".mp4" || extension == L".mov";
    // The media player opens paths in the ANSI code page only: a clip named
    // outside it would stop the camera for nothing.
    if (clip && !FitsCodePage(path)) {
        ::MessageBoxW(m_hWnd, L"文件名含有系统编码不支持的字符，无法播放，请改名后再试：\n" + path, L"提示",
                      MB_OK | MB_ICONWARNING);
        return;
    }
    // The camera and the player both feed the first video, so both stop before the new source
    // starts. The remembered network source is emptied so that choosing it again opens it.
    LIBQCAP_STOP(kFirstVideoSlot);
    g_firstVideoPlayer.Stop();
    m_strFirstNdiSource.Empty();
    if (extension == L".png" || extension == L".bmp" || extension == L".jpg") {
        ShowPictureAsFirstVideo(path);
    } else if (clip) {
        g_firstVideoPlayer.Open(path, true, true, VIDEO_FMT_YUYV422);
    }
}

// Stretches the picture over the whole canvas without keeping its proportions, copies the pixels
// out, converts them to 2 bytes a pixel and hands them to the engine. A file that does not load
// leaves the canvas undrawn.
void CCamRenDlg::ShowPictureAsFirstVideo(const CString& path) {
    Gdiplus::Bitmap canvas(kCanvasWidth, kCanvasHeight, PixelFormat32bppARGB);
    {
        // The inner scope ends the drawing objects before LockBits, so the drawing is finished
        // when the pixels are read.
        Gdiplus::Image picture(path);
        if (picture.GetLastStatus() == Gdiplus::Ok) {
            Gdiplus::Graphics graphics(&canvas);
            graphics.DrawImage(&picture, Gdiplus::Rect(0, 0, kCanvasWidth, kCanvasHeight), 0, 0,
                               static_cast<INT>(picture.GetWidth()), static_cast<INT>(picture.GetHeight()),
                               Gdiplus::UnitPixel);
        }
    }
    Gdiplus::BitmapData pixels{};
    Gdiplus::Rect whole(0, 0, kCanvasWidth, kCanvasHeight);
    if (canvas.LockBits(&whole, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &pixels) != Gdiplus::Ok) return;
    std::vector<unsigned char> rgba(static_cast<size_t>(kCanvasWidth) * kCanvasHeight * 4);
    // Rows are copied one at a time because the stride belongs to GDI+ and may differ from the
    // 4320 bytes of a packed row.
    for (int y = 0; y < kCanvasHeight; ++y) {
        memcpy(&rgba[static_cast<size_t>(y) * kCanvasWidth * 4],
               static_cast<const unsigned char*>(pixels.Scan0) + static_cast<ptrdiff_t>(y) * pixels.Stride,
               kCanvasWidth * 4);
    }
    canvas.UnlockBits(&pixels);
    std::vector<unsigned char> yuv(static_cast<size_t>(kCanvasWidth) * kCanvasHeight * 2);
    RGBAToYUV422(rgba.data(), yuv.data(), kCanvasWidth, kCanvasHeight);
    CameraEngine().copypeompgbuf(kCanvasWidth, kCanvasHeight, yuv.data());
}

// Asks until a folder on a fixed drive is accepted or the dialog is cancelled. The last
// fixed-drive folder is remembered: after "yes" to the low-space question, cancelling the next
// dialog still stores the earlier choice.
void CCamRenDlg::ChooseCaptureFolder() {
    CString chosen;
    for (;;) {
        BROWSEINFOW info{};
        info.hwndOwner = m_hWnd;
        info.lpszTitle = L"目录";
        PIDLIST_ABSOLUTE folder = ::SHBrowseForFolderW(&info);
        if (folder == nullptr) break;
        wchar_t path[MAX_PATH] = {};
        ::SHGetPathFromIDListW(folder, path);
        ::CoTaskMemFree(folder);
        CString picked;
        picked.Format(L"%s", path);
        // A shell folder without a file system path leaves the zeroed buffer empty, which ends the
        // loop like a cancel.
        if (picked.IsEmpty()) break;
        // The drive calls need a root with its backslash: "D:\video\a" is cut to "D:" and becomes
        // "D:\".
        const int slash = picked.Find(L'\\');
        const CString root = (slash >= 0 ? picked.Left(slash) : picked) + L"\\";
        if (::GetDriveTypeW(root) != DRIVE_FIXED) {
            ::MessageBoxW(m_hWnd, L"请选择固定硬盘驱动器", L"", MB_OK);
            continue;
        }
        chosen = picked;
        ULARGE_INTEGER freeBytes{};
        // Free space that cannot be read is treated as too little: the user decides.
        const bool known = ::GetDiskFreeSpaceExW(root, nullptr, nullptr, &freeBytes) != FALSE;
        // The division drops the remainder, so 299.9 MB counts as 299 and raises the question,
        // while exactly 300 passes.
        if (known && freeBytes.QuadPart / (1024 * 1024) >= kLowSpaceMB) break;
        if (::MessageBoxW(m_hWnd, L"该磁盘空间小于300M,是否要更换", L"提示", MB_ICONQUESTION | MB_YESNO) != IDYES)
            break;
    }
    if (!chosen.IsEmpty()) WriteSetting(setting::kRecordFolder, chosen);
}
