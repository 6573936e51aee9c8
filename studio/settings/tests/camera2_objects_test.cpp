// The camera window's second-camera list driving the objects page, both real:
// a capture device chosen for camera 2 makes the camera the page's second
// source and stops its clip; a network source makes camera 2 the second
// source too but plays through the clip player, so the clip state stays;
// choosing nothing leaves the page as it was.
#include <gtest/gtest.h>

#include "camera_host.h"
#include "capture_slots.h"
#include "clip_players.h"
#include "engine_recorder.h"
#include "libqcap.h"
#include "media_fixture.h"
#include "settings/CChildSetView_TabDlg_ObjSel.h"
#include "skin/ZDUI_CheckBox.h"
#include "test_windows.h"

using namespace camtest;

namespace {

constexpr UINT kCamera2List = 6028;
using Page = CChildSetView_TabDlg_ObjSel;

class Camera2ObjectsTest : public testing::Test {
protected:
    void SetUp() override {
        FreshWorkingFolder();
        // One network source, listed after the capture devices.
        testmedia::ClipRecipe recipe;
        recipe.frames = 50;
        std::string error;
        ASSERT_TRUE(testmedia::WriteClip("net.mp4", recipe, &error)) << error;
        ASSERT_TRUE(WriteFile(L"ndi-sources.txt", "Stage=net.mp4\n"));
        RecordEngine();
        LIBQCAP_UNINIT_ALL();
        host_.CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)GetStockObject(BLACK_BRUSH)), L"objects host",
                       WS_POPUP | WS_VISIBLE, 0, 0, 420, 900, nullptr, nullptr);
        page_ = new Page;
        ASSERT_TRUE(page_->Create(Page::IDD, &host_));
        page_->MoveWindow(0, 0, 400, 880);
        page_->ShowWindow(SW_SHOW);
        // A clip of the content list plays as the second video.
        page_->m_nSecondSourceKind = Page::kContentClip;
        page_->SetClipPlaying(true);
        window_.reset(new CameraWindow(20));
        ASSERT_TRUE(WaitFor([&] { return window_->Dlg().Watcher().PassCount() >= 1; }));
    }
    void TearDown() override {
        window_.reset();
        g_secondVideoPlayer.Stop();
        if (page_ != nullptr && page_->GetSafeHwnd() != nullptr) page_->DestroyWindow();
        delete page_;
        host_.DestroyWindow();
        UseEngineExports();
    }
    int Camera2Count() const {
        return (int)::SendDlgItemMessageW(window_->Window(), kCamera2List, CB_GETCOUNT, 0, 0);
    }
    int Camera2Item(const wchar_t* text) const {
        for (int i = 0; i < Camera2Count(); ++i) {
            wchar_t item[256] = {};
            ::SendDlgItemMessageW(window_->Window(), kCamera2List, CB_GETLBTEXT, i, (LPARAM)item);
            if (wcscmp(item, text) == 0) return i;
        }
        return -1;
    }

    CWnd host_;
    Page* page_ = nullptr;
    std::unique_ptr<CameraWindow> window_;
};

TEST_F(Camera2ObjectsTest, ACaptureDeviceForCamera2BecomesTheSecondSourceAndStopsTheClip) {
    ASSERT_GE(Camera2Count(), 1);
    window_->Choose(kCamera2List, 0);
    EXPECT_EQ(page_->GetSecondSourceKind(), Page::kCamera2);
    EXPECT_FALSE(page_->m_bClipPlaying);
    EXPECT_FALSE(page_->m_pCheckBoxPlay->GetCheck());
    EXPECT_EQ(LIBQCAP_START(8), 0) << "camera 2's capture slot holds the device";
}

TEST_F(Camera2ObjectsTest, ANetworkSourceForCamera2BecomesTheSecondSourceThroughTheClipPlayer) {
    // Camera 2 on the test camera first: choosing the network source must free its slot.
    window_->Choose(kCamera2List, 0);
    ASSERT_EQ(LIBQCAP_START(kSecondVideoSlot), 0);
    page_->m_nSecondSourceKind = Page::kContentClip;
    page_->SetClipPlaying(true);

    const int stage = Camera2Item(L"NDI:Stage");
    ASSERT_GE(stage, 0);
    window_->Choose(kCamera2List, stage);
    EXPECT_EQ(page_->GetSecondSourceKind(), Page::kCamera2);
    EXPECT_TRUE(WaitFor([] { return ClipPlayer::GetPlayState(g_secondVideoPlayer.Id()).path == L"NDI:Stage"; }));
    EXPECT_NE(LIBQCAP_START(kSecondVideoSlot), 0) << "camera 2's capture slot is released";
    // The second video plays through the clip player: its play state is the page's as before.
    EXPECT_TRUE(page_->m_bClipPlaying);
    EXPECT_TRUE(page_->m_pCheckBoxPlay->GetCheck());
}

TEST_F(Camera2ObjectsTest, NoChoiceLeavesTheObjectsPageAlone) {
    window_->Choose(kCamera2List, -1);
    EXPECT_EQ(page_->GetSecondSourceKind(), Page::kContentClip);
    EXPECT_TRUE(page_->m_bClipPlaying);
}

}  // namespace
