// The handle map, message reflection, run-time classes and resources across the
// program and an extension DLL that both use the layer's DLL.
#include <gtest/gtest.h>

#include "afxwin.h"
#include "ext_dll/ext_control.h"
#include "window_test_res.h"

namespace {

CWinApp theApp(L"module test");

TEST(ModuleTest, HandleMapAndReflectionSpanTheProgramAndTheDll) {
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_PANEL));
    // The DLL sees the program's dialog object for the dialog's handle.
    EXPECT_EQ(&dlg, ExtLookupPermanent(dlg.m_hWnd));

    // A control the DLL creates is found from the program.
    CExtEdit edit;
    ASSERT_TRUE(edit.CreateIn(&dlg, 4000));
    EXPECT_EQ(&edit, CWnd::FromHandlePermanent(edit.m_hWnd));
    EXPECT_EQ(&edit, dlg.GetDlgItem(4000));
    EXPECT_TRUE(dlg.GetDlgItem(4000)->IsKindOf(RUNTIME_CLASS(CEdit)));
    EXPECT_TRUE(dlg.GetDlgItem(4000)->IsKindOf(RUNTIME_CLASS(CExtEdit)));
    EXPECT_STREQ("CExtEdit", edit.GetRuntimeClass()->m_lpszClassName);

    // EN_CHANGE goes to the program's dialog, which reflects it to the DLL's class.
    edit.SetWindowText(L"typed");
    EXPECT_EQ(1, edit.m_nChanges);

    // One application object and one resource search list.
    EXPECT_EQ(AfxGetApp(), ExtGetApp());
    EXPECT_STREQ(L"module test", AfxGetApp()->m_pszAppName);
    EXPECT_STREQ(L"Hello from the extension DLL", ExtLoadGreeting());
    CString fromProgram;
    EXPECT_TRUE(fromProgram.LoadString(IDS_EXT_GREETING));  // found in the DLL
    EXPECT_STREQ(L"Hello from the extension DLL", fromProgram);
    CExtPanel panel;  // its template is in the DLL
    ASSERT_TRUE(panel.Create(IDD_EXT_PANEL));
    CString text;
    panel.GetDlgItemText(1, text);
    EXPECT_STREQ(L"from the dll", text);
    panel.DestroyWindow();

    dlg.DestroyWindow();
    EXPECT_EQ(nullptr, edit.m_hWnd);  // the child went with its parent
    EXPECT_EQ(nullptr, ExtLookupPermanent(dlg.m_hWnd));
}

}  // namespace
