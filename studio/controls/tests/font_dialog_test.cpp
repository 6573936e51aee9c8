// The font dialog over our own template: the template shows, the derived
// initialisation runs, and a face picked in the face list comes back after OK.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "controls/MyFontDlg.h"

#include <dlgs.h>

namespace {

class RecordingFontDlg : public CMyFontDlg {
public:
    using CMyFontDlg::CMyFontDlg;
    BOOL OnInitDialog() override {
        m_initResult = CMyFontDlg::OnInitDialog();
        m_bInit = TRUE;
        return m_initResult;
    }
    BOOL m_bInit = FALSE;
    BOOL m_initResult = FALSE;
};

// On its own thread while the dialog runs its modal loop: finds the dialog by
// our template's caption, picks the second face and presses OK.
struct FacePicker {
    std::wstring picked;
    std::atomic<bool> found{false};

    void Run(DWORD timeoutMs) {
        HWND dlg = nullptr;
        for (DWORD waited = 0; dlg == nullptr && waited < timeoutMs; waited += 50) {
            dlg = ::FindWindow(L"#32770", L"字体");
            if (dlg == nullptr) ::Sleep(50);
        }
        if (dlg == nullptr) return;
        found = true;
        // The window exists before its initialisation has filled the lists: wait
        // until the dialog shows, which comes after it.
        for (DWORD waited = 0; !::IsWindowVisible(dlg) && waited < timeoutMs; waited += 50) ::Sleep(50);
        HWND faces = ::GetDlgItem(dlg, cmb1);
        if (faces != nullptr && ::SendMessage(faces, CB_GETCOUNT, 0, 0) > 1) {
            wchar_t face[LF_FACESIZE * 2] = {};
            if (::SendMessage(faces, CB_GETLBTEXTLEN, 1, 0) < (LRESULT)std::size(face)) {
                ::SendMessage(faces, CB_GETLBTEXT, 1, (LPARAM)face);
                ::SendMessage(faces, CB_SETCURSEL, 1, 0);
                ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), (LPARAM)faces);
                picked = face;
            }
        }
        ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(dlg, IDOK));
    }
};

TEST(MyFontDlgTest, OurTemplateShowsAndThePickedFaceComesBack) {
    LOGFONT lf = {};
    lf.lfHeight = -12;
    lstrcpy(lf.lfFaceName, L"Tahoma");
    RecordingFontDlg dlg(&lf);
    FacePicker picker;
    std::thread helper([&] { picker.Run(60000); });
    INT_PTR result = dlg.DoModal();
    helper.join();

    ASSERT_TRUE(picker.found) << "no dialog with the template's caption";
    EXPECT_EQ(IDOK, result);
    EXPECT_TRUE(dlg.m_bInit);
    EXPECT_TRUE(dlg.m_initResult);
    EXPECT_TRUE(dlg.m_cf.Flags & CF_ENABLETEMPLATE);
    EXPECT_TRUE(dlg.m_cf.Flags & CF_INITTOLOGFONTSTRUCT);
    ASSERT_FALSE(picker.picked.empty()) << "the face list is empty";
    EXPECT_EQ(picker.picked, std::wstring(dlg.GetFaceName()));
}

}  // namespace
