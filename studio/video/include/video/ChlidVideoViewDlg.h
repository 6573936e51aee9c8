// The preview: a 450 x 800 child window of the video panel into which the
// keying engine paints the composed canvas, and where the user moves and
// scales the layout with the mouse and with touch gestures. It draws nothing
// itself. What the mouse acts on follows the process-wide selection mode.
#pragma once

#include "afxdialogex.h"
#include "video/preview_editing.h"

class CChlidVideoViewDlg : public CDialogEx {
public:
    explicit CChlidVideoViewDlg(CWnd* pParent = nullptr);
    // Ends the keying engine (ExitSystem): the preview lives as long as the engine's output.
    ~CChlidVideoViewDlg() override;

    BOOL OnInitDialog() override;

    // Last movement, last point, the person layer's position and scale and the
    // last zoom distance; the video panel reads and writes the person values.
    PreviewEditState m_edit;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    SIZE ClientSize() const;
    void OnGesture(LPARAM lParam);
};
