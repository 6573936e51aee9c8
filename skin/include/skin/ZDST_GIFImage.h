// A GIF87a/GIF89a file split into its frames: the blocks are walked here, every
// image is rebuilt as a one-image GIF and decoded by the OLE picture loader.
#pragma once

#include <olectl.h>

#include "afxtempl.h"
#include "afxwin.h"

// One frame as held in the frame array.
struct tagGIFFrameInfo {
    int nDelay;     // hundredths of a second; 65535 without a graphic control extension
    int nDisposal;  // disposal method 0-7; 0 without a graphic control extension
    WORD wLeft, wTop, wWidth, wHeight;
    IPicture* pPicture;  // owned
};

// The parser's cursor over the file's bytes.
struct tagImageDataInfo {
    int nDataLength;
    int nCurOffset;
    int nGlobalColorTableSize;
    BYTE* pData;
};

#pragma pack(push, 1)
// Views on the file's bytes as the GIF89a format lays them out.
struct tagGIFLSDescriptor {
    WORD wWidth, wHeight;
    BYTE byPacked, byBackgroundColor, byPixelAspectRatio;
};
struct tagGIFImageDescriptor {
    BYTE bySeparator;  // 0x2C
    WORD wLeft, wTop, wWidth, wHeight;
    BYTE byPacked;
};
struct tagGIFControlExt {
    BYTE byIntroducer, byLabel;  // 0x21 0xF9
    BYTE byBlockSize;
    BYTE byPacked;
    WORD wDelayTime;
    BYTE byTransparentColorIndex, byTerminator;
};
#pragma pack(pop)

enum enLSDPackedValues { LSD_PACKED_GLOBALCT, LSD_PACKED_CRESOLUTION, LSD_PACKED_SORT, LSD_PACKED_GLOBALCTSIZE };
enum enIDPackedValues { ID_PACKED_LOCALCT, ID_PACKED_INTERLACE, ID_PACKED_SORT, ID_PACKED_LOCALCTSIZE };
enum enControlExtValues { GCX_PACKED_DISPOSAL, GCX_PACKED_USERINPUT, GCX_PACKED_TRANSPCOLOR };
enum enGIFBlockTypes {
    BLOCK_UNKNOWN,
    BLOCK_APPEXT,
    BLOCK_COMMEXT,
    BLOCK_CONTROLEXT,
    BLOCK_PLAINTEXT,
    BLOCK_IMAGE,
    BLOCK_TRAILER,
};

class AFX_EXT_CLASS ZDST_GIFImage {
public:
    ZDST_GIFImage();
    virtual ~ZDST_GIFImage();

    bool LoadFromFile(LPCWSTR lpszPath);
    // The caller keeps the data.
    bool LoadFromMemroy(BYTE* pData, long nLength);
    // From the module of the current resource handle.
    bool LoadFromResource(LPCWSTR lpszName, LPCWSTR lpszType);
    void DestroyImage();

    bool IsNull() const;
    WORD GetWidth() const;
    WORD GetHeight() const;
    INT_PTR GetFrameCount() const;
    INT_PTR GetCurrentIndex() const;
    tagGIFFrameInfo* GetCurrentFrame();
    // An index outside the frames sets 0.
    void SetFrameIndex(INT_PTR nIndex);

    void DrawImageFrame(CDC* pDC, int x, int y, INT_PTR nIndex);
    // Draws the current frame and moves to the next, wrapping to 0.
    void DrawImageFrame(CDC* pDC, int x, int y);

private:
    enGIFBlockTypes GetCurrentBlockType(tagImageDataInfo& info);
    int GetCurrentBlockSize(tagImageDataInfo& info);
    int GetSubBlockSize(tagImageDataInfo& info, long nOffset);
    bool SwitchNextBlock(tagImageDataInfo& info);
    int GetPackedValue(const tagGIFLSDescriptor* pDesc, enLSDPackedValues nValue);
    int GetPackedValue(const tagGIFImageDescriptor* pDesc, enIDPackedValues nValue);
    int GetPackedValue(const tagGIFControlExt* pExt, enControlExtValues nValue);
    bool AddFrame(tagImageDataInfo& info, int nBlockStart, int nBlockLength, int nImageOffset, int nDelay,
                  int nDisposal);

    WORD m_wWidth;
    WORD m_wHeight;
    COLORREF m_clrBackground;
    INT_PTR m_nCurrentIndex;
    CArray<tagGIFFrameInfo, tagGIFFrameInfo&> m_arrFrames;
};
