// Skin XML files: building a window's controls from UTF-8 fixtures and restyling
// existing controls from them, with the edge cases of the format.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "canvas.h"
#include "cell_strips.h"
#include "host_dialog.h"
#include "skin/ZDUI_ComboBox.h"
#include "skin/ZDUI_DialogBuilder.h"
#include "skin/ZDUI_Label.h"
#include "skin/ZDUI_Manager.h"

namespace {

// Writes the UTF-8 text into the working folder under the wide name.
std::wstring WriteSkin(const std::wstring& name, const char* xml) {
    FILE* f = ::_wfopen(name.c_str(), L"wb");
    EXPECT_NE(nullptr, f);
    if (f != nullptr) {
        fputs(xml, f);
        fclose(f);
    }
    return name;
}

const char* kSkin =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<skin>\n"
    "  <main size=\"400,300\" CommonPath=\"images\\\">\n"
    "    <Label id=\"1\" name=\"first\" text=\"\xE4\xB8\xAD\xE6\x96\x87\" pos=\"10,10,100,20\" bkcolor=\"1,2,3\"/>\n"
    "    <Label id=\"1\" name=\"twin\" text=\"second\"/>\n"
    "    <Edit id=\"2\" name=\"twin\" text=\"edit\" pos=\"10,40,100,24\" bordercolor=\"9,9,9\"/>\n"
    "    <ImageControl id=\"3\" image=\"picture.png\" pos=\"120,10,40,40\"/>\n"
    "    <ComboBox id=\"4\" droplist=\"TRUE\" itemheight=\"30\"/>\n"
    "    <Unknown id=\"5\"/>\n"
    "    <Button pos=\"0,0,10,10\"/>\n"
    "  </main>\n"
    "  <main>\n"
    "    <Label id=\"9\"/>\n"
    "  </main>\n"
    "</skin>\n";

class SkinXmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::GetCurrentDirectoryW(MAX_PATH, cwd);
        ::CreateDirectoryW(L"images", nullptr);
        manager.SetResPath(cwd);
    }
    wchar_t cwd[MAX_PATH];
    ZDUI_Manager manager;
};

TEST_F(SkinXmlTest, DocumentsThatGiveNoWindow) {
    std::string deep = "<skin><main>";  // refused before parsing: the recursion would end the program
    for (int i = 0; i < 10000; ++i) deep += "<label>";
    struct Case {
        const char* xml;
        const wchar_t* window;
    } cases[] = {
        {"<root><skin><main/></skin></root>", L"main"},  // "skin" nested deeper
        {"<skin><other/></skin>", L"main"},
        {"<skin><main></skin>", L"main"},  // does not parse
        {deep.c_str(), L"main"},
    };
    for (const Case& c : cases) {
        const std::wstring file = WriteSkin(L"bad.xml", c.xml);
        ZDUI_DialogBuilder builder;
        EXPECT_FALSE(builder.Create(file.c_str(), c.window, &manager)) << c.xml;
        EXPECT_FALSE(manager.UpdateSkinInfo(file.c_str(), c.window)) << c.xml;
    }
    ZDUI_DialogBuilder builder;
    EXPECT_FALSE(builder.Create(L"missing.xml", L"main", &manager));
    EXPECT_FALSE(builder.Create(nullptr, L"main", &manager));
    EXPECT_FALSE(builder.Create(L"bad.xml", L"main", nullptr));
    EXPECT_EQ(CSize(0, 0), manager.GetWndSize());
}

TEST_F(SkinXmlTest, BuildsTheFirstWindowOfTheName) {
    const CellStrip strip = WriteCellStrip(L"images\\picture.png", 1, 8, 8, 41);
    // A name outside code page 936 (Hangul) opens through the wide file functions.
    const std::wstring file = WriteSkin(L"skin_\xD55C\xAE00.xml", kSkin);
    HostDialog dlg;
    ASSERT_TRUE(dlg.Open(320, 200));
    ZDUI_Manager* m = dlg.GetDuiManager();
    m->SetResPath(cwd);
    ASSERT_TRUE(dlg.LoadSkinXml(file.c_str(), L"main"));
    EXPECT_EQ(CSize(400, 300), m->GetWndSize());
    EXPECT_EQ(CString(cwd) + L"\\images\\", m->GetResPath());
    EXPECT_EQ(nullptr, m->GetControlFromID(9));  // the second "main" is ignored
    EXPECT_EQ(nullptr, m->GetControlFromID(5));
    // Duplicate ids: the first is listed. Duplicate names: the later holds the name.
    ZDUI_Control* label = m->GetControlFromID(1);
    ASSERT_NE(nullptr, label);
    EXPECT_STREQ(L"\x4E2D\x6587", label->GetText());
    EXPECT_EQ(CRect(10, 10, 110, 30), label->GetPos());
    ZDUI_Control* twin = m->GetControlFromName(L"twin");
    ASSERT_NE(nullptr, twin);
    EXPECT_STREQ(L"DUIEdit", twin->GetClass());
    EXPECT_EQ(label, m->GetControlFromName(L"first"));
    ZDUI_Control* combo = m->GetControlFromID(4);
    ASSERT_NE(nullptr, combo);
    EXPECT_STREQ(L"DUIComboBox", combo->GetClass());
    EXPECT_STREQ(L"DUIButton", m->GetControlFromID(0)->GetClass());  // no "id": 0
    // The picture came from the resource folder plus the common path.
    Canvas c(320, 200);
    c.Fill(RGB(0, 0, 0));
    dlg.DrawDuiControls(&c.dc());
    EXPECT_EQ(0, strip.CellOf(c.At(140, 30)));
    dlg.DestroyWindow();
}

TEST_F(SkinXmlTest, RestylingTouchesAppearanceOnly) {
    const std::wstring file = WriteSkin(L"build.xml", kSkin);
    ZDUI_DialogBuilder builder;
    ASSERT_TRUE(builder.Create(file.c_str(), L"main", &manager));
    ZDUI_Control* label = manager.GetControlFromID(1);
    ZDUI_Control* edit = manager.GetControlFromID(2);
    const std::wstring restyle = WriteSkin(
        L"restyle.xml",
        "<skin><main CommonPath=\"other\\\">"
        "<Label id=\"1\" bkcolor=\"7,8,9\" textcolor=\"4,5,6\" pos=\"0,0,5,5\" text=\"new\" visible=\"false\"/>"
        "<Button id=\"1\" bkcolor=\"1,1,1\"/>"
        "<Edit id=\"2\" bkcolor=\"1,1,1\"/>"
        "<Label id=\"77\" bkcolor=\"1,1,1\"/>"
        "</main></skin>");
    const COLORREF editBk = edit->GetBkColor();
    ASSERT_TRUE(manager.UpdateSkinInfo(restyle.c_str(), L"main"));
    EXPECT_EQ(RGB(7, 8, 9), label->GetBkColor());  // the later Button element is skipped
    EXPECT_EQ(RGB(4, 5, 6), label->GetTextColor());
    EXPECT_EQ(CRect(10, 10, 110, 30), label->GetPos());
    EXPECT_STREQ(L"\x4E2D\x6587", label->GetText());
    EXPECT_TRUE(label->IsVisible());
    EXPECT_EQ(1u, label->GetID());
    EXPECT_EQ(editBk, edit->GetBkColor());  // edits are never restyled
    EXPECT_EQ(CString(cwd) + L"\\other\\", manager.GetResPath());
    EXPECT_FALSE(manager.UpdateSkinInfo(restyle.c_str(), L"absent"));
}

}  // namespace
