/*
 * Swallows each WM_KEYDOWN before dialog handling, so Escape and Enter cannot close the dialog.
 */
#include "video/FullScreenDlg.h"

#include "video/video_resource.h"

CFullScreenDlg::CFullScreenDlg(CWnd* pParent) : CDialogEx(IDD_FULL_SCREEN, pParent) {}

BOOL CFullScreenDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN) return TRUE;
    return CDialogEx::PreTranslateMessage(pMsg);
}
