// A value within a range shown with two pictures: the background stretched over
// the control and the progress picture stretched over the part the value covers.
#pragma once

#include "skin/ZDST_Image.h"
#include "skin/ZDUI_Control.h"

class AFX_EXT_CLASS ZDUI_Progress : public ZDUI_Control {
public:
    ZDUI_Progress();
    ZDUI_Progress(const ZDUI_Progress&) = delete;
    ZDUI_Progress& operator=(const ZDUI_Progress&) = delete;

    LPCWSTR GetClass() const override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    void PaintStatusImage(CDC* pDC) override;
    void UpdateSkinInfo(LPCWSTR name, LPCWSTR value) override;

    // Stored as given; the next paint corrects a range with max <= min.
    virtual void SetRange(int nMin, int nMax);
    virtual void GetRange(int& nMin, int& nMax) const;
    virtual int GetValue() const;
    // Stored unclamped; the next paint clamps it into the range.
    virtual void SetValue(int nValue, bool bRedraw = true);
    virtual void SetBgImage(LPCWSTR path, BitmapFormat format = BMPFMT_AUTO, COLORREF transColor = 0xFFFFFFFF);
    virtual void SetProgressImage(LPCWSTR path, BitmapFormat format = BMPFMT_AUTO, COLORREF transColor = 0xFFFFFFFF);
    virtual bool IsHorizontal() const;
    virtual void SetHorizontal(bool bHorizontal);

protected:
    // max > min, then the value clamped into the range; written back.
    void Normalise();
    // max - min, at least 1 even before the first paint has normalised the range.
    int Span() const;
    // The attributes both readers take; false for other names.
    bool ApplySkinAttribute(LPCWSTR name, LPCWSTR value);

    ZDST_Image m_imageBg;
    ZDST_Image m_imageProgress;
    COLORREF m_clrBgTrans;
    COLORREF m_clrProgressTrans;
    bool m_bHorizontal;
    int m_nMax;
    int m_nMin;
    int m_nValue;
};
