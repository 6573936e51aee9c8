// CView: a child window that shows a document's content. Views belong to their
// window: a view deletes itself when its window is destroyed.
#pragma once

#include "qelmfc/wnd.h"

// What a frame hands a view it creates (this layer has no frames or documents).
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
};

class QELMFC_API CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView() = default;
    // Called once the view is ready to show its content.
    virtual void OnInitialUpdate() {}

protected:
    void PostNcDestroy() override { delete this; }
};
