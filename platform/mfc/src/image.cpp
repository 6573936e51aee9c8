// CImage: DIB sections read and written through GDI+ (flat API), drawn with GDI.
#include "afx_internal.h"
#include "atlimage.h"
#include <vector>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// GDI+ is started once per process, on first use.
bool StartGdiplus() {
    // The static's initialiser runs once even when several threads arrive together. A failed start
    // is remembered too: later calls return false without trying again.
    static bool started = [] {
        ULONG_PTR token = 0;
        GdiplusStartupInput input;
        return GdiplusStartup(&token, &input, nullptr) == Ok;
    }();
    return started;
}

// Statuses without a case of their own come out as E_FAIL.
HRESULT StatusToHResult(GpStatus s) {
    switch (s) {
    case Ok: return S_OK;
    case OutOfMemory: return E_OUTOFMEMORY;
    case InvalidParameter: return E_INVALIDARG;
    case FileNotFound: return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    case Win32Error: return HRESULT_FROM_WIN32(::GetLastError());
    default: return E_FAIL;
    }
}

// The encoder for a format id, or for the file's extension when the id is null.
bool FindEncoder(REFGUID guidFileType, LPCTSTR pszFileName, CLSID* pClsid) {
    UINT count = 0, size = 0;
    // The size is in bytes and covers the whole block, including the strings that the codec
    // entries point to. It is therefore larger than count entries, and the buffer must stay alive
    // while codecs is read.
    if (GdipGetImageEncodersSize(&count, &size) != Ok || size == 0) return false;
    std::vector<BYTE> buf(size);
    ImageCodecInfo* codecs = reinterpret_cast<ImageCodecInfo*>(buf.data());
    if (GdipGetImageEncoders(count, size, codecs) != Ok) return false;
    CString ext;
    if (pszFileName != nullptr) {
        CString name(pszFileName);
        int dot = name.ReverseFind(L'.');
        // A dot counts only when no backslash follows it: "C:\a\pic.jpg" gives ".jpg", while
        // "C:\a.b\pic" gives no extension.
        if (dot >= 0 && name.Find(L'\\', dot) < 0) ext = name.Mid(dot);
        ext.MakeUpper();
    }
    for (UINT i = 0; i < count; ++i) {
        // A given format id decides alone; the file's extension is then not looked at.
        if (guidFileType != GUID_NULL) {
            if (IsEqualGUID(codecs[i].FormatID, guidFileType)) {
                *pClsid = codecs[i].Clsid;
                return true;
            }
            continue;
        }
        // With neither an id nor an extension nothing can match, and the search ends in false.
        if (ext.IsEmpty() || codecs[i].FilenameExtension == nullptr) continue;
        // FilenameExtension: "*.JPG;*.JPEG;*.JPE;*.JFIF"
        CString list(codecs[i].FilenameExtension);
        list.MakeUpper();
        int pos = 0;
        // Tokenize sets pos to -1 once no item is left, which ends the loop.
        for (CString item = list.Tokenize(L";", pos); pos >= 0; item = list.Tokenize(L";", pos)) {
            // Mid(1) drops the asterisk, so "*.JPG" is compared as ".JPG". Both sides were put in
            // upper case above, which makes the match ignore case.
            if (item.Trim().Mid(1) == ext) {
                *pClsid = codecs[i].Clsid;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// Starts as an empty image; -1 in m_iTransparentColor means that no colour is transparent.
CImage::CImage()
    : m_hBitmap(nullptr), m_pBits(nullptr), m_nWidth(0), m_nHeight(0), m_nPitch(0), m_nBPP(0),
      m_bIsDIBSection(false), m_bHasAlphaChannel(false), m_iTransparentColor(-1), m_hDC(nullptr),
      m_nDCRefCount(0), m_hOldBitmap(nullptr) {}

CImage::~CImage() {
    Destroy();
}

// The old image goes first, so a refused size or depth leaves this object empty. A negative height
// is accepted and asks for top-down rows.
BOOL CImage::Create(int nWidth, int nHeight, int nBPP, DWORD dwFlags) {
    Destroy();
    if (nWidth <= 0 || nHeight == 0) return FALSE;
    if (nBPP != 1 && nBPP != 4 && nBPP != 8 && nBPP != 16 && nBPP != 24 && nBPP != 32) return FALSE;
    // BITMAPINFO itself has room for one colour only; this layout puts a full table of 256 right
    // behind the header.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } bmi = {};
    bmi.header.biSize = sizeof(BITMAPINFOHEADER);
    bmi.header.biWidth = nWidth;
    bmi.header.biHeight = nHeight;  // positive: bottom-up
    bmi.header.biPlanes = 1;
    bmi.header.biBitCount = (WORD)nBPP;
    bmi.header.biCompression = BI_RGB;
    if (nBPP <= 8) {
        // A grey ramp for the colour table.
        int n = 1 << nBPP;
        bmi.header.biClrUsed = (DWORD)n;
        for (int i = 0; i < n; ++i) {
            // Spreads the entries evenly from 0 to 255: one bit gives 0 and 255, four bits give
            // steps of 17, and eight bits give v equal to i.
            BYTE v = (BYTE)(i * 255 / (n - 1));
            bmi.colors[i] = {v, v, v, 0};
        }
    }
    void* bits = nullptr;
    // No device context is needed because the colours are given as RGB values. The returned
    // pointer is not kept; UpdateBitmapInfo reads the address from the bitmap itself.
    HBITMAP h = ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (h == nullptr) return FALSE;
    // The orientation is passed on from the sign of nHeight, so UpdateBitmapInfo does not have to
    // work it out from the bitmap's header.
    Attach(h, nHeight > 0 ? DIBOR_BOTTOMUP : DIBOR_TOPDOWN);
    // Has to follow Attach, which clears the flag on its way through Destroy and Detach.
    m_bHasAlphaChannel = nBPP == 32 && (dwFlags & createAlphaChannel) != 0;
    return TRUE;
}

// Detach first takes the bitmap out of its device context, since GDI does not delete a bitmap that
// is still selected.
void CImage::Destroy() {
    HBITMAP h = Detach();
    if (h != nullptr) ::DeleteObject(h);
}

// The image takes ownership: Destroy will delete this handle unless Detach gives it away first.
void CImage::Attach(HBITMAP hBitmap, DIBOrientation eOrientation) {
    Destroy();
    m_hBitmap = hBitmap;
    UpdateBitmapInfo(eOrientation);
}

// Releases the device context however often it was taken, so that the handle comes back
// deselected. The caller then owns the bitmap, and the image is empty and can be used again.
HBITMAP CImage::Detach() {
    while (m_nDCRefCount > 0) ReleaseDC();
    HBITMAP h = m_hBitmap;
    m_hBitmap = nullptr;
    m_pBits = nullptr;
    m_nWidth = m_nHeight = m_nPitch = m_nBPP = 0;
    m_bIsDIBSection = false;
    m_bHasAlphaChannel = false;
    m_iTransparentColor = -1;
    return h;
}

void CImage::UpdateBitmapInfo(DIBOrientation eOrientation) {
    DIBSECTION ds = {};
    // GetObject fills a whole DIBSECTION for DIB sections only; for other bitmaps it returns a
    // smaller size, and the branch below reads a plain BITMAP.
    if (::GetObject(m_hBitmap, sizeof(ds), &ds) == sizeof(ds)) {
        m_bIsDIBSection = true;
        m_nWidth = ds.dsBm.bmWidth;
        m_nHeight = ds.dsBm.bmHeight;
        m_nBPP = ds.dsBmih.biBitCount;
        int stride = ds.dsBm.bmWidthBytes;
        // An explicit orientation overrides the header; just DIBOR_DEFAULT relies on the sign of
        // biHeight.
        bool bottomUp = eOrientation == DIBOR_DEFAULT ? ds.dsBmih.biHeight > 0 : eOrientation == DIBOR_BOTTOMUP;
        BYTE* bits = static_cast<BYTE*>(ds.dsBm.bmBits);
        if (bottomUp) {
            // m_pBits points to the top row in both orientations. In a bottom-up bitmap that row
            // is the last in memory: with 3 rows of 8 bytes it starts at bits + 16, the pitch is
            // -8, and row 2 lands at bits. Code that uses address plus y times pitch thus needs no
            // second case.
            m_pBits = bits + (size_t)stride * (m_nHeight - 1);
            m_nPitch = -stride;
        } else {
            m_pBits = bits;
            m_nPitch = stride;
        }
    } else {
        BITMAP bm = {};
        ::GetObject(m_hBitmap, sizeof(bm), &bm);
        m_bIsDIBSection = false;
        m_nWidth = bm.bmWidth;
        m_nHeight = bm.bmHeight;
        m_nBPP = bm.bmBitsPixel;
        m_nPitch = bm.bmWidthBytes;
        m_pBits = nullptr;  // a device-dependent bitmap has no addressable bits
    }
}

// --- loading and saving ---------------------------------------------------------------------

namespace {

// Opens a GDI+ bitmap with open(&bitmap) and hands it to load.
template <class Open, class Load>
HRESULT LoadThroughGdiplus(Open open, Load load) {
    // The start must come before open, which already calls into GDI+.
    if (!StartGdiplus()) return E_FAIL;
    GpBitmap* bitmap = nullptr;
    GpStatus s = open(&bitmap);
    if (s != Ok) return StatusToHResult(s);
    HRESULT hr = load(bitmap);
    // The bitmap is disposed of whether load succeeded or not, so load must copy what it needs and
    // keep no pointer to it.
    GdipDisposeImage(bitmap);
    return hr;
}

}  // namespace

// A file that cannot be opened leaves the current image untouched, because it is replaced only in
// LoadFromGdiplus.
HRESULT CImage::Load(LPCTSTR pszFileName) {
    return LoadThroughGdiplus([&](GpBitmap** b) { return GdipCreateBitmapFromFile(pszFileName, b); },
                              [this](GpBitmap* b) { return LoadFromGdiplus(b); });
}

HRESULT CImage::Load(IStream* pStream) {
    return LoadThroughGdiplus([&](GpBitmap** b) { return GdipCreateBitmapFromStream(pStream, b); },
                              [this](GpBitmap* b) { return LoadFromGdiplus(b); });
}

// Picks 32 bits for a source with alpha and 24 bits for any other, makes a DIB section of that
// depth and copies the pixels into it.
HRESULT CImage::LoadFromGdiplus(void* pBitmap) {
    GpBitmap* bitmap = static_cast<GpBitmap*>(pBitmap);
    UINT width = 0, height = 0;
    PixelFormat pf = 0;
    GdipGetImageWidth(bitmap, &width);
    GdipGetImageHeight(bitmap, &height);
    GdipGetImagePixelFormat(bitmap, &pf);
    // The sizes start at zero, so a failed query ends here as well.
    if (width == 0 || height == 0) return E_FAIL;
    bool alpha = (pf & (PixelFormatAlpha | PixelFormatPAlpha)) != 0;
    if (!alpha && (pf & PixelFormatIndexed)) {
        // A palette with transparent entries (GIF, PNG) counts as alpha.
        INT size = 0;
        // The palette's size is in bytes and varies with its number of entries, hence the byte
        // buffer.
        if (GdipGetImagePaletteSize(bitmap, &size) == Ok && size > 0) {
            std::vector<BYTE> buf((size_t)size);
            ColorPalette* palette = reinterpret_cast<ColorPalette*>(buf.data());
            if (GdipGetImagePalette(bitmap, palette, size) == Ok) alpha = (palette->Flags & PaletteFlagsHasAlpha) != 0;
        }
    }
    // From here on the previous image is gone, since Create destroys it. The positive height makes
    // the new rows bottom-up.
    if (!Create((int)width, (int)height, alpha ? 32 : 24, alpha ? createAlphaChannel : 0)) return E_OUTOFMEMORY;

    // Copy row by row: GDI+ gives top-down rows, ours may run bottom-up.
    GpRect rect(0, 0, (INT)width, (INT)height);
    BitmapData data = {};
    // GDI+ converts to the format asked for while locking, so the copy below deals with two
    // layouts only, whatever the source was.
    GpStatus s = GdipBitmapLockBits(bitmap, &rect, ImageLockModeRead, alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB,
                                    &data);
    // Create has already made a bitmap with no picture in it; destroying it keeps a failed load
    // from looking like an image.
    if (s != Ok) {
        Destroy();
        return StatusToHResult(s);
    }
    // Pixel bytes without the padding at the end of a row: 5 pixels of 24 bits are 15 bytes,
    // though the DIB's row takes 16.
    size_t rowBytes = (size_t)width * (alpha ? 4 : 3);
    for (UINT y = 0; y < height; ++y) {
        const BYTE* src = static_cast<const BYTE*>(data.Scan0) + (ptrdiff_t)y * data.Stride;
        // GetPixelAddress follows the sign of the pitch, so source row 0 lands on the top row in
        // either orientation.
        memcpy(GetPixelAddress(0, (int)y), src, rowBytes);
    }
    GdipBitmapUnlockBits(bitmap, &data);
    return S_OK;
}

namespace {

// Hands a GDI+ copy of the image (top-down 32-bit rows, whatever the DIB's
// format) to `save`.
template <class Save>
HRESULT SaveThroughGdiplus(const CImage& image, Save save) {
    int w = image.GetWidth(), h = image.GetHeight();
    // The cast makes the whole product size_t, so a large image does not overflow int.
    std::vector<BYTE> pixels((size_t)w * h * 4);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    // The negative height asks GetDIBits for top-down rows, the order in which
    // GdipCreateBitmapFromScan0 reads them with a positive stride.
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    HDC hdc = ::CreateCompatibleDC(nullptr);
    // GetDIBits wants the bitmap not to be selected into a device context, so a caller that took
    // GetDC has to release it before saving.
    int rows = ::GetDIBits(hdc, (HBITMAP)image, 0, (UINT)h, pixels.data(), &bmi, DIB_RGB_COLORS);
    ::DeleteDC(hdc);
    if (rows != h) return E_FAIL;
    // Without an alpha channel the fourth byte has no meaning. Passing it as ARGB could save the
    // picture as transparent, so the RGB format, which ignores that byte, is used.
    bool alpha = image.HasAlphaChannel() && image.GetBPP() == 32;
    GpBitmap* bitmap = nullptr;
    // The GDI+ bitmap works on the pixels buffer in place and does not copy it. The buffer must
    // outlive the bitmap, which is disposed of before this function returns.
    GpStatus s = GdipCreateBitmapFromScan0(w, h, w * 4, alpha ? PixelFormat32bppARGB : PixelFormat32bppRGB,
                                           pixels.data(), &bitmap);
    if (s != Ok) return StatusToHResult(s);
    s = save(bitmap);
    GdipDisposeImage(bitmap);
    return StatusToHResult(s);
}

}  // namespace

HRESULT CImage::Save(LPCTSTR pszFileName, REFGUID guidFileType) const {
    // GDI+ has to be running before FindEncoder asks it for its encoders.
    if (IsNull() || !StartGdiplus()) return E_FAIL;
    CLSID encoder;
    if (!FindEncoder(guidFileType, pszFileName, &encoder)) return E_FAIL;
    return SaveThroughGdiplus(*this, [&](GpBitmap* b) { return GdipSaveImageToFile(b, pszFileName, &encoder, nullptr); });
}

HRESULT CImage::Save(IStream* pStream, REFGUID guidFileType) const {
    if (IsNull() || pStream == nullptr || !StartGdiplus()) return E_FAIL;
    CLSID encoder;
    // A stream has no file name to take an extension from, so the format id is required here;
    // GUID_NULL finds no encoder and fails.
    if (!FindEncoder(guidFileType, nullptr, &encoder)) return E_FAIL;
    return SaveThroughGdiplus(*this, [&](GpBitmap* b) { return GdipSaveImageToStream(b, pStream, &encoder, nullptr); });
}

// --- pixels ------------------------------------------------------------------------------------

void* CImage::GetPixelAddress(int x, int y) {
    // Device-dependent bitmaps and empty images have no address to give. The coordinates are not
    // checked, so the caller must keep them in range.
    if (m_pBits == nullptr) return nullptr;
    // Below 8 bits per pixel this is the byte that contains the pixel: at 4 bits, x = 3 gives 12 /
    // 8, which is byte 1.
    return static_cast<BYTE*>(m_pBits) + (ptrdiff_t)y * m_nPitch + (ptrdiff_t)x * m_nBPP / 8;
}

COLORREF CImage::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return CLR_INVALID;
    if (m_pBits != nullptr && (m_nBPP == 24 || m_nBPP == 32)) {
        const BYTE* p = static_cast<const BYTE*>(m_pBits) + (ptrdiff_t)y * m_nPitch + (ptrdiff_t)x * m_nBPP / 8;
        // These formats store blue, green, red in memory, the reverse of the order in which RGB
        // takes them.
        return RGB(p[2], p[1], p[0]);
    }
    // Other depths go through GDI, which looks up palettes and unpacks the bits.
    COLORREF c = ::GetPixel(GetDC(), x, y);
    ReleaseDC();
    return c;
}

void CImage::SetPixel(int x, int y, COLORREF color) {
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return;
    if (m_pBits != nullptr && (m_nBPP == 24 || m_nBPP == 32)) {
        BYTE* p = static_cast<BYTE*>(GetPixelAddress(x, y));
        // Writes three bytes only; in a 32-bit image the fourth, the alpha value, stays as it was.
        p[0] = GetBValue(color);
        p[1] = GetGValue(color);
        p[2] = GetRValue(color);
        return;
    }
    ::SetPixel(GetDC(), x, y, color);
    ReleaseDC();
}

// Takes effect in Draw, and in TransparentBlt when that gets CLR_INVALID. Passing -1 turns it off.
LONG CImage::SetTransparentColor(LONG iTransparentColor) {
    LONG old = m_iTransparentColor;
    m_iTransparentColor = iTransparentColor;
    return old;
}

// --- device context -------------------------------------------------------------------------

HDC CImage::GetDC() const {
    // The count is not raised for an empty image, and a matching ReleaseDC then does nothing.
    if (m_hBitmap == nullptr) return nullptr;
    // Calls may nest: the first one makes the context and selects the bitmap, later ones share it.
    // Each successful call needs its own ReleaseDC.
    if (m_nDCRefCount++ == 0) {
        m_hDC = ::CreateCompatibleDC(nullptr);
        m_hOldBitmap = (HBITMAP)::SelectObject(m_hDC, m_hBitmap);
    }
    return m_hDC;
}

void CImage::ReleaseDC() const {
    // A surplus release is ignored, so the count does not go below zero.
    if (m_nDCRefCount <= 0) return;
    // The last release puts the former bitmap back before deleting the context, which leaves
    // m_hBitmap free for other uses.
    if (--m_nDCRefCount == 0) {
        ::SelectObject(m_hDC, m_hOldBitmap);
        ::DeleteDC(m_hDC);
        m_hDC = nullptr;
        m_hOldBitmap = nullptr;
    }
}

// --- drawing --------------------------------------------------------------------------------------

BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                  int nSrcWidth, int nSrcHeight) const {
    if (m_hBitmap == nullptr) return FALSE;
    // The alpha channel comes before the transparent colour: an image that has both is blended and
    // its colour key is not used.
    if (m_bHasAlphaChannel && m_nBPP == 32)
        return AlphaBlend(hDestDC, xDest, yDest, nDestWidth, nDestHeight, xSrc, ySrc, nSrcWidth, nSrcHeight);
    if (m_iTransparentColor != -1)
        return TransparentBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, xSrc, ySrc, nSrcWidth, nSrcHeight,
                              (UINT)m_iTransparentColor);
    return StretchBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, xSrc, ySrc, nSrcWidth, nSrcHeight, SRCCOPY);
}

BOOL CImage::Draw(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc) const {
    // Right and bottom are exclusive, so 10 to 50 gives a width of 40.
    return Draw(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left, rectDest.bottom - rectDest.top,
                rectSrc.left, rectSrc.top, rectSrc.right - rectSrc.left, rectSrc.bottom - rectSrc.top);
}

BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest) const {
    // Source and destination have the same size here, so nothing is scaled.
    return Draw(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight);
}

BOOL CImage::Draw(HDC hDestDC, const POINT& pointDest) const {
    return Draw(hDestDC, pointDest.x, pointDest.y);
}

BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight) const {
    return Draw(hDestDC, xDest, yDest, nDestWidth, nDestHeight, 0, 0, m_nWidth, m_nHeight);
}

BOOL CImage::Draw(HDC hDestDC, const RECT& rectDest) const {
    return Draw(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left, rectDest.bottom - rectDest.top);
}

BOOL CImage::BitBlt(HDC hDestDC, int xDest, int yDest, DWORD dwROP) const {
    return BitBlt(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, dwROP);
}

BOOL CImage::BitBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                    DWORD dwROP) const {
    // The drawing methods that reach GDI share this pattern: take the context, draw, release it,
    // and return GDI's own result. An outer GetDC by the caller remains valid throughout.
    HDC src = GetDC();
    BOOL ok = ::BitBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, src, xSrc, ySrc, dwROP);
    ReleaseDC();
    return ok;
}

BOOL CImage::BitBlt(HDC hDestDC, const RECT& rectDest, const POINT& pointSrc, DWORD dwROP) const {
    return BitBlt(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
                  rectDest.bottom - rectDest.top, pointSrc.x, pointSrc.y, dwROP);
}

BOOL CImage::StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, DWORD dwROP) const {
    // Uses the whole image as the source and scales it to the destination.
    return StretchBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, 0, 0, m_nWidth, m_nHeight, dwROP);
}

BOOL CImage::StretchBlt(HDC hDestDC, const RECT& rectDest, DWORD dwROP) const {
    return StretchBlt(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
                      rectDest.bottom - rectDest.top, dwROP);
}

BOOL CImage::StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                        int nSrcWidth, int nSrcHeight, DWORD dwROP) const {
    HDC src = GetDC();
    BOOL ok = ::StretchBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, src, xSrc, ySrc, nSrcWidth, nSrcHeight,
                           dwROP);
    ReleaseDC();
    return ok;
}

BOOL CImage::StretchBlt(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc, DWORD dwROP) const {
    return StretchBlt(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
                      rectDest.bottom - rectDest.top, rectSrc.left, rectSrc.top, rectSrc.right - rectSrc.left,
                      rectSrc.bottom - rectSrc.top, dwROP);
}

BOOL CImage::AlphaBlend(HDC hDestDC, int xDest, int yDest, BYTE bSrcAlpha, BYTE bBlendOp) const {
    return AlphaBlend(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight, bSrcAlpha, bBlendOp);
}

BOOL CImage::AlphaBlend(HDC hDestDC, const POINT& pointDest, BYTE bSrcAlpha, BYTE bBlendOp) const {
    return AlphaBlend(hDestDC, pointDest.x, pointDest.y, bSrcAlpha, bBlendOp);
}

BOOL CImage::AlphaBlend(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                        int nSrcWidth, int nSrcHeight, BYTE bSrcAlpha, BYTE bBlendOp) const {
    // With an alpha channel the pixel's alpha and bSrcAlpha both count; without one, bSrcAlpha
    // alone sets the strength for the whole picture.
    BLENDFUNCTION blend = {bBlendOp, 0, bSrcAlpha, (BYTE)(m_bHasAlphaChannel ? AC_SRC_ALPHA : 0)};
    HDC src = GetDC();
    BOOL ok = ::AlphaBlend(hDestDC, xDest, yDest, nDestWidth, nDestHeight, src, xSrc, ySrc, nSrcWidth, nSrcHeight,
                           blend);
    ReleaseDC();
    return ok;
}

BOOL CImage::AlphaBlend(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc, BYTE bSrcAlpha, BYTE bBlendOp) const {
    return AlphaBlend(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
                      rectDest.bottom - rectDest.top, rectSrc.left, rectSrc.top, rectSrc.right - rectSrc.left,
                      rectSrc.bottom - rectSrc.top, bSrcAlpha, bBlendOp);
}

BOOL CImage::TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
                            UINT crTransparent) const {
    return TransparentBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, 0, 0, m_nWidth, m_nHeight, crTransparent);
}

BOOL CImage::TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                            int nSrcWidth, int nSrcHeight, UINT crTransparent) const {
    // CLR_INVALID stands for the colour set by SetTransparentColor. An explicit colour is used as
    // given and leaves the stored one unchanged.
    if (crTransparent == CLR_INVALID) crTransparent = (UINT)m_iTransparentColor;
    HDC src = GetDC();
    BOOL ok = ::TransparentBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, src, xSrc, ySrc, nSrcWidth,
                               nSrcHeight, crTransparent);
    ReleaseDC();
    return ok;
}
