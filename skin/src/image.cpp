// ZDST_Image: the held picture, its premultiplied copy, pixel reads and regions.
#include "skin/ZDST_Image.h"

#include <vector>

ZDST_Image::ZDST_Image() : m_pBits(nullptr), m_hBitmap(nullptr), m_bAlpha(FALSE), m_nWidth(0), m_nHeight(0) {}

ZDST_Image::~ZDST_Image() {
    DestroyImage();
}

// The bits belong to the bitmap, so m_pBits is only cleared, never freed on its own.
void ZDST_Image::DestroyImage() {
    if (m_hBitmap != nullptr) ::DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
    m_pBits = nullptr;
    m_bAlpha = FALSE;
    m_nWidth = m_nHeight = 0;
}

// Takes ownership of the bitmap. It neither deletes the one held before nor touches m_pBits, so
// callers deal with both.
void ZDST_Image::Hold(HBITMAP hBitmap, BOOL bAlpha) {
    m_hBitmap = hBitmap;
    m_bAlpha = bAlpha;
    const CSize size = GetExtent();
    m_nWidth = size.cx;
    m_nHeight = size.cy;
}

BOOL ZDST_Image::Create(int width, int height, HDC hDC) {
    DestroyImage();
    BYTE* pBits = nullptr;
    HBITMAP hBitmap = Create32BPPDIBSection(hDC, width, height, &pBits);
    if (hBitmap == nullptr) return FALSE;
    // Zero in all four bytes makes the new picture fully transparent.
    ZeroMemory(pBits, (size_t)width * height * 4);
    Hold(hBitmap, TRUE);
    return TRUE;
}

// The old picture is dropped first, so a failed load leaves an empty image. The loader reports
// through alpha whether the picture has an alpha channel.
BOOL ZDST_Image::LoadFromFile(LPCWSTR path, BitmapFormat format) {
    DestroyImage();
    if (path == nullptr) return FALSE;
    int alpha = FALSE;
    HBITMAP hBitmap = LoadBitmapFromFile(path, &alpha, format);
    if (hBitmap == nullptr) return FALSE;
    Hold(hBitmap, alpha);
    return TRUE;
}

BOOL ZDST_Image::LoadFromResource(HINSTANCE hModule, LPCWSTR name, BitmapFormat format) {
    DestroyImage();
    if (hModule == nullptr) return FALSE;
    int alpha = FALSE;
    HBITMAP hBitmap = LoadBitmapFromResource(hModule, name, &alpha, format);
    if (hBitmap == nullptr) return FALSE;
    Hold(hBitmap, alpha);
    return TRUE;
}

BOOL ZDST_Image::LoadFromMemory(BYTE* pData, DWORD length, BitmapFormat format) {
    DestroyImage();
    if (pData == nullptr || length == 0) return FALSE;
    int alpha = FALSE;
    HBITMAP hBitmap = LoadBitmapFromMemory(pData, length, &alpha, format);
    if (hBitmap == nullptr) return FALSE;
    Hold(hBitmap, alpha);
    return TRUE;
}

// Asks GDI for the size and returns (0, 0) when no bitmap is held.
CSize ZDST_Image::GetExtent() const {
    BITMAP bm = {};
    if (m_hBitmap == nullptr || ::GetObject(m_hBitmap, sizeof(bm), &bm) == 0) return CSize(0, 0);
    return CSize(bm.bmWidth, bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight);
}

// Makes the premultiplied copy on the first call and returns the same bits later. The pointer
// lasts until DestroyImage. If the copy fails, the picture stays as it was.
BYTE* ZDST_Image::PreMultiply() {
    if (m_pBits != nullptr) return m_pBits;
    BYTE* pBits = nullptr;
    HBITMAP hCopy = PreMultiplyAlphaBitmap(m_hBitmap, nullptr, &pBits);
    if (hCopy == nullptr) return nullptr;
    // The premultiplied copy replaces the picture: it is held once.
    ::DeleteObject(m_hBitmap);
    Hold(hCopy, m_bAlpha);
    m_pBits = pBits;
    return m_pBits;
}

BOOL ZDST_Image::GetBitmapPixel(CPoint pt, DWORD& pixel) {
    // An empty image has size 0, so every point is refused here.
    if (pt.x < 0 || pt.y < 0 || pt.x >= m_nWidth || pt.y >= m_nHeight) return FALSE;
    if (m_bAlpha) {
        // The first read of an alpha picture swaps the held bitmap for its premultiplied copy, so
        // the pixel returned is premultiplied too.
        const BYTE* pBits = PreMultiply();
        if (pBits == nullptr) return FALSE;
        // The premultiplied copy is bottom-up.
        const size_t row = (size_t)(m_nHeight - 1 - pt.y);
        // In a picture 10 wide and 4 high, point (3, 1) is in stored row 2, at byte (2 * 10 + 3) *
        // 4 = 92.
        pixel = *reinterpret_cast<const DWORD*>(pBits + (row * m_nWidth + pt.x) * 4);
        return TRUE;
    }
    // A picture without alpha is read as it is: premultiplying its zero alpha bytes
    // would turn every pixel black.
    BITMAP bm = {};
    if (::GetObject(m_hBitmap, sizeof(bm), &bm) == 0 || bm.bmBitsPixel != 32) return FALSE;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = m_nWidth;
    bmi.bmiHeader.biHeight = -m_nHeight;  // top-down: row y is image row y
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    // The whole picture is copied for each pixel read, which is costly in a loop.
    std::vector<DWORD> rows((size_t)m_nWidth * m_nHeight);
    HDC hDC = ::CreateCompatibleDC(nullptr);
    const int got = ::GetDIBits(hDC, m_hBitmap, 0, m_nHeight, rows.data(), &bmi, DIB_RGB_COLORS);
    ::DeleteDC(hDC);
    // GetDIBits returns the number of rows copied; fewer than all counts as failure.
    if (got != m_nHeight) return FALSE;
    pixel = rows[(size_t)pt.y * m_nWidth + pt.x];
    return TRUE;
}

bool ZDST_Image::CreateBitmapRegion(CRgn& rgn, DWORD key) {
    return CreateBitmapRegion(rgn, 0, 0, m_nWidth, m_nHeight, key);
}

// Builds a region of the visible pixels, with coordinates relative to (x, y) and not to the
// picture. True with an empty region means that nothing was visible or the part had no area.
bool ZDST_Image::CreateBitmapRegion(CRgn& rgn, int x, int y, int w, int h, DWORD key) {
    if (m_hBitmap == nullptr) return false;
    // In a picture 100 wide, x = 90 and w = 20 leave w = 10.
    if (x + w > m_nWidth) w = m_nWidth - x;
    if (y + h > m_nHeight) h = m_nHeight - y;
    rgn.DeleteObject();
    // CombineRgn needs an existing region as its target, so an empty one is made before the early
    // returns.
    rgn.CreateRectRgn(0, 0, 0, 0);
    if (w <= 0 || h <= 0) return true;

    // The part drawn over zero pixels: an alpha picture leaves its alpha there.
    BYTE* pBits = nullptr;
    HBITMAP hSection = Create32BPPDIBSection(nullptr, w, h, &pBits);
    if (hSection == nullptr) return false;
    ZeroMemory(pBits, (size_t)w * h * 4);
    {
        CDC mem;
        mem.Attach(::CreateCompatibleDC(nullptr));
        HGDIOBJ old = mem.SelectObject(hSection);
        DrawImage(&mem, CRect(0, 0, w, h), CRect(x, y, x + w, y + h));
        ::GdiFlush();
        mem.SelectObject(old);
    }

    const bool byAlpha = m_bAlpha != FALSE;
    // 0xFFFFFFFF means no key: every pixel of a picture without alpha then counts as visible. RGB
    // leaves the top byte 0, so it can't be mistaken for a colour.
    const bool noKey = key == 0xFFFFFFFF;
    // An alpha picture ignores the key; one without alpha compares its bytes, which lie in the
    // order blue, green, red.
    auto visible = [&](const BYTE* p) {
        if (byAlpha) return p[3] != 0;
        return noKey || p[2] != GetRValue(key) || p[1] != GetGValue(key) || p[0] != GetBValue(key);
    };
    std::vector<RECT> runs;
    for (int row = 0; row < h; ++row) {
        const BYTE* line = pBits + (size_t)(h - 1 - row) * w * 4;  // bottom-up section
        // Joins neighbouring visible pixels into one rectangle. Visible columns 2 to 4 give left 2
        // and right 5, as the right edge is exclusive.
        for (int col = 0; col < w;) {
            if (!visible(line + col * 4)) {
                ++col;
                continue;
            }
            const int start = col;
            while (col < w && visible(line + col * 4)) ++col;
            runs.push_back(RECT{start, row, col, row + 1});
        }
    }
    ::DeleteObject(hSection);
    if (runs.empty()) return true;

    // One block holds the header and then the rectangles: three runs take 32 + 3 * 16 = 80 bytes.
    // The runs are already ordered by row and then from left to right.
    std::vector<BYTE> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
    RGNDATA* pData = reinterpret_cast<RGNDATA*>(data.data());
    pData->rdh.dwSize = sizeof(RGNDATAHEADER);
    pData->rdh.iType = RDH_RECTANGLES;
    pData->rdh.nCount = (DWORD)runs.size();
    pData->rdh.nRgnSize = (DWORD)(runs.size() * sizeof(RECT));
    pData->rdh.rcBound = RECT{0, 0, w, h};
    memcpy(pData->Buffer, runs.data(), runs.size() * sizeof(RECT));
    HRGN hRuns = ::ExtCreateRegion(nullptr, (DWORD)data.size(), pData);
    if (hRuns == nullptr) return true;
    ::CombineRgn((HRGN)rgn.GetSafeHandle(), (HRGN)rgn.GetSafeHandle(), hRuns, RGN_OR);
    ::DeleteObject(hRuns);
    return true;
}
