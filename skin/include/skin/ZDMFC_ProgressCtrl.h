// A progress bar drawn from two images: the back image over the whole client area
// and the progress image over the filled share, inside rounded corners.
#pragma once

#include "afxcmn.h"
#include "skin/BitmapFormat.h"
#include "skin/ZDST_Image.h"

class AFX_EXT_CLASS ZDMFC_ProgressCtrl : public CProgressCtrl {
    DECLARE_DYNAMIC(ZDMFC_ProgressCtrl)
public:
    ZDMFC_ProgressCtrl();
    ~ZDMFC_ProgressCtrl() override;

    // None of the setters repaints; a null path or data leaves the image as it is.
    void SetProgressBackImage(LPCWSTR path, BitmapFormat format);
    void SetProgressBackImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format);
    void SetProgressBackImage(BYTE* data, DWORD length, BitmapFormat format);
    void SetProgressImage(LPCWSTR path, BitmapFormat format);
    void SetProgressImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format);
    void SetProgressImage(BYTE* data, DWORD length, BitmapFormat format);

protected:
    void PreSubclassWindow() override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);

    ZDST_Image m_imageProgress;
    ZDST_Image m_imageBack;

    DECLARE_MESSAGE_MAP()

private:
    void SetRoundRegion();
};
