// One skin file with every element kind, built into a shown dialog with its combo
// list open and a GIF playing over it; the screen is saved as skin_xml_dialog.png.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "gif_writer.h"
#include "host_dialog.h"
#include "screenshots.h"
#include "skin/ZDST_GifAnimation.h"
#include "skin/ZDUI_ComboBox.h"
#include "skin/ZDUI_Manager.h"
#include "test_windows.h"

namespace {

// The last two numbers of "pos" are a width and a height, not a right and bottom edge: the Close
// button at 388 is 22 wide and ends at 410, inside the 420 of the main size. The combo box covers
// x 16 to 196 and y 236 to 260, which the click in the test relies on.
const char* kSkin =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<skin>\n"
    "  <main size=\"420,300\">\n"
    "    <Label id=\"1\" text=\"Skin file dialog\" pos=\"16,12,200,20\" textcolor=\"230,230,230\"/>\n"
    "    <Label id=\"2\" text=\"a hyperlink\" hyperlink=\"TRUE\" pos=\"230,12,120,20\" textcolor=\"90,160,255\"/>\n"
    "    <Edit id=\"3\" text=\"an edit\" pos=\"16,40,180,24\" bordercolor=\"90,90,90\"/>\n"
    "    <Button id=\"4\" text=\"Close\" image=\"btn_close.png\" pos=\"388,8,22,22\"/>\n"
    "    <CheckBox id=\"5\" text=\"check\" image=\"btn_checkbox.png\" checked=\"TRUE\" pos=\"16,76,90,20\"/>\n"
    "    <RadioBox id=\"6\" text=\"radio\" image=\"btn_checkbox.png\" group=\"1\" pos=\"110,76,90,20\"/>\n"
    "    <TabButton id=\"7\" text=\"tab\" image=\"tab_setview_cef.png\" pos=\"300,60,102,47\"/>\n"
    "    <GroupBox id=\"8\" text=\"Group\" pos=\"12,110,200,110\" bordercolor=\"160,160,160\"/>\n"
    "    <Progress id=\"9\" imagebg=\"progress_bg.png\" imageprogress=\"progress_fill.png\" value=\"60\""
    " pos=\"24,134,170,12\"/>\n"
    "    <Slider id=\"10\" imagebg=\"slider_track.png\" imageprogress=\"slider_fill.png\" imagethumb=\"slider_thumb.png\" thumbsize=\"12,18\""
    " value=\"30\" pos=\"24,160,170,20\"/>\n"
    "    <ImageControl id=\"11\" image=\"image_sample.png\" pos=\"230,110,80,60\"/>\n"
    "    <ComboBox id=\"12\" text=\"first\" imagebtn=\"combo_dropdown.png\" imageclose=\"combo_row_close.png\""
    " haveclosebtn=\"TRUE\" pos=\"16,236,180,24\"/>\n"
    "  </main>\n"
    "</skin>\n";

// Copies the animation's canvas over the skinned controls.
class GifHostDialog : public HostDialog {
public:
    // The base class paints first; in the other order the controls would cover the animation's
    // frame.
    void DoPaint(CDC* pDC, const CRect& clip) override {
        HostDialog::DoPaint(pDC, clip);
        animation.Draw(pDC);
    }
    ZDST_GifAnimation animation;
};

// COM is set up around an inner block, so that the dialog, its controls and the animation are gone
// before CoUninitialize runs.
TEST(SkinXmlDialogTest, EveryElementKindWithTheComboListOpenAndAGifPlaying) {
    ::CoInitialize(nullptr);
    {
        FILE* f = ::_wfopen(L"every_kind.xml", L"wb");
        ASSERT_NE(nullptr, f);
        fputs(kSkin, f);
        fclose(f);
        const std::vector<Rgba> table = {{255, 170, 0, 255}, {0, 170, 255, 255}, {40, 40, 40, 255}};
        // The first frame fills all 48 by 48 pixels with table entry 0, orange. The second puts
        // entry 1, blue, on the 32 by 32 square at (8,8), so the middle of the picture changes
        // colour with the frame while its rim does not.
        std::vector<BYTE> gif = GifWriter("89a", 48, 48, table)
                                    .Frame(SolidGifImage(0, 0, 48, 48, 0), 20, 0)
                                    .Frame(SolidGifImage(8, 8, 32, 32, 1), 20, 2)
                                    .Trailer()
                                    .Bytes();

        GifHostDialog dlg;
        ASSERT_TRUE(dlg.Open(420, 300));
        ZDUI_Manager* manager = dlg.GetDuiManager();
        ASSERT_NE(nullptr, manager);
        // The library's pictures, copied beside the programs.
        wchar_t folder[MAX_PATH];
        ::GetModuleFileNameW(nullptr, folder, MAX_PATH);
        *wcsrchr(folder, L'\\') = 0;
        // Set before the skin is loaded, because the image attributes in it are bare file names
        // that need a folder.
        manager->SetResPath((std::wstring(folder) + L"\\res").c_str());
        ASSERT_TRUE(dlg.LoadSkinXml(L"every_kind.xml", L"main"));
        // The cast gives null for a missing id as well as for a control of another kind, so the
        // assertion below covers both.
        ZDUI_ComboBox* combo = dynamic_cast<ZDUI_ComboBox*>(manager->GetControlFromID(12));
        ASSERT_NE(nullptr, combo);
        for (LPCWSTR item : {L"first", L"second", L"third"}) combo->AddItem(item);

        // SWP_NOSIZE makes the two zeros for width and height be ignored; only the position
        // changes.
        dlg.SetWindowPos(nullptr, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        dlg.ShowWindow(SW_SHOW);
        dlg.SetForegroundWindow();
        // From here the 48 by 48 picture reaches to (388,238), clear of the image control, which
        // ends at (310,170).
        CPoint at(340, 190);
        dlg.animation.SetAnimationInfo(dlg.m_hWnd, at, dlg.background);
        ASSERT_TRUE(dlg.animation.LoadFromMemroy(gif.data(), (long)gif.size()));
        dlg.animation.Play();
        ASSERT_TRUE(PumpMessagesUntil([&] { return dlg.animation.IsPlaying() == TRUE; }, 5000));

        // Lies inside the combo box, 84 pixels from its left edge and 12 below its top.
        dlg.Click(100, 248);  // opens the list below the combo box
        HWND list = nullptr;
        // The open list is a top-level window of its own, so it is looked for among all of them:
        // visible, not the dialog, with the tool window style and owned by this thread. The thread
        // test keeps out tool windows of other programs. The search is repeated while messages are
        // pumped, since the list may not be up at the first try.
        PumpMessagesUntil(
            [&] {
                // With all arguments null this gives the first top-level window, from which
                // GW_HWNDNEXT walks down the Z order.
                list = ::FindWindowExW(nullptr, nullptr, nullptr, nullptr);
                for (HWND w = list; w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT))
                    if (w != dlg.m_hWnd && ::IsWindowVisible(w) && (::GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) &&
                        ::GetWindowThreadProcessId(w, nullptr) == ::GetCurrentThreadId())
                        return (list = w) != nullptr;
                return false;
            },
            5000);
        ASSERT_NE(nullptr, list);
        // The condition is never true, so this simply pumps messages for half a second and lets
        // the list and the animation paint.
        PumpMessagesUntil([] { return false; }, 500);

        CRect area, listArea;
        dlg.GetWindowRect(&area);
        ::GetWindowRect(list, &listArea);
        // The list may reach past the dialog's edge, so the saved area spans both windows.
        area.UnionRect(&area, &listArea);
        // The GIF's orange first frame or blue second one shows on the screen.
        HDC screen = ::GetDC(nullptr);
        // Less the 20 taken off below, this is (364,214) in the dialog, 24 pixels into the picture
        // both ways. That is inside the blue square, which runs from 8 to 39, so each frame shows
        // its own colour there.
        CPoint gifPixel(44 + 340, 44 + 190);
        dlg.ClientToScreen(&gifPixel);
        const COLORREF shown = ::GetPixel(screen, gifPixel.x - 20, gifPixel.y - 20);
        ::ReleaseDC(nullptr, screen);
        EXPECT_TRUE(shown == RGB(255, 170, 0) || shown == RGB(0, 170, 255)) << std::hex << shown;
        EXPECT_TRUE(studio_test::SaveScreenshot(L"skin_xml_dialog.png", area));

        // The animation was given the dialog's window handle, so it is stopped while that window
        // still exists.
        dlg.animation.Stop();
        dlg.DestroyWindow();
    }
    ::CoUninitialize();
}

}  // namespace
