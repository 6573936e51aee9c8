// Every control of the set on one window, the colour palette open, the popup list
// with its skinned bar and the picture dialog beside it, read off the screen and
// saved as build/screenshots/studio_controls_more.png.
#include <gtest/gtest.h>

#include "atlimage.h"
#include "color_palette.h"
#include "controls/ColorPicker.h"
#include "controls/EditWithSpin.h"
#include "controls/GifWnd.h"
#include "controls/ListStatic.h"
#include "controls/MyButton.h"
#include "controls/MyEdit.h"
#include "controls/PictureEx.h"
#include "controls/ProListCtrl.h"
#include "controls/QelCustomDlg.h"
#include "controls/SkinScrollWnd.h"
#include "controls/SpinBox.h"
#include "controls/controls_resource.h"
#include "gif_writer.h"
#include "picture_files.h"
#include "recording_parent.h"
#include "res_pictures.h"
#include "screenshots.h"
#include "ui_wait.h"

namespace {

// Writes the pictures the controls load, puts the controls on one host window, opens the colour
// palette over them, and waits until known pixels have their colours before it checks more of them
// and saves a screenshot. The order matters: pictures come before the controls that load them, and
// the popup list is shown again only after the palette has taken the activation. The palette is
// closed last, once the picture is saved.
bool WriteBytes(const wchar_t* path, const std::vector<BYTE>& bytes) { return SaveBytes(path, bytes); }

// Nine by three tiles of 16 pixels, each inset by one so that a dark border remains. Red tells the
// row and green the column, so a sampled pixel names its tile: row 0, column 0 is (0x60, 0x60,
// 0x90), the colour looked for on the scroll bar below. The largest values, 0xC0 and 0xE0, still
// fit a byte.
Picture SkinPicture() {
    Picture skin(144, 48, {0x40, 0x40, 0x40, 255});
    for (int column = 0; column < 9; ++column)
        for (int row = 0; row < 3; ++row)
            skin.FillRect(column * 16 + 1, row * 16 + 1, column * 16 + 15, row * 16 + 15,
                          {BYTE(0x60 + row * 0x30), BYTE(0x60 + column * 0x10), 0x90, 255});
    return skin;
}

TEST(ControlsMoreScreenshot, EveryControlWithThePaletteOpen) {
    const std::vector<Rgba> frames = {{0x50, 0x50, 0x50, 255}, {0x70, 0x70, 0x70, 255}, {0x90, 0x90, 0x90, 255},
                                      {0x30, 0x30, 0x30, 255}};
    ASSERT_TRUE(WriteResPicture(L"btn_up.png", Strip(16, 48, frames, false)));
    ASSERT_TRUE(WriteResPicture(L"btn_down.png", Strip(16, 48, frames, false)));
    ASSERT_TRUE(WriteResPicture(L"my_button_frames.png", Strip(32, 96, frames, false)));
    ASSERT_TRUE(WriteBytes(L"shot_skin.bmp", EncodeBmp(SkinPicture(), 24)));
    ASSERT_TRUE(WriteBytes(L"shot.gif", WriteGif(60, 40, {RGB(0, 120, 220), RGB(240, 200, 0)},
                                                  {{0, 0, 60, 40, 50, 0, 0}, {10, 10, 40, 20, 50, 0, 1}})));

    RecordingParent host;
    ASSERT_TRUE(host.Open(900, 280, 0, 0));
    CEditWithSpin number;
    ASSERT_TRUE(number.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 130, 36), &host, 1));
    // The flag is false here and for the picker's colour below, as both are only starting values
    // for the picture.
    number.SetText(L"12.5", false);
    CSpinBox spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(140, 10, 160, 50), &host, 2));
    CColorPicker picker;
    ASSERT_TRUE(picker.Create(L"", WS_CHILD | WS_VISIBLE, CRect(170, 10, 210, 30), &host, 3));
    picker.SetColor(RGB(0x33, 0x99, 0xFF), false);
    CMyButton button;
    ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE, CRect(230, 10, 262, 34), &host, 4));
    button.LoadButtonImage(L"res\\my_button_frames.png");
    CMyEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(280, 10, 400, 34), &host, 5));
    edit.SetWindowText(L"CMyEdit");
    CPictureEx picture;
    ASSERT_TRUE(picture.Create(L"dd", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(420, 10, 480, 50), &host, 6));
    picture.LoadFile(L"shot.gif");
    picture.Play();
    CGifWnd grid;
    ASSERT_TRUE(grid.CreateGifWnd(&host, CRect(10, 60, 330, 270), 90, 65));
    for (int i = 0; i < 4; ++i) grid.AddItem(L"shot.gif");
    // Ids start at 1, so this selects the cell at index 1, whose frame is checked at the end.
    grid.SelectItem(2);
    CProListCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(560, 60, 890, 270), &host, 7));
    progress.InsertColumn(0, L"name", LVCFMT_LEFT, 80);
    progress.InsertColumn(1, L"progress", LVCFMT_LEFT, 150);
    for (int i = 0; i < 12; ++i) progress.InsertItem(i, CString(L"row ") + CString(std::to_wstring(i).c_str()));

    CQelCustomDlg dialog(&host);
    ASSERT_TRUE(dialog.Create(IDD_QELCUSTOM_DIALOG, &host));
    // Shown without being activated, as the popup is later, so that focus does not move between
    // the windows of the scene.
    dialog.ShowWindow(SW_SHOWNOACTIVATE);

    CListStatic popup;
    ASSERT_TRUE(popup.Create(&host, CRect(345, 90, 545, 250)));
    // Twenty items in a popup 160 pixels high: they would have to be 8 pixels high or less to fit,
    // so the list needs its scroll bar.
    for (int i = 0; i < 20; ++i) popup.GetList().AddString(CString(L"item ") + CString(std::to_wstring(i).c_str()));
    popup.SetScrollSkin(L"shot_skin.bmp");

    // The palette opens under the picker and stays up while the button is held.
    Mouse(&picker, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    HWND hPalette = ::FindWindowW(kColorPaletteClass, L"Palatte");
    ASSERT_NE(nullptr, hPalette);
    ::UpdateWindow(hPalette);
    // The palette took the activation, which hides the list: shown again beside it
    // without taking the activation back.
    popup.ShowWindow(SW_SHOWNOACTIVATE);
    // Puts the pointer over the item at y 50, which is then expected white at (150, 50), while the
    // item at y 10 keeps its grey of 86.
    Mouse(&popup.GetList(), WM_MOUSEMOVE, 30, 50);
    host.UpdateWindow();

    CWnd* palette = CWnd::FromHandle(hPalette);
    CSkinScrollWnd* frame = CSkinScrollWnd::FromHosted(popup.GetList().m_hWnd);
    ASSERT_NE(nullptr, frame);
    // The windows paint at different times, so one condition waits for a pixel of the palette, the
    // list and the dialog and for the progress bar of row 3. It is an EXPECT, so on a timeout the
    // screenshot is still saved and shows what was missing.
    EXPECT_TRUE(PumpUntil([&] {
        return ClientPixel(palette, 7 * 10 + 4, 4) == ColorPaletteCellColor(7) &&
               ClientPixel(&popup.GetList(), 150, 50) == RGB(255, 255, 255) &&
               ClientPixel(&dialog, 100, 10) == RGB(0x33, 0x33, 0x33) && progress.GetRowBar(3) != nullptr;
    }));
    // Cell 95 is row 5 in column 0, as a row has 19 cells; its middle is at (4, 54).
    EXPECT_EQ(ColorPaletteCellColor(5 * 19), ClientPixel(palette, 4, 5 * 10 + 4));
    EXPECT_EQ(RGB(29, 29, 29), ClientPixel(&grid, 150, 205));
    EXPECT_EQ(RGB(86, 86, 86), ClientPixel(&popup.GetList(), 150, 10));
    EXPECT_EQ(RGB(0x60, 0x60, 0x90), ClientPixel(&frame->VerticalBar(), 8, 8));
    EXPECT_EQ(RGB(29, 29, 29), ClientPixel(&dialog, 10, 200));
    EXPECT_TRUE(progress.GetRowBar(3)->IsWindowVisible());
    // The selected grid cell is framed.
    const CRect cell = grid.GetItemRect(1);
    // The frame's line runs 2 pixels outside the cell, so the sample is taken left of the cell and
    // 20 pixels below its top.
    EXPECT_EQ(RGB(255, 210, 0), ClientPixel(&grid, cell.left - 2, cell.top + 20));

    // Larger than the 900 by 280 host, to take in windows that reach beyond it, such as the
    // palette under the picker.
    CRect shot(0, 0, 940, 660);
    EXPECT_TRUE(studio_test::SaveScreenshot(L"studio_controls_more.png", shot));
    picker.ClosePalette();
}

}  // namespace
