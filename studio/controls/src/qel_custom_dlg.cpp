// CQelCustomDlg: the layout, the GDI+ painting of strip and pictures, closing and
// dragging by the strip.
#include "controls/QelCustomDlg.h"

#include "controls/controls_resource.h"

IMPLEMENT_DYNAMIC(CQelCustomDlg, ZDUI_Dialog)

BEGIN_MESSAGE_MAP(CQelCustomDlg, ZDUI_Dialog)
    ON_WM_PAINT()
    ON_MESSAGE(WM_ZDUI_NOTIFY, OnClose)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {
// Used for painting the strip and for the drag test, so both always cover the same rows.
const int kStripHeight = 30;
const int kPictureSize = 260;

// A picture that cannot be read is kept empty and simply not drawn.
std::unique_ptr<Gdiplus::Image> LoadPicture(const wchar_t* path) {
    auto image = std::make_unique<Gdiplus::Image>(path);
    // The GDI+ constructor does not throw for a bad file; the failure shows only in the status.
    if (image->GetLastStatus() != Gdiplus::Ok) return nullptr;
    return image;
}
}  // namespace

CQelCustomDlg::CQelCustomDlg(CWnd* pParent) : ZDUI_Dialog(IDD_QELCUSTOM_DIALOG, pParent) {}

CQelCustomDlg::~CQelCustomDlg() = default;

BOOL CQelCustomDlg::OnInitDialog() {
    ZDUI_Dialog::OnInitDialog();
    // The size leaves room for both pictures: they span x 30-290 and 320-580, and y 50-310.
    MoveWindow(300, 300, 620, 340);
    m_pImage1 = LoadPicture(L"res/custom1.jpg");
    m_pImage2 = LoadPicture(L"res/custom2.jpg");
    m_btnClose = new ZDUI_Button;
    m_btnClose->CreateControl(IDC_QELCUSTOM_CLOSE, L"m_btnClose", GetDuiManager(), CRect(), L"", true);
    m_btnClose->SetImageStatus(false);
    m_btnClose->SetImage(L"res//btn_close.png", BMPFMT_PNG, 0xFFFFFFFF);
    GetDuiManager()->AddControl(m_btnClose);
    m_btnClose->SetPos(CRect(590, 5, 612, 27));
    return TRUE;
}

// The order matters, as each step paints over the last: body, then the strip on the top 30 rows,
// then the pictures that were loaded.
void CQelCustomDlg::DoPaint(CDC* pDC, const CRect&) {
    CRect rc;
    GetClientRect(&rc);
    Gdiplus::Graphics graphics(pDC->m_hDC);
    Gdiplus::SolidBrush body(Gdiplus::Color(0xFF1D1D1D)), strip(Gdiplus::Color(0xFF333333));
    graphics.FillRectangle(&body, 0, 0, rc.Width(), rc.Height());
    graphics.FillRectangle(&strip, 0, 0, rc.Width(), kStripHeight);
    if (m_pImage1) graphics.DrawImage(m_pImage1.get(), 30, 50, kPictureSize, kPictureSize);
    if (m_pImage2) graphics.DrawImage(m_pImage2.get(), 320, 50, kPictureSize, kPictureSize);
}

// The close button only hides the dialog, so its window and loaded pictures remain and it can be
// shown again. Notices with other IDs do nothing.
LRESULT CQelCustomDlg::OnClose(WPARAM wParam, LPARAM) {
    if ((UINT)wParam == IDC_QELCUSTOM_CLOSE) ShowWindow(SW_HIDE);
    return TRUE;
}

void CQelCustomDlg::OnLButtonDown(UINT nFlags, CPoint point) {
    CRect rc;
    GetClientRect(&rc);
    // A press on rows 0 to 29 is passed on as a press on a title bar, which makes Windows run its
    // own window move. It is posted, so the base handler below runs first.
    if (point.y >= 0 && point.y < kStripHeight && point.x >= 0 && point.x < rc.Width())
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    ZDUI_Dialog::OnLButtonDown(nFlags, point);
}
