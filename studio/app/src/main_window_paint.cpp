// The main window's picture: rounded frame, the engine's logo, the status line,
// the login area and the title controls, drawn off-screen and shown at once.
#include "app/QelmoraVideoDlg.h"

#include <gdiplus.h>

#include <memory>

#include "Vistamat1080.h"
#include "login_state.h"
#include "startup_trace.h"
#include "store/user_picture.h"

namespace {

const COLORREF kBackground = RGB(0x1D, 0x1D, 0x1D);
const COLORREF kFrame = RGB(0x69, 0x69, 0x69);
// GDI+ colours carry their alpha in the top byte, so these two begin with FF for opaque, while the
// COLORREF values above have no alpha.
const Gdiplus::ARGB kStatusGrey = 0xFFA5A5A5;
const Gdiplus::ARGB kStatusRed = 0xFFEB0F0F;
constexpr int kLogoWidth = 88, kLogoHeight = 24;

// Wraps the raw 24-bit pixels in a bitmap header and draws them at (10, 12). A row is 88 * 3 = 264
// bytes, already a multiple of four, so the rows need no padding; another width could need some.
void DrawLogo(Gdiplus::Graphics& g) {
    unsigned char* pixels = getlobgr();
    if (pixels == nullptr) return;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kLogoWidth;
    info.bmiHeader.biHeight = kLogoHeight;  // rows bottom to top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    Gdiplus::Bitmap logo(&info, pixels);
    g.DrawImage(&logo, 10, 12, kLogoWidth, kLogoHeight);
}

// The user's picture, cut to a circle when it arrived (the store's fetch decodes
// it once): a paint only copies its few pixels.
void DrawUserPicture(Gdiplus::Graphics& g, int x, int y) {
    const LoginPicture* picture = LoginAreaPicture();
    if (picture == nullptr) return;
    const int side = LoginPicture::kSide;
    // The bitmap uses the kept pixels in place, so they must outlive it. The constructor wants a
    // non-const pointer, but drawing only reads them. One row is side * 4 bytes.
    Gdiplus::Bitmap kept(side, side, side * 4, PixelFormat32bppPARGB, const_cast<BYTE*>(picture->pixels.data()));
    g.DrawImage(&kept, x, y, side, side);
}

// "微软雅黑", else the system's sans-serif family, else any installed one: a
// family that is not installed draws no text at all.
std::unique_ptr<Gdiplus::FontFamily> StatusFamily() {
    auto family = std::make_unique<Gdiplus::FontFamily>(L"微软雅黑");
    if (family->IsAvailable()) return family;
    // The generic family is a shared object owned by GDI+, so the caller gets a clone that its
    // unique_ptr may delete.
    const Gdiplus::FontFamily* generic = Gdiplus::FontFamily::GenericSansSerif();
    if (generic != nullptr && generic->IsAvailable()) return std::unique_ptr<Gdiplus::FontFamily>(generic->Clone());
    Gdiplus::InstalledFontCollection installed;
    Gdiplus::FontFamily first;
    int found = 0;
    if (installed.GetFamilyCount() > 0 && installed.GetFamilies(1, &first, &found) == Gdiplus::Ok && found == 1)
        return std::unique_ptr<Gdiplus::FontFamily>(first.Clone());
    // No family was found: the caller still gets a non-null pointer, and its text is simply not
    // drawn.
    return family;
}

}  // namespace

void CQelmoraVideoDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        // Centres the icon, rounding a half pixel up: 37 wide with a 32 pixel icon gives (5 + 1) /
        // 2 = 3.
        const int x = (client.Width() - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
        const int y = (client.Height() - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
        return;
    }
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The region is rebuilt only when the size has changed. The system owns it after SetWindowRgn,
    // so it is not deleted here, and FALSE asks for no redraw because this paint covers the window
    // anyway.
    if (client.Size() != m_regionSize) {
        m_regionSize = client.Size();
        SetWindowRgn(::CreateRoundRectRgn(0, 0, client.right + 1, client.bottom + 1, 4, 4), FALSE);
    }
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap canvas;
    // Made compatible with the window's DC: a new memory DC holds a monochrome bitmap and would
    // give a monochrome canvas.
    canvas.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* old = memory.SelectObject(&canvas);
    PaintClient(&memory);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected, and canvas is destroyed before memory.
    memory.SelectObject(old);
    if (!m_painted) {
        // Set before the follow-up work, so a paint that arrives during it does not start it
        // again.
        m_painted = true;
        TraceStartupStep("main window painted");
        AfterFirstPaint();
    }
}

HCURSOR CQelmoraVideoDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

// Reports the background as erased without drawing, since OnPaint copies a complete picture over
// it; erasing first would flicker.
BOOL CQelmoraVideoDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CQelmoraVideoDlg::PaintClient(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, kBackground);
    CRgn outline;
    outline.CreateRoundRectRgn(0, 0, client.right + 1, client.bottom + 1, 4, 4);
    CBrush frame;
    frame.CreateSolidBrush(kFrame);
    pDC->FrameRgn(&outline, &frame, 2, 2);
    {
        // The block ends the Graphics object before the controls are painted on the same DC, so
        // GDI+ and GDI drawing do not overlap.
        Gdiplus::Graphics g(pDC->m_hDC);
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
        DrawLogo(g);
        PaintStatusAndLogin(g);
    }
    m_pManager->PaintControls(pDC);
}

void CQelmoraVideoDlg::PaintStatusAndLogin(Gdiplus::Graphics& g) {
    const std::unique_ptr<Gdiplus::FontFamily> family = StatusFamily();
    Gdiplus::Font font(family.get(), 17, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::StringFormat centred(Gdiplus::StringFormatFlagsNoWrap);
    centred.SetAlignment(Gdiplus::StringAlignmentCenter);
    centred.SetLineAlignment(Gdiplus::StringAlignmentCenter);

    // A copy taken under the monitor's lock, so text and colour belong to the same pass.
    const StatusLine line = m_status.Line();
    const int helpLeft = m_btnHelp != nullptr ? m_btnHelp->GetPos().left : 0;
    Gdiplus::SolidBrush statusInk(Gdiplus::Color(line.overload ? kStatusRed : kStatusGrey));
    // The rectangle ends 200 pixels left of the help button: with the button at 1168 it is 868
    // wide and runs from 100 to 968.
    g.DrawString(line.text, line.text.GetLength(), &font, Gdiplus::RectF(100, 10, Gdiplus::REAL(helpLeft - 300), 30),
                 &centred, &statusInk);

    const int shopLeft = m_btnRes != nullptr ? m_btnRes->GetPos().left : 0;
    // Once logged in, the picture takes the link's place; until a picture is kept, the area stays
    // empty.
    if (LoginState != 0) {
        DrawUserPicture(g, shopLeft - 58, 3);
        return;
    }
    Gdiplus::SolidBrush grey{Gdiplus::Color(kStatusGrey)};
    const CString login(L"登 录");
    // The link is 60 wide and ends 10 pixels before the shop button: with the button at 1068 it
    // covers 998 to 1058, as does its underline.
    g.DrawString(login, login.GetLength(), &font, Gdiplus::RectF(Gdiplus::REAL(shopLeft - 70), 7, 60, 37), nullptr,
                 &grey);
    Gdiplus::Pen underline(Gdiplus::Color(kStatusGrey), 2);
    g.DrawLine(&underline, shopLeft - 70, 35, shopLeft - 10, 35);
}
