// The camera window with the keying engine itself and the capture layer's test
// camera (a presenter before a green screen), read through the engine's
// composed canvas: the automatic key, the tone curves and a media file or
// picture as the first video, chosen in the real file dialog.
#include <gtest/gtest.h>

#include <atlimage.h>

#include <vector>

#include "Vistamat1080.h"
#include "camera_host.h"
#include "capture_slots.h"
#include "clip_players.h"
#include "dialog_answerer.h"
#include "engine_recorder.h"
#include "media_fixture.h"

using namespace camtest;

namespace {

constexpr size_t kLumaBytes = size_t(1080) * 1920;
constexpr size_t kChromaBytes = size_t(540) * 960;

std::vector<unsigned char> g_canvas;
int g_newFrames = 0;

void OnCanvas(unsigned char* frame) { g_canvas.assign(frame, frame + kLumaBytes + 2 * kChromaBytes); }
void OnFrame(unsigned char*) { ++g_newFrames; }

const unsigned char* U() { return g_canvas.data() + kLumaBytes; }
const unsigned char* V() { return U() + kChromaBytes; }

// Chroma samples of the canvas that pass the test (u, v).
template <class Test>
int CountChroma(Test test) {
    int n = 0;
    for (size_t i = 0; i < kChromaBytes; ++i) n += test(U()[i], V()[i]) ? 1 : 0;
    return n;
}
bool ScreenGreen(int u, int v) { return u < 112 && v < 80; }
bool Skin(int u, int v) { return v > 140 && u < 118; }
// The background handed to the engine: a plain blue no camera pixel has.
bool BackgroundBlue(int u, int v) { return u > 200 && v < 140; }

// Composes every 40 ms while pumping the window's messages, as the video
// panel's clock does, until the condition holds.
bool ComposeUntil(const std::function<bool()>& condition, DWORD timeoutMs = 30000) {
    return WaitFor([&] {
        grabvideo();
        if (condition()) return true;
        Pump(40);
        return false;
    }, timeoutMs);
}
// New first-video frames over about a second of composing.
int FramesOverASecond() {
    const int before = g_newFrames;
    for (int i = 0; i < 25; ++i) {
        grabvideo();
        Pump(40);
    }
    return g_newFrames - before;
}

std::wstring InWorkingFolder(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, folder);
    return std::wstring(folder) + L"\\" + name;
}

class EngineTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        LoadFinished();
        RunframeCallBack(&OnFrame);
        savedata(&OnCanvas);
        BindClipPlayersToEngine(nullptr);
        // A plain blue background where the key takes the screen away.
        std::vector<unsigned char> blue(size_t(64) * 64 * 2);
        for (size_t i = 0; i < blue.size(); i += 4) {
            blue[i] = 41, blue[i + 1] = 240, blue[i + 2] = 41, blue[i + 3] = 110;
        }
        copympegbuf(64, 64, blue.data());
    }
    static void TearDownTestSuite() {
        savedata(nullptr);
        RunframeCallBack(nullptr);
        ExitSystem();
    }
    void SetUp() override {
        FreshWorkingFolder();
        UseEngineExports();
    }
    void TearDown() override {
        g_firstVideoPlayer.Stop();
        window_.reset();
    }
    // Opens the window; its first pass opens the test camera, whose frames then
    // reach the canvas.
    CCamRenDlg& Open() {
        window_.reset(new CameraWindow(20));
        const int before = g_newFrames;
        EXPECT_TRUE(ComposeUntil([&] { return g_newFrames >= before + 5; })) << "no camera frame reached the engine";
        return window_->Dlg();
    }
    // Presses the first-video button and answers the file dialog with the file.
    void ChooseFirstVideo(const wchar_t* name) {
        DialogAnswerer chooser = DialogAnswerer::ChooseFile(InWorkingFolder(name));
        window_->Press(5100);
        ASSERT_EQ(1, chooser.Count());
    }
    std::unique_ptr<CameraWindow> window_;
};

}  // namespace

// A fresh start keys blue, so the green screen stays; the automatic key finds
// green, stores it and the background shows where the screen was.
TEST_F(EngineTest, AutomaticKeyFindsTheGreenScreen) {
    Open();
    const int wholeCanvas = int(kChromaBytes);
    const int screen = CountChroma(ScreenGreen), background = CountChroma(BackgroundBlue);
    EXPECT_GT(screen, wholeCanvas / 3);

    window_->Press(5038);
    EXPECT_EQ(L"0", SetInfoValue(L"Blue"));
    // Where the screen was the background shows (the key's edges blend the two).
    EXPECT_TRUE(ComposeUntil([&] {
        return CountChroma(ScreenGreen) < wholeCanvas / 100 && CountChroma(BackgroundBlue) > background + screen / 3;
    }));
    EXPECT_GT(CountChroma(Skin), 1000);
}

// Pulling the red curve's top end halfway down lowers red in the presenter
// area on the next frames.
TEST_F(EngineTest, RedCurveDragLowersRedOfThePresenter) {
    ASSERT_TRUE(WriteFile(L"SetInfo.ini", "[SetInfo]\r\nBlue=0\r\n"));
    Open();
    std::vector<size_t> presenter;
    for (size_t i = 0; i < kChromaBytes; ++i) {
        if (Skin(U()[i], V()[i])) presenter.push_back(i);
    }
    ASSERT_GT(presenter.size(), 1000u);
    auto meanV = [&] {
        double sum = 0;
        for (size_t i : presenter) sum += V()[i];
        return sum / double(presenter.size());
    };
    const double before = meanV();

    window_->Send(WM_LBUTTONDOWN, 268, 52, MK_LBUTTON);
    window_->Send(WM_MOUSEMOVE, 268, 178, MK_LBUTTON);
    window_->Send(WM_LBUTTONUP, 268, 178);
    EXPECT_TRUE(ComposeUntil([&] { return meanV() < before - 15; })) << "red stayed at " << meanV();
    window_->Press(6026);  // straight curves again for the engine's next users
}

// A picture becomes the first video at canvas size and the camera stops (the
// frame hook counts only camera-sized frames).
TEST_F(EngineTest, PictureIsTheFirstVideoAndTheCameraStops) {
    CImage picture;
    ASSERT_TRUE(picture.Create(108, 192, 24));
    HDC dc = picture.GetDC();
    RECT all{0, 0, 108, 192};
    HBRUSH red = ::CreateSolidBrush(RGB(230, 20, 20));
    ::FillRect(dc, &all, red);
    ::DeleteObject(red);
    picture.ReleaseDC();
    ASSERT_TRUE(SUCCEEDED(picture.Save(L"first.png")));

    Open();
    ChooseFirstVideo(L"first.png");
    // The picture covers the canvas 1:1: red everywhere, no screen, no presenter.
    EXPECT_TRUE(ComposeUntil([] { return CountChroma([](int, int v) { return v > 200; }) > int(kChromaBytes) * 95 / 100; }));
    EXPECT_EQ(0, FramesOverASecond()) << "the camera still delivers";
}

// A ".MOV" clip plays on the first video's player; a ".gif" only stops what played.
TEST_F(EngineTest, ClipPlaysAndGifOnlyStops) {
    testmedia::ClipRecipe recipe;
    recipe.frames = 250;
    std::string error;
    ASSERT_TRUE(testmedia::WriteClip("clip.MOV", recipe, &error)) << error;
    ASSERT_TRUE(WriteFile(L"moving.gif", "GIF89a"));

    Open();
    ChooseFirstVideo(L"moving.gif");
    FramesOverASecond();  // what was under way when it stopped
    EXPECT_EQ(0, FramesOverASecond()) << "the camera still delivers";

    ChooseFirstVideo(L"clip.MOV");
    EXPECT_EQ(CString(InWorkingFolder(L"clip.MOV").c_str()), ClipPlayer::GetPlayState(g_firstVideoPlayer.Id()).path);
    EXPECT_TRUE(ComposeUntil([] { return ClipPlayer::GetPlayState(g_firstVideoPlayer.Id()).position >= 10; }));
    // The clip's flat grey frames fill the canvas: no screen green remains.
    EXPECT_TRUE(ComposeUntil([] { return CountChroma(ScreenGreen) == 0; }));

    ChooseFirstVideo(L"moving.gif");
    FramesOverASecond();
    EXPECT_EQ(0, ClipPlayer::GetPlayState(g_firstVideoPlayer.Id()).position) << "the clip still plays";
}

// The media player takes ANSI paths only: a clip named outside the code page is
// refused with a message, and the camera keeps delivering.
TEST_F(EngineTest, AClipNamedOutsideTheCodePageIsRefusedWithAMessage) {
    testmedia::ClipRecipe recipe;
    recipe.frames = 25;
    std::string error;
    ASSERT_TRUE(testmedia::WriteClip("Ma\xC3\xB1" "ana \xF0\x9F\x8E\xA4.mp4", recipe, &error)) << error;
    Open();
    std::vector<std::wstring> boxes;
    DialogAnswerer answers([&](HWND dialog) {
        if (::GetDlgItem(dialog, 0x47C /* cmb13 */) != nullptr || ::GetDlgItem(dialog, 0x480 /* edt1 */) != nullptr) {
            AnswerFileDialog(dialog, InWorkingFolder(L"Mañana 🎤.mp4"));
        } else {
            boxes.push_back(WindowTexts(dialog));
            ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        }
    });
    window_->Press(5100);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::wstring::npos, boxes[0].find(L"请改名后再试")) << testing::PrintToString(boxes[0]);
    EXPECT_GT(FramesOverASecond(), 0) << "the camera stopped";
    EXPECT_EQ(-1, ClipPlayer::GetPlayState(g_firstVideoPlayer.Id()).path.Find(L"Mañana")) << "handed to the player";
}
