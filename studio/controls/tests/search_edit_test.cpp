// The search edit: its colours through the parent's colour request in every state,
// its font setter, and Enter and Escape kept from a modal dialog.
#include <gtest/gtest.h>

#include <memory>

#include "controls/SearchEdit.h"
#include "dialog_template.h"
#include "recording_parent.h"

namespace {

// The studio's value edits: child, visible, disabled, border, read-only, centred.
const DWORD kValueEditStyle = 0x58800801;

COLORREF BrushColour(HBRUSH brush) {
    LOGBRUSH lb = {};
    ::GetObject(brush, sizeof(lb), &lb);
    return lb.lbColor;
}

struct Colours {
    COLORREF text, background, brush;
    int mode;
};

// What the edit sets into a DC when its parent is asked for its colours.
Colours Ask(CWnd& parent, CWnd& edit, UINT message) {
    HDC hDC = ::GetDC(edit.m_hWnd);
    HBRUSH brush = (HBRUSH)parent.SendMessage(message, (WPARAM)hDC, (LPARAM)edit.m_hWnd);
    Colours c = {::GetTextColor(hDC), ::GetBkColor(hDC), BrushColour(brush), ::GetBkMode(hDC)};
    ::ReleaseDC(edit.m_hWnd, hDC);
    return c;
}

TEST(SearchEditTest, ColoursComeFromTheReflectedRequestInEveryState) {
    RecordingParent parent;
    ASSERT_TRUE(parent.Open(300, 100, 20, 20));
    CSearchEdit enabled, valueEdit;
    ASSERT_TRUE(enabled.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 110, 34), &parent, 5027));
    ASSERT_TRUE(valueEdit.Create(kValueEditStyle, CRect(10, 40, 110, 64), &parent, 5028));
    struct Case {
        CSearchEdit* edit;
        UINT message;
    } cases[] = {{&enabled, WM_CTLCOLOREDIT}, {&valueEdit, WM_CTLCOLORSTATIC}, {&valueEdit, WM_CTLCOLOREDIT}};
    for (const Case& c : cases) {
        const Colours colours = Ask(parent, *c.edit, c.message);
        EXPECT_EQ(RGB(0xFF, 0xFF, 0xFF), colours.text);
        EXPECT_EQ(RGB(0x32, 0x32, 0x32), colours.background);
        EXPECT_EQ(RGB(0x32, 0x32, 0x32), colours.brush);
        EXPECT_EQ(TRANSPARENT, colours.mode);
    }
    enabled.SetColors(RGB(1, 1, 1), RGB(0xA5, 0xA5, 0xA5), RGB(0x1D, 0x1D, 0x1D));
    const Colours changed = Ask(parent, enabled, WM_CTLCOLOREDIT);
    EXPECT_EQ(RGB(0xA5, 0xA5, 0xA5), changed.text);
    EXPECT_EQ(RGB(0x1D, 0x1D, 0x1D), changed.brush);
}

TEST(SearchEditTest, FontSetterReplacesTheFont) {
    RecordingParent parent;
    ASSERT_TRUE(parent.Open(300, 100, 20, 20));
    CSearchEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 34), &parent, 5027));
    for (const wchar_t* face : {L"宋体", L"黑体"}) {
        edit.SetFont(CString(face), 120);
        HFONT font = (HFONT)edit.SendMessage(WM_GETFONT);
        LOGFONT lf = {};
        ASSERT_EQ((int)sizeof(lf), ::GetObject(font, sizeof(lf), &lf)) << "a live font";
        EXPECT_STREQ(face, lf.lfFaceName);
    }
    CFont other;
    other.CreatePointFont(90, L"新宋体");
    edit.SetFont(&other, FALSE);  // the window's own setter stays usable
    EXPECT_EQ((HFONT)other.GetSafeHandle(), (HFONT)edit.SendMessage(WM_GETFONT));
}

// A modal dialog with one edit that has the focus; the keys are posted to the edit
// and the dialog ends itself with IDABORT once they have been handled.
class KeyDialog : public CDialog {
public:
    explicit KeyDialog(std::unique_ptr<CEdit> edit) : m_edit(std::move(edit)) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        m_edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(10, 10, 150, 34), this, 100);
        GotoDlgCtrl(m_edit.get());
        ::PostMessage(m_edit->m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
        ::PostMessage(m_edit->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
        PostMessage(WM_APP);
        return FALSE;
    }
    afx_msg LRESULT OnKeysDone(WPARAM, LPARAM) {
        EndDialog(IDABORT);
        return 0;
    }

private:
    std::unique_ptr<CEdit> m_edit;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(KeyDialog, CDialog)
    ON_MESSAGE(WM_APP, OnKeysDone)
END_MESSAGE_MAP()

TEST(SearchEditTest, EnterAndEscapeLeaveTheDialogOpen) {
    const DialogTemplate tmpl(200, 80);
    // A plain edit lets Enter close the dialog: the keys do reach the dialog here.
    KeyDialog plain(std::make_unique<CEdit>());
    ASSERT_TRUE(plain.InitModalIndirect(tmpl.Get()));
    EXPECT_EQ(IDOK, plain.DoModal());

    KeyDialog search(std::make_unique<CSearchEdit>());
    ASSERT_TRUE(search.InitModalIndirect(tmpl.Get()));
    EXPECT_EQ(IDABORT, search.DoModal());
}

}  // namespace
