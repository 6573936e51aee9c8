// The control manager: ownership, names, groups, paint order and mouse routing
// (without a window), and that nothing it holds refers to a removed control.
#include <gtest/gtest.h>

#include "canvas.h"
#include "probe_controls.h"
#include "skin/ZDUI_Manager.h"
#include "skin/ZDUI_RadioBox.h"

namespace {

using Events = std::vector<std::string>;

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Log().Clear(); }
    // A watched probe created in the manager (not yet added).
    WatchedProbe* Make(const char* tag, UINT id, const CRect& pos, LPCWSTR name = L"") {
        WatchedProbe* p = new WatchedProbe(tag);
        p->CreateControl(id, name, &manager, pos, L"", true);
        return p;
    }
    ZDUI_Manager manager;
};

TEST_F(ManagerTest, OwnsItsControlsIncludingOnesAddedUnderATakenId) {
    {
        ZDUI_Manager local;
        auto* a = new WatchedProbe("a");
        a->CreateControl(5, L"first", &local, CRect(0, 0, 10, 10), L"", true);
        auto* b = new WatchedProbe("b");
        b->CreateControl(5, L"second", &local, CRect(0, 0, 10, 10), L"", true);
        local.AddControl(a);
        local.AddControl(b);  // same id: neither painted nor hit-tested, but owned
        local.AddControl(a);  // the same control twice changes nothing
        EXPECT_EQ(a, local.GetControlFromID(5));
        EXPECT_EQ(b, local.GetControlFromName(L"second"));
        Canvas canvas(20, 20);
        local.PaintControls(&canvas.dc());
        EXPECT_EQ((Events{"a:paint"}), Log().events);
    }
    EXPECT_EQ(2, Log().destroyed);  // nothing leaked, nothing deleted twice
    EXPECT_EQ(0, Log().zombieCalls);
}

TEST_F(ManagerTest, NamesAndRemoval) {
    WatchedProbe* a = Make("a", 1, CRect(0, 0, 10, 10), L"alpha");
    WatchedProbe* b = Make("b", 2, CRect(0, 0, 10, 10), L"alpha");  // the name is taken
    WatchedProbe* c = Make("c", 3, CRect(0, 0, 10, 10));
    manager.AddControl(a);
    manager.AddControl(b);
    manager.AddControl(c);
    EXPECT_EQ(a, manager.GetControlFromName(L"alpha"));
    EXPECT_EQ(nullptr, manager.GetControlFromName(L""));

    b->SetName(L"beta");  // moves the entry of its old name, even though it was a's
    EXPECT_EQ(b, manager.GetControlFromName(L"beta"));
    EXPECT_EQ(nullptr, manager.GetControlFromName(L"alpha"));
    a->SetName(L"alpha2");  // no entry under the old name: the new one is made
    EXPECT_EQ(a, manager.GetControlFromName(L"alpha2"));
    a->SetName(L"");  // an empty name leaves the entry
    EXPECT_EQ(a, manager.GetControlFromName(L"alpha2"));

    manager.RemoveControl(L"beta");
    EXPECT_EQ(1, Log().destroyed);
    EXPECT_EQ(nullptr, manager.GetControlFromID(2));
    EXPECT_EQ(nullptr, manager.GetControlFromName(L"beta"));
    manager.RemoveControl(3);
    manager.RemoveControl(99);
    manager.RemoveControl(L"nobody");
    EXPECT_EQ(2, Log().destroyed);
    EXPECT_EQ(a, manager.GetControlFromID(1));
    manager.RemoveAllControls();
    EXPECT_EQ(3, Log().destroyed);
    EXPECT_EQ(nullptr, manager.GetControlFromName(L"alpha2"));
    EXPECT_EQ(0, Log().zombieCalls);
}

TEST_F(ManagerTest, ResourcePath) {
    const CString library = manager.GetResPath();
    EXPECT_EQ(L'\\', library[library.GetLength() - 1]);
    EXPECT_NE(-1, library.Find(L"bin"));  // the folder of ZDControls.dll
    manager.SetResPath(L"C:/skins/");
    EXPECT_STREQ(L"C:/skins/", manager.GetResPath());
    manager.SetResPath(L"C:\\skins");
    EXPECT_STREQ(L"C:\\skins\\", manager.GetResPath());
    manager.SetCommonPath(L"skin1\\");
    EXPECT_STREQ(L"C:\\skins\\skin1\\", manager.GetResPath());
    manager.SetResPath(L"");
    EXPECT_STREQ(L"\\skin1\\", manager.GetResPath());
    manager.SetResPath(nullptr);
    EXPECT_STREQ(L"\\skin1\\", manager.GetResPath());
}

TEST_F(ManagerTest, RadioGroups) {
    ZDUI_Control x, y;
    EXPECT_EQ(nullptr, manager.GetGroup(1));
    EXPECT_TRUE(manager.AddGroup(1, &x));
    EXPECT_FALSE(manager.AddGroup(1, &x));
    EXPECT_TRUE(manager.AddGroup(1, &y));
    ASSERT_NE(nullptr, manager.GetGroup(1));
    EXPECT_EQ(2, manager.GetGroup(1)->GetSize());
    manager.RemoveGroup(1, &x);
    EXPECT_EQ(1, manager.GetGroup(1)->GetSize());
    manager.RemoveGroup(1, &y);  // the last member takes the group with it
    EXPECT_EQ(nullptr, manager.GetGroup(1));
    manager.AddGroup(4, &x);
    manager.RemoveAllGroups();
    EXPECT_EQ(nullptr, manager.GetGroup(4));
}

TEST_F(ManagerTest, ARemovedRadioBoxLeavesItsGroup) {
    auto* a = new Watched<ZDUI_RadioBox>();
    auto* b = new Watched<ZDUI_RadioBox>();
    a->CreateControl(1, L"a", &manager, CRect(), L"", true);
    b->CreateControl(2, L"b", &manager, CRect(), L"", true);
    manager.AddControl(a);
    manager.AddControl(b);
    a->SetGroup(7);
    b->SetGroup(7);
    a->SetCheck(true, false);
    manager.RemoveControl(1);
    ASSERT_NE(nullptr, manager.GetGroup(7));
    EXPECT_EQ(1, manager.GetGroup(7)->GetSize());
    b->SetCheck(true, false);  // deselects the rest of the group: not the removed box
    EXPECT_EQ(0, Log().zombieCalls);
    // A box its owner deletes itself leaves the group too.
    ZDUI_RadioBox* own = new ZDUI_RadioBox();
    own->SetManager(&manager);
    own->SetGroup(7);
    EXPECT_EQ(2, manager.GetGroup(7)->GetSize());
    delete own;
    EXPECT_EQ(1, manager.GetGroup(7)->GetSize());
}

TEST_F(ManagerTest, PaintOrderAndClipTest) {
    manager.AddControl(Make("a", 1, CRect(0, 0, 10, 10)));
    manager.AddControl(Make("b", 2, CRect(20, 0, 30, 10)));
    ZDUI_Control* hidden = Make("c", 3, CRect(0, 0, 10, 10));
    hidden->SetVisible(false, false);
    manager.AddControl(hidden);
    Canvas canvas(40, 20);
    manager.PaintControls(&canvas.dc());
    EXPECT_EQ((Events{"a:paint", "b:paint", "c:paint"}), Log().events);  // invisible ones too
    Log().events.clear();
    canvas->IntersectClipRect(15, 0, 40, 20);
    manager.PaintControls(&canvas.dc());
    EXPECT_EQ((Events{"b:paint"}), Log().events);
}

TEST_F(ManagerTest, MouseRoutingPressAndClick) {
    // a and b overlap: a, added first, is asked first; c lies apart.
    manager.AddControl(Make("a", 1, CRect(0, 0, 20, 20)));
    manager.AddControl(Make("b", 2, CRect(10, 0, 30, 20)));
    manager.AddControl(Make("c", 3, CRect(40, 0, 50, 20)));
    manager.OnMouseMove(CPoint(15, 5));
    EXPECT_EQ((Events{"a:move"}), Log().events);
    Log().events.clear();
    manager.OnMouseMove(CPoint(25, 5));  // a refuses, b takes over: a hears it left
    EXPECT_EQ((Events{"a:move", "b:move", "a:leave"}), Log().events);

    Log().events.clear();
    EXPECT_TRUE(manager.OnLButtonDown(CPoint(45, 5)));
    manager.OnMouseMove(CPoint(5, 5));  // only the pressed control hears moves
    manager.OnLButtonUp(CPoint(45, 5));
    EXPECT_EQ((Events{"a:down", "b:down", "c:down", "c:move", "b:leave", "a:up", "b:up", "c:up", "c:click",
                      "c:leave"}),
              Log().events);

    // Pressed on c, released over a: a accepts, c gets the release too, no click.
    Log().events.clear();
    manager.OnLButtonDown(CPoint(45, 5));
    manager.OnLButtonUp(CPoint(5, 5));
    EXPECT_EQ((Events{"a:down", "b:down", "c:down", "a:up", "c:up", "c:leave"}), Log().events);

    Log().events.clear();
    EXPECT_FALSE(manager.OnLButtonDown(CPoint(35, 5)));
    manager.OnMouseLeave();
    EXPECT_EQ(0, Log().zombieCalls);
}

TEST_F(ManagerTest, RemovedHoverAndPressedControlsAreForgotten) {
    manager.AddControl(Make("a", 1, CRect(0, 0, 20, 20)));
    manager.AddControl(Make("b", 2, CRect(40, 0, 60, 20)));
    manager.OnMouseMove(CPoint(5, 5));  // a is hovered
    manager.RemoveControl(1);
    manager.OnMouseMove(CPoint(45, 5));
    manager.OnMouseLeave();

    manager.OnLButtonDown(CPoint(45, 5));  // b is pressed
    manager.RemoveAllControls();
    manager.OnMouseMove(CPoint(45, 5));
    manager.OnLButtonUp(CPoint(45, 5));
    manager.OnMouseLeave();
    EXPECT_EQ(2, Log().destroyed);
    EXPECT_EQ(0, Log().zombieCalls);
}

TEST_F(ManagerTest, CursorChoiceByClass) {
    manager.AddControl(Make("a", 1, CRect(0, 0, 20, 20)));
    EXPECT_FALSE(manager.OnMouseCursor(CPoint(5, 5)));   // not a label, edit or combo box
    EXPECT_FALSE(manager.OnMouseCursor(CPoint(50, 5)));  // nothing there
}

}  // namespace
