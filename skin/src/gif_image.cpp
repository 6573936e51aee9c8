// ZDST_GIFImage: the block walker over GIF87a/GIF89a data and the frames it makes.
#include "skin/ZDST_GIFImage.h"

#include <cstring>
#include <memory>

#include "gif_render.h"

namespace {

const int kHeaderSize = 13;  // signature, version and logical screen descriptor
// Delay stored for an image that comes without a control extension. It is the largest value a WORD
// can hold, so a control extension could carry the same number.
const int kNoControlDelay = 65535;

// GIF stores words low byte first: bytes 0x40 0x01 give 0x0140, which is 320.
WORD WordAt(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }

// Bytes of a colour table whose packed size bits are `sizeBits`.
int ColorTableBytes(int sizeBits) { return 3 * (1 << (sizeBits + 1)); }

}  // namespace

// Scales the whole picture into the frame's rectangle, moved by the frame's own offset within the
// image. Nothing is drawn for a frame without a picture.
void RenderGifFrame(HDC hDC, int x, int y, const tagGIFFrameInfo& frame) {
    if (frame.pPicture == nullptr) return;
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    frame.pPicture->get_Width(&hmWidth);
    frame.pPicture->get_Height(&hmHeight);
    // The source rectangle is in HIMETRIC units, whose y axis runs upwards. It therefore starts at
    // hmHeight and has a negative height; a positive one would draw the frame upside down.
    frame.pPicture->Render(hDC, x + frame.wLeft, y + frame.wTop, frame.wWidth, frame.wHeight, 0, hmHeight, hmWidth,
                           -hmHeight, nullptr);
}

ZDST_GIFImage::ZDST_GIFImage() : m_wWidth(0), m_wHeight(0), m_clrBackground(0xFFFFFF), m_nCurrentIndex(0) {}

ZDST_GIFImage::~ZDST_GIFImage() { DestroyImage(); }

// A null path leaves the current image alone. After that check the old image is dropped, so a file
// that can't be opened or read leaves an empty one.
bool ZDST_GIFImage::LoadFromFile(LPCWSTR lpszPath) {
    if (lpszPath == nullptr) return false;
    DestroyImage();
    HANDLE hFile = ::CreateFileW(lpszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    // The limit keeps the length within the int and long values that the block walk uses for
    // offsets.
    bool ok = ::GetFileSizeEx(hFile, &size) && size.QuadPart < 0x7FFFFFFF;
    std::unique_ptr<BYTE[]> data;
    DWORD read = 0;
    if (ok) {
        // An empty file still gets a one-byte buffer, so the pointer is not null; its length of 0
        // is then refused by LoadFromMemroy.
        data.reset(new (std::nothrow) BYTE[size.QuadPart > 0 ? (size_t)size.QuadPart : 1]);
        ok = data != nullptr && ::ReadFile(hFile, data.get(), (DWORD)size.QuadPart, &read, nullptr) &&
             read == (DWORD)size.QuadPart;
    }
    ::CloseHandle(hFile);
    // The buffer may go when this returns, because AddFrame copies the bytes each frame needs.
    return ok && LoadFromMemroy(data.get(), (long)read);
}

bool ZDST_GIFImage::LoadFromResource(LPCWSTR lpszName, LPCWSTR lpszType) {
    if (lpszName == nullptr || lpszType == nullptr) return false;
    DestroyImage();
    HINSTANCE hModule = AfxGetResourceHandle();
    HRSRC hResource = ::FindResourceW(hModule, lpszName, lpszType);
    if (hResource == nullptr) return false;
    HGLOBAL hData = ::LoadResource(hModule, hResource);
    const BYTE* pResource = hData != nullptr ? static_cast<const BYTE*>(::LockResource(hData)) : nullptr;
    const DWORD length = ::SizeofResource(hModule, hResource);
    if (pResource == nullptr) return false;
    // LoadFromMemroy takes a writable pointer, while resource memory is read-only, so it is given
    // a copy.
    std::unique_ptr<BYTE[]> data(new (std::nothrow) BYTE[length > 0 ? length : 1]);
    if (data == nullptr) return false;
    memcpy(data.get(), pResource, length);
    return LoadFromMemroy(data.get(), (long)length);
}

// Walks the blocks and turns each image into a frame. True means that the header was accepted and
// the walk ended normally, not that a frame exists; IsNull tells that. A false from within the
// walk leaves the frames added so far in place.
bool ZDST_GIFImage::LoadFromMemroy(BYTE* pData, long nLength) {
    // Data shorter than the signature is refused before the old image is dropped; a wrong
    // signature is refused after.
    if (pData == nullptr || nLength < 6) return false;
    DestroyImage();
    if (memcmp(pData, "GIF87a", 6) != 0 && memcmp(pData, "GIF89a", 6) != 0) return false;
    if (nLength < kHeaderSize) return false;

    tagImageDataInfo info = {(int)nLength, 0, 0, pData};
    const tagGIFLSDescriptor* pScreen = reinterpret_cast<const tagGIFLSDescriptor*>(pData + 6);
    if (GetPackedValue(pScreen, LSD_PACKED_GLOBALCT)) {
        info.nGlobalColorTableSize = ColorTableBytes(GetPackedValue(pScreen, LSD_PACKED_GLOBALCTSIZE));
        // Byte 11 is the index of the background colour. Index 2 gives entry 13 + 6 = 19. The next
        // check keeps the default colour when the entry lies past the data.
        const int entry = kHeaderSize + 3 * pData[11];
        if (entry + 3 <= nLength) m_clrBackground = RGB(pData[entry], pData[entry + 1], pData[entry + 2]);
    }
    m_wWidth = WordAt(pData + 6);
    m_wHeight = WordAt(pData + 8);
    // The first block follows the global table. With size bits of 7 the table has 3 * 256 = 768
    // bytes, so the walk starts at 781. An offset past the data reads as BLOCK_UNKNOWN and ends
    // the walk.
    info.nCurOffset = kHeaderSize + info.nGlobalColorTableSize;

    for (;;) {
        const enGIFBlockTypes type = GetCurrentBlockType(info);
        if (type == BLOCK_CONTROLEXT) {
            // The frame's bytes are copied from here, so the control extension, with its
            // transparency setting, goes along with the image.
            const int start = info.nCurOffset;
            // This is -1 for a cut-off extension. The fields are then not read, and
            // SwitchNextBlock fails below and ends the load.
            int collected = GetCurrentBlockSize(info);
            const tagGIFControlExt* pControl = reinterpret_cast<const tagGIFControlExt*>(pData + start);
            const int delay = collected > 0 ? pControl->wDelayTime : 0;
            const int disposal = collected > 0 ? GetPackedValue(pControl, GCX_PACKED_DISPOSAL) : 0;
            // Extensions up to the image belong to the frame; plain text ends it without one.
            for (;;) {
                // Steps over the block looked at last: the control extension on the first turn,
                // then each extension collected after it.
                if (!SwitchNextBlock(info)) return false;
                const enGIFBlockTypes next = GetCurrentBlockType(info);
                if (next == BLOCK_UNKNOWN || next == BLOCK_TRAILER) return false;
                const int size = GetCurrentBlockSize(info);
                if (next == BLOCK_IMAGE) {
                    // A cut-off image ends the walk but keeps the earlier frames, and the load
                    // still succeeds.
                    if (size <= 0) return true;
                    // With the control extension at 781 and the image at 789, 500 bytes long, the
                    // frame copies 508 bytes from 781 and reads its descriptor at 789. The cursor
                    // stays on the image for the step at the loop's end.
                    if (!AddFrame(info, start, collected + size, info.nCurOffset, delay, disposal)) return true;
                    break;
                }
                collected += size;
                if (next == BLOCK_PLAINTEXT) break;
            }
        } else if (type == BLOCK_IMAGE) {
            const int size = GetCurrentBlockSize(info);
            if (size <= 0) return true;
            if (!AddFrame(info, info.nCurOffset, size, info.nCurOffset, kNoControlDelay, 0)) return true;
        } else if (type != BLOCK_APPEXT && type != BLOCK_COMMEXT && type != BLOCK_PLAINTEXT) {
            return true;
        }
        // Data that stops right after a whole block, without a trailer, is accepted.
        if (!SwitchNextBlock(info) || info.nCurOffset >= info.nDataLength) return true;
    }
}

// Builds a one-frame GIF in memory from the header, the global colour table, the given blocks and
// a trailer, and lets OleLoadPicture decode it. The walk has already found a block at or after the
// prefix, so the prefix lies within the data.
bool ZDST_GIFImage::AddFrame(tagImageDataInfo& info, int nBlockStart, int nBlockLength, int nImageOffset,
                             int nDelay, int nDisposal) {
    const int prefix = kHeaderSize + info.nGlobalColorTableSize;
    const SIZE_T total = (SIZE_T)prefix + nBlockLength + 1;
    HGLOBAL hBlock = ::GlobalAlloc(GMEM_MOVEABLE, total);
    if (hBlock == nullptr) return false;
    BYTE* pBlock = static_cast<BYTE*>(::GlobalLock(hBlock));
    memcpy(pBlock, info.pData, prefix);
    memcpy(pBlock + prefix, info.pData + nBlockStart, nBlockLength);
    // The trailer byte that closes the small GIF; it is the extra 1 in the total.
    pBlock[total - 1] = 0x3B;
    ::GlobalUnlock(hBlock);

    IStream* pStream = nullptr;
    // TRUE makes the stream own hBlock, so only a failure here has to free it by hand.
    if (FAILED(::CreateStreamOnHGlobal(hBlock, TRUE, &pStream))) {
        ::GlobalFree(hBlock);
        return false;
    }
    IPicture* pPicture = nullptr;
    const HRESULT hr = ::OleLoadPicture(pStream, (LONG)total, FALSE, IID_IPicture, (void**)&pPicture);
    pStream->Release();
    if (FAILED(hr) || pPicture == nullptr) return false;

    const tagGIFImageDescriptor* pImage = reinterpret_cast<const tagGIFImageDescriptor*>(info.pData + nImageOffset);
    // The array takes over the picture's reference, and DestroyImage releases it.
    tagGIFFrameInfo frame = {nDelay, nDisposal, pImage->wLeft, pImage->wTop, pImage->wWidth, pImage->wHeight, pPicture};
    m_arrFrames.Add(frame);
    return true;
}

enGIFBlockTypes ZDST_GIFImage::GetCurrentBlockType(tagImageDataInfo& info) {
    const int at = info.nCurOffset;
    if (at < 0 || at >= info.nDataLength) return BLOCK_UNKNOWN;
    switch (info.pData[at]) {
    case 0x2C:
        return BLOCK_IMAGE;
    case 0x3B:
        return BLOCK_TRAILER;
    case 0x21:
        // The byte after 0x21 names the extension, so it must lie within the data too.
        if (at + 1 >= info.nDataLength) return BLOCK_UNKNOWN;
        switch (info.pData[at + 1]) {
        case 0xFF:
            return BLOCK_APPEXT;
        case 0xFE:
            return BLOCK_COMMEXT;
        case 0xF9:
            return BLOCK_CONTROLEXT;
        case 0x01:
            return BLOCK_PLAINTEXT;
        }
        return BLOCK_UNKNOWN;
    }
    return BLOCK_UNKNOWN;
}

// Counts the length bytes and the zero terminator as well: 03 a b c 00 gives 5.
int ZDST_GIFImage::GetSubBlockSize(tagImageDataInfo& info, long nOffset) {
    // -1 when a sub-block or the terminator lies past the end.
    long at = nOffset;
    while (at >= 0 && at < info.nDataLength) {
        const int length = info.pData[at];
        at += length + 1;
        if (length == 0) return (int)(at - nOffset);
    }
    return -1;
}

int ZDST_GIFImage::GetCurrentBlockSize(tagImageDataInfo& info) {
    const int at = info.nCurOffset;
    // A fixed part followed by data sub-blocks; -1 when anything lies past the end.
    auto withSubBlocks = [&](int fixed) {
        if (at + fixed > info.nDataLength) return -1;
        const int sub = GetSubBlockSize(info, at + fixed);
        return sub < 0 ? -1 : fixed + sub;
    };
    switch (GetCurrentBlockType(info)) {
    case BLOCK_APPEXT:
        // Introducer, label, size byte and 11 bytes of identifier.
        return withSubBlocks(14);
    case BLOCK_COMMEXT:
        return withSubBlocks(2);
    case BLOCK_CONTROLEXT:
        // A control extension has a fixed length: introducer, label, size byte, four data bytes
        // and terminator.
        return at + 8 <= info.nDataLength ? 8 : -1;
    case BLOCK_PLAINTEXT:
        return withSubBlocks(15);
    case BLOCK_IMAGE: {
        if (at + 10 > info.nDataLength) return -1;
        const tagGIFImageDescriptor* pImage = reinterpret_cast<const tagGIFImageDescriptor*>(info.pData + at);
        const int table =
            GetPackedValue(pImage, ID_PACKED_LOCALCT) ? ColorTableBytes(GetPackedValue(pImage, ID_PACKED_LOCALCTSIZE)) : 0;
        // The extra byte is the LZW code size before the image data. A local table of four colours
        // gives 10 + 12 + 1 = 23.
        return withSubBlocks(10 + table + 1);
    }
    case BLOCK_TRAILER:
        return 1;
    default:
        return -1;
    }
}

// Moves the cursor only over a block that is complete, and leaves it where it was on failure. It
// may land exactly on nDataLength.
bool ZDST_GIFImage::SwitchNextBlock(tagImageDataInfo& info) {
    const int size = GetCurrentBlockSize(info);
    if (size <= 0 || info.nCurOffset + size > info.nDataLength) return false;
    info.nCurOffset += size;
    return true;
}

// Packed byte 0xF7 gives table flag 1, colour resolution 8, sort 0 and size bits 7.
int ZDST_GIFImage::GetPackedValue(const tagGIFLSDescriptor* pDesc, enLSDPackedValues nValue) {
    switch (nValue) {
    case LSD_PACKED_GLOBALCT:
        return pDesc->byPacked >> 7;
    case LSD_PACKED_CRESOLUTION:
        return ((pDesc->byPacked >> 4) & 7) + 1;
    case LSD_PACKED_SORT:
        return (pDesc->byPacked >> 3) & 1;
    case LSD_PACKED_GLOBALCTSIZE:
        return pDesc->byPacked & 7;
    }
    return 0;
}

int ZDST_GIFImage::GetPackedValue(const tagGIFImageDescriptor* pDesc, enIDPackedValues nValue) {
    switch (nValue) {
    case ID_PACKED_LOCALCT:
        return pDesc->byPacked >> 7;
    case ID_PACKED_INTERLACE:
        return (pDesc->byPacked >> 6) & 1;
    case ID_PACKED_SORT:
        return (pDesc->byPacked >> 5) & 1;
    case ID_PACKED_LOCALCTSIZE:
        return pDesc->byPacked & 7;
    }
    return 0;
}

// Packed byte 0x09 gives disposal 2, user input 0 and transparency 1.
int ZDST_GIFImage::GetPackedValue(const tagGIFControlExt* pExt, enControlExtValues nValue) {
    switch (nValue) {
    case GCX_PACKED_DISPOSAL:
        return (pExt->byPacked >> 2) & 7;
    case GCX_PACKED_USERINPUT:
        return (pExt->byPacked >> 1) & 1;
    case GCX_PACKED_TRANSPCOLOR:
        return pExt->byPacked & 1;
    }
    return 0;
}

void ZDST_GIFImage::DestroyImage() {
    for (INT_PTR i = 0; i < m_arrFrames.GetSize(); ++i)
        if (m_arrFrames[i].pPicture != nullptr) m_arrFrames[i].pPicture->Release();
    m_arrFrames.RemoveAll();
    m_wWidth = m_wHeight = 0;
    m_nCurrentIndex = 0;
    m_clrBackground = 0xFFFFFF;
}

bool ZDST_GIFImage::IsNull() const { return m_arrFrames.GetSize() == 0; }
WORD ZDST_GIFImage::GetWidth() const { return m_wWidth; }
WORD ZDST_GIFImage::GetHeight() const { return m_wHeight; }
INT_PTR ZDST_GIFImage::GetFrameCount() const { return m_arrFrames.GetSize(); }
INT_PTR ZDST_GIFImage::GetCurrentIndex() const { return m_nCurrentIndex; }

tagGIFFrameInfo* ZDST_GIFImage::GetCurrentFrame() {
    if (m_nCurrentIndex < 0 || m_nCurrentIndex >= m_arrFrames.GetSize()) return nullptr;
    return &m_arrFrames[m_nCurrentIndex];
}

// An index out of range selects the first frame; an empty image keeps 0.
void ZDST_GIFImage::SetFrameIndex(INT_PTR nIndex) {
    m_nCurrentIndex = nIndex >= 0 && nIndex < m_arrFrames.GetSize() ? nIndex : 0;
}

void ZDST_GIFImage::DrawImageFrame(CDC* pDC, int x, int y, INT_PTR nIndex) {
    if (pDC == nullptr || nIndex < 0 || nIndex >= m_arrFrames.GetSize()) return;
    RenderGifFrame(pDC->GetSafeHdc(), x, y, m_arrFrames[nIndex]);
}

// Draws first and advances after, so repeated calls on three frames show 0, 1, 2, 0. The index
// moves on even when pDC is null.
void ZDST_GIFImage::DrawImageFrame(CDC* pDC, int x, int y) {
    DrawImageFrame(pDC, x, y, m_nCurrentIndex);
    if (++m_nCurrentIndex >= m_arrFrames.GetSize()) m_nCurrentIndex = 0;
}
