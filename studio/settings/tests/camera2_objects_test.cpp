// The camera window's second-camera list driving the objects page, both real:
// a capture device chosen for camera 2 makes the camera the page's second
// source and stops its clip; choosing nothing leaves the page as it was.
#include <gtest/gtest.h>

#include "camera_host.h"
#include "engine_recorder.h"
#include "libqcap.h"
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
        if (page_ != nullptr && page_->GetSafeHwnd() != nullptr) page_->DestroyWindow();
        delete page_;
        host_.DestroyWindow();
        UseEngineExports();
    }
    int Camera2Count() const {
        return (int)::SendDlgItemMessageW(window_->Window(), kCamera2List, CB_GETCOUNT, 0, 0);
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

TEST_F(Camera2ObjectsTest, NoChoiceLeavesTheObjectsPageAlone) {
    window_->Choose(kCamera2List, -1);
    EXPECT_EQ(page_->GetSecondSourceKind(), Page::kContentClip);
    EXPECT_TRUE(page_->m_bClipPlaying);
}

}  // namespace
