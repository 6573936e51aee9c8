// The song list's header: a grey gradient with white captions.
#pragma once

#include <afxcmn.h>

class CColorHeader : public CHeaderCtrl {
    DECLARE_DYNAMIC(CColorHeader)
public:
    CColorHeader() = default;
    ~CColorHeader() override = default;

protected:
    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()
};
