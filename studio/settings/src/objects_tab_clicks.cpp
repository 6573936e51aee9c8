// The objects page's clicks: content and layer thumbnails, its buttons, the
// volume slider, and the second video shown from a picture.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>
#include <vector>

#include "clip_players.h"
#include "libqcap.h"
#include "media_import.h"
#include "panel_state.h"
#include "qelcutdisp.h"
#include "settings/CChildSetView_TabDlg_ObjSel.h"
#include "settings/objects_engine.h"

namespace {

constexpr int kSecondVideoSlot = 8;
constexpr DWORD kClickWaitMs = 200;
constexpr DWORD kPauseWaitMs = 100;
constexpr int kSlideWidth = 1280, kSlideHeight = 720;

// The lower-cased extension from the last ".", empty without one.
CString LowerExtension(const CString& path) {
    // A dot in a folder name counts too: "a.b\file" gives ".b\file", which is neither picture nor
    // clip.
    const int dot = path.ReverseFind(L'.');
    CString extension = dot < 0 ? CString() : path.Mid(dot);
    extension.MakeLower();
    return extension;
}

// The comparison is case-sensitive, so the extension must come from LowerExtension.
bool IsPicture(const CString& extension) { return extension == L".jpg" || extension == L".png"; }
bool IsClip(const CString& extension) { return extension == L".mpg" || extension == L".mp4"; }

// The scaled picture of the last content picture shown (at most 1920 x 1080, 32 bits).
std::vector<BYTE>& PictureBuffer() {
    // 8,294,400 bytes, allocated on first use and then kept, so showing another picture needs no
    // new allocation of this size.
    static std::vector<BYTE> buffer(size_t(1920) * 1080 * 4);
    return buffer;
}

}  // namespace

LRESULT CChildSetView_TabDlg_ObjSel::OnImageListClick(WPARAM wParam, LPARAM lParam) {
    return OnThumbnailClick(reinterpret_cast<ImageListItem*>(wParam), static_cast<UINT>(lParam));
}

// Handles clicks on both grids, whether from the mouse or from ClickContentItem. A null item
// changes nothing but still costs the wait at the end.
LRESULT CChildSetView_TabDlg_ObjSel::OnThumbnailClick(ImageListItem* item, UINT listId) {
    if (item != nullptr && listId == kContentList) {
        ShowContentItem(item->path);
    } else if (item != nullptr && listId == kLayerList) {
        if (item->index == 0) {
            g_nSelectMode = kSelectWholeCamera;
        } else if (item->index == 1) {
            g_nSelectMode = kSelectPerson;
        } else if (item->index == 2) {
            // From here on the index goes through StickerOfLayer, which yields null for an entry
            // without a sticker and so leaves the mode alone.
            g_nSelectMode = kSelectSecondVideo;
        } else if (GifOverlay* sticker = StickerOfLayer(item->index)) {
            g_nSelectMode = sticker->id;
            ObjectsEngine().selectpicc(sticker->id);
            // The box is shared by the stickers, so it has to take on the state of the one just
            // chosen.
            m_pCheckBoxShowGif->SetCheck(sticker->visible, true);
        }
    }
    ::Sleep(kClickWaitMs);
    return 1;
}

// Makes a content item the second video. What is not .jpg or .png goes to the player as a clip; a
// picture is scaled, converted to three bytes per pixel and handed to the engine.
void CChildSetView_TabDlg_ObjSel::ShowContentItem(const CString& path) {
    // Tested before the kind is overwritten below: the camera is stopped only when the second
    // video comes from it.
    if (m_nSecondSourceKind == kCamera2) LIBQCAP_STOP(kSecondVideoSlot);
    if (!IsPicture(LowerExtension(path))) {
        m_nSecondSourceKind = kContentClip;
        g_secondVideoPlayer.Open(path, true, false, static_cast<VIDEO_FMT>(3));
        // A newly opened clip takes the slider's current volume, which is 0 until the user raises
        // it.
        g_secondVideoPlayer.SetVolume(m_volumeSlider.GetPos());
        SetClipPlaying(true);
    } else {
        g_secondVideoPlayer.Pause();
        SetClipPlaying(false);
        ::Sleep(kPauseWaitMs);
        m_nSecondSourceKind = kContentPicture;
        // If the loader leaves these at 0, rgb stays empty and the conversion is skipped.
        int width = 0, height = 0;
        LoadPictureScaled(path, PictureBuffer().data(), &width, &height);
        // Three bytes per pixel against four in PictureBuffer: 1280 x 720 needs 2,764,800 bytes
        // here.
        std::vector<BYTE> rgb(size_t(width) * height * 3);
        if (!rgb.empty()) RGBAToRGB(PictureBuffer().data(), rgb.data(), width, height);
        // The last argument goes with the pixel size: 0 with three bytes here, 1 with the four
        // bytes in ShowSlidePicture.
        ObjectsEngine().copycap2buf(width, height, rgb.data(), 0);
    }
    ObjectsPanel().markSecondSourceShown();
}

// Stretches the slide over the full 1280 x 720 without keeping its proportions. A picture that
// cannot be loaded still sends a frame, with every byte zero.
void CChildSetView_TabDlg_ObjSel::ShowSlidePicture(CString path) {
    static std::vector<BYTE> slide(size_t(kSlideWidth) * kSlideHeight * 4);
    // The buffer outlives the call, so without this a failed LockBits would send the previous
    // slide again.
    std::fill(slide.begin(), slide.end(), BYTE(0));
    Gdiplus::Bitmap canvas(kSlideWidth, kSlideHeight, PixelFormat32bppARGB);
    {
        // Graphics and picture end with this scope: the canvas is free to be locked and the slide
        // file is released.
        Gdiplus::Graphics graphics(&canvas);
        graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
        Gdiplus::Image picture(path);
        if (picture.GetLastStatus() == Gdiplus::Ok && picture.GetWidth() > 0)
            graphics.DrawImage(&picture, Gdiplus::Rect(0, 0, kSlideWidth, kSlideHeight), 0, 0,
                               (INT)picture.GetWidth(), (INT)picture.GetHeight(), Gdiplus::UnitPixel);
    }
    Gdiplus::BitmapData data;
    Gdiplus::Rect all(0, 0, kSlideWidth, kSlideHeight);
    if (canvas.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) == Gdiplus::Ok) {
        // Copied row by row, as the bitmap's stride need not equal the packed row of 5,120 bytes.
        for (int y = 0; y < kSlideHeight; ++y)
            memcpy(&slide[size_t(y) * kSlideWidth * 4], static_cast<BYTE*>(data.Scan0) + ptrdiff_t(y) * data.Stride,
                   size_t(kSlideWidth) * 4);
        canvas.UnlockBits(&data);
    }
    ObjectsEngine().copycap2buf(kSlideWidth, kSlideHeight, slide.data(), 1);
}

// Turns a layer index into its sticker: 3 gives the first, 5 the third, and a fixed layer or -1
// gives null. The pointer goes into the vector, so do not keep it across an addition or deletion.
GifOverlay* CChildSetView_TabDlg_ObjSel::StickerOfLayer(int index) {
    const int k = index - kFirstStickerLayer;
    // Only this (the UI) thread changes the list, so reading it needs no lock.
    std::vector<GifOverlay>& stickers = m_overlays.Items();
    if (k < 0 || k >= static_cast<int>(stickers.size())) return nullptr;
    return &stickers[k];
}

void CChildSetView_TabDlg_ObjSel::DeleteSticker(int index) {
    // The test comes before the cast, since a negative difference would turn into a huge size_t.
    if (index >= kFirstStickerLayer) m_overlays.Delete(static_cast<size_t>(index - kFirstStickerLayer));
}

LRESULT CChildSetView_TabDlg_ObjSel::OnThumbnailDelete(WPARAM wParam, LPARAM lParam) {
    const auto* item = reinterpret_cast<const ImageListItem*>(wParam);
    // The grid takes the layer entry away itself afterwards.
    if (item != nullptr && static_cast<UINT>(lParam) == kLayerList) DeleteSticker(item->index);
    return 0;
}

LRESULT CChildSetView_TabDlg_ObjSel::OnDuiMessage(WPARAM wParam, LPARAM) {
    const UINT id = static_cast<UINT>(wParam);
    switch (id) {
        // The file dialog runs on the worker thread, so the page keeps handling messages. The
        // thread reads the window handle from this pointer at its start.
        case kAddContent: AfxBeginThread(ImportContentThread, this); break;
        case kDeleteContent: DeleteSelectedContent(); break;
        case kSound: ToggleSound(); break;
        case kShowSticker:
            if (GifOverlay* sticker = StickerOfLayer(m_layerList.GetSelectedItem())) {
                // picdispoff takes no id, so the sticker must be selected before it is shown or
                // hidden.
                ObjectsEngine().selectpicc(sticker->id);
                sticker->visible = !sticker->visible;
                ObjectsEngine().picdispoff(sticker->visible ? 1 : 0);
            }
            break;
        case kPlayClip: TogglePlay(); break;
        case kDeleteSticker: {
            const int index = m_layerList.GetSelectedItem();
            // Null for the three fixed layers and for no selection, so the button does nothing
            // there.
            if (StickerOfLayer(index) != nullptr) {
                // Sticker and entry go at the same index, which keeps entry 3 + k standing for
                // sticker k.
                DeleteSticker(index);
                m_layerList.DeleteItem(index);
            }
            break;
        }
        case kCam2Pos1:
        case kCam2Pos1 + 1:
        case kCam2Pos1 + 2:
        // The four ids are consecutive, so the difference is 0 to 3.
        case kCam2Pos1 + 3: ObjectsEngine().setcap2tran90(static_cast<int>(id - kCam2Pos1)); break;
        default: break;
    }
    return 1;
}

void CChildSetView_TabDlg_ObjSel::DeleteSelectedContent() {
    const int index = m_contentList.GetSelectedItem();
    if (index < 0) return;
    // Stopped first, with a wait, because Windows can refuse to delete a file that is still open.
    g_secondVideoPlayer.Stop();
    ::Sleep(kClickWaitMs);
    // Read before the entry goes: afterwards the index no longer stands for this item.
    const CString path = m_contentList.GetItemPath(index);
    m_contentList.DeleteItem(index);
    ::DeleteFileW(path);
    // Only a clip has a thumbnail of its own: a picture beside a clip of the
    // same base name must not take the clip's.
    if (IsClip(LowerExtension(path))) ::DeleteFileW(path.Left(path.GetLength() - 4) + L".bmp");
}

// Switches between 0 and 100; a volume set earlier on the slider is not restored.
void CChildSetView_TabDlg_ObjSel::ToggleSound() {
    m_bSoundOn = !m_bSoundOn;
    const int volume = m_bSoundOn ? 100 : 0;
    g_secondVideoPlayer.SetVolume(volume);
    m_volumeSlider.SetPos(volume);
}

void CChildSetView_TabDlg_ObjSel::TogglePlay() {
    m_bClipPlaying = !m_bClipPlaying;
    // The flag has flipped by now even if no clip is shown, but the player is left alone.
    if (m_nSecondSourceKind != kContentClip) return;
    if (m_bClipPlaying)
        g_secondVideoPlayer.Resume();
    else
        g_secondVideoPlayer.Pause();
}

void CChildSetView_TabDlg_ObjSel::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    CWnd* focus = GetFocus();
    // Acts at the end of a slider movement, not during the drag, and knows the slider by the
    // focus, not by pScrollBar.
    if (nSBCode == SB_ENDSCROLL && focus != nullptr && focus->GetDlgCtrlID() == kVolume) {
        m_pCheckBoxVolume->SetCheck(false, true);
        m_bSoundOn = true;
        g_secondVideoPlayer.SetVolume(m_volumeSlider.GetPos());
    }
    ZDUI_Dialog::OnHScroll(nSBCode, nPos, pScrollBar);
}
