// Sticker records and the thread that steps their frames.
#include "settings/gif_overlay.h"

#include <objidl.h>
#include <gdiplus.h>

#include "closing_flag.h"
#include "settings/CChildSetView_TabDlg_ObjSel.h"
#include "settings/objects_engine.h"

namespace {
constexpr DWORD kFramePeriodMs = 80;
}

// Deletes the buffers and nulls their pointers, so a repeated delete does no harm and
// GifAnimationThread skips the sticker by its null image.
void ReleaseGifOverlay(GifOverlay& overlay) {
    delete overlay.image;
    overlay.image = nullptr;
    delete[] overlay.pixels;
    overlay.pixels = nullptr;
    delete[] overlay.dimensions;
    overlay.dimensions = nullptr;
    // deletepic takes no id: it acts on the selected picture, so the selection has to come first.
    ObjectsEngine().selectpicc(overlay.id);
    ObjectsEngine().deletepic();
}

UINT GifAnimationThread(LPVOID objectsTab) {
    auto* tab = static_cast<CChildSetView_TabDlg_ObjSel*>(objectsTab);
    // The wait at the bottom is both pace and exit: a timeout after 80 ms starts the next pass, a
    // signalled stop event ends the loop.
    do {
        if (IsProgramClosing()) break;
        ::EnterCriticalSection(tab->OverlayLock());
        for (GifOverlay& sticker : tab->m_overlays) {
            if (sticker.image == nullptr) continue;
            // The wrap uses up a pass without drawing: with three frames, passes 1 to 3 send
            // frames 0 to 2 and pass 4 only resets, so frame 2 stays for two periods.
            if (sticker.frame >= sticker.frameCount) {
                sticker.frame = 0;
                continue;
            }
            sticker.image->SelectActiveFrame(&sticker.dimensions[0], sticker.frame);
            Gdiplus::Bitmap frame(sticker.width, sticker.height, PixelFormat32bppARGB);
            {
                // The inner scope destroys the Graphics before LockBits, which fails while a
                // Graphics still holds the bitmap.
                Gdiplus::Graphics graphics(&frame);
                graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
                graphics.DrawImage(sticker.image, 0, 0, sticker.width, sticker.height);
            }
            Gdiplus::BitmapData data;
            Gdiplus::Rect all(0, 0, sticker.width, sticker.height);
            if (frame.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) == Gdiplus::Ok) {
                // Rows are copied singly because Stride may differ from width * 4; pixels is
                // packed and must hold width * height * 4 bytes.
                for (int y = 0; y < sticker.height; ++y)
                    memcpy(sticker.pixels + size_t(y) * sticker.width * 4,
                           static_cast<BYTE*>(data.Scan0) + ptrdiff_t(y) * data.Stride, size_t(sticker.width) * 4);
                frame.UnlockBits(&data);
            }
            ++sticker.frame;
            ObjectsEngine().copypic(sticker.id, sticker.width, sticker.height, sticker.x, sticker.y, sticker.pixels);
        }
        ::LeaveCriticalSection(tab->OverlayLock());
    } while (::WaitForSingleObject(tab->GifStopEvent(), kFramePeriodMs) == WAIT_TIMEOUT);
    return 0;
}
