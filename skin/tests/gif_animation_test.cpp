// ZDST_GifAnimation in a real window whose paint handler copies the canvas with
// Draw and keeps every canvas it sees.
#include <gtest/gtest.h>

#include <windows.h>

#include <tlhelp32.h>

#include <functional>
#include <set>
#include <vector>

#include "gif_writer.h"
#include "skin/ZDST_GifAnimation.h"
#include "test_windows.h"

namespace {

const Rgba kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255}, kBlue = {0, 0, 255, 255}, kWhite = {255, 255, 255, 255};
const std::vector<Rgba> kTable = {kRed, kGreen, kBlue, kWhite};
const COLORREF kFill = RGB(0, 0, 0);
const int kWidth = 8, kHeight = 4;

// Columns 0, 2 and 4 of a canvas: enough to tell the test animation's states apart.
struct Canvas {
    COLORREF left, middle, right;
    bool operator==(const Canvas& o) const { return left == o.left && middle == o.middle && right == o.right; }
};
struct Seen {
    Canvas canvas;
    ULONGLONG at;
};

class AnimationWindow {
public:
    explicit AnimationWindow(ZDST_GifAnimation& animation) : m_animation(animation) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"GifAnimationTestWindow";
        ::RegisterClassW(&wc);
        hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"gif", WS_POPUP | WS_VISIBLE, 10, 10, 60, 40, nullptr, nullptr,
                                 wc.hInstance, this);
    }
    ~AnimationWindow() { ::DestroyWindow(hwnd); }

    HWND hwnd = nullptr;
    std::vector<Seen> seen;  // each canvas that differs from the one before

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE)
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                                (LONG_PTR)reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        AnimationWindow* self = reinterpret_cast<AnimationWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (message == WM_PAINT && self != nullptr) {
            PAINTSTRUCT ps;
            ::BeginPaint(hwnd, &ps);
            self->Keep();
            ::EndPaint(hwnd, &ps);
            return 0;
        }
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }

    void Keep() {
        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, kWidth, kHeight);
        ::ReleaseDC(nullptr, screen);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        RECT all = {0, 0, kWidth, kHeight};
        ::FillRect(dc, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
        m_animation.Draw(CDC::FromHandle(dc));
        const Canvas canvas = {::GetPixel(dc, 0, 0), ::GetPixel(dc, 2, 0), ::GetPixel(dc, 4, 0)};
        if (seen.empty() || !(seen.back().canvas == canvas)) seen.push_back({canvas, ::GetTickCount64()});
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }

    ZDST_GifAnimation& m_animation;
};

// Right half green; left half red, cleared by disposal 2; right half blue, restored
// by disposal 3; a red strip at the left; the wrap clears the canvas.
std::vector<BYTE> DisposalAnimation(int delay) {
    return GifWriter("89a", kWidth, kHeight, kTable)
        .Application()
        .Frame(SolidGifImage(4, 0, 4, 4, 1), delay, 0)
        .Frame(SolidGifImage(0, 0, 4, 4, 0), delay, 2)
        .Frame(SolidGifImage(4, 0, 4, 4, 2), delay, 3)
        .Frame(SolidGifImage(0, 0, 2, 4, 0), delay, 1)
        .Trailer()
        .Bytes();
}

const COLORREF R = RGB(255, 0, 0), G = RGB(0, 255, 0), B = RGB(0, 0, 255), F = kFill;

class GifAnimationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::CoInitialize(nullptr); }
    static void TearDownTestSuite() { ::CoUninitialize(); }

    bool Bind(ZDST_GifAnimation& animation, AnimationWindow& window) {
        CPoint origin(0, 0);
        animation.SetAnimationInfo(window.hwnd, origin, kFill);
        return window.hwnd != nullptr;
    }
    static bool Load(ZDST_GifAnimation& animation, std::vector<BYTE> bytes) {
        return animation.LoadFromMemroy(bytes.data(), (long)bytes.size());
    }
};

TEST_F(GifAnimationTest, DisposalsAndTheWrapComposeTheCanvasAndFramesLastTheirDelay) {
    ZDST_GifAnimation animation;
    AnimationWindow window(animation);
    ASSERT_TRUE(Bind(animation, window));
    ASSERT_TRUE(Load(animation, DisposalAnimation(20)));
    animation.Play();
    // The window's own first paints may come before the first frame.
    size_t first = 0;
    auto firstFrame = [&] {
        for (first = 0; first < window.seen.size(); ++first)
            if (window.seen[first].canvas.right == G) return true;
        return false;
    };
    ASSERT_TRUE(PumpMessagesUntil([&] { return firstFrame() && window.seen.size() >= first + 6; }, 20000));
    EXPECT_TRUE(animation.IsPlaying());
    animation.Stop();
    EXPECT_FALSE(animation.IsPlaying());

    const std::vector<Canvas> expected = {
        {F, F, G},  // frame 0 on the cleared canvas
        {R, R, G},  // frame 1
        {F, F, B},  // frame 1 cleared to the fill colour, frame 2
        {R, F, G},  // frame 2's area restored, frame 3
        {F, F, G},  // the wrap cleared frame 3's strip
        {R, R, G},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const Seen& s = window.seen[first + i];
        EXPECT_EQ(expected[i].left, s.canvas.left);
        EXPECT_EQ(expected[i].middle, s.canvas.middle);
        EXPECT_EQ(expected[i].right, s.canvas.right);
        // Lower bound only: a paint may come late, never much before the frame's time.
        if (i > 0) {
            EXPECT_GE(s.at - window.seen[first + i - 1].at, 150u);
        }
    }
}

TEST_F(GifAnimationTest, FramesWithoutAControlExtensionDoNotFreezeTheAnimation) {
    ZDST_GifAnimation animation;
    AnimationWindow window(animation);
    ASSERT_TRUE(Bind(animation, window));
    ASSERT_TRUE(Load(animation, GifWriter("87a", kWidth, kHeight, kTable)
                                    .Image(SolidGifImage(0, 0, kWidth, kHeight, 0))
                                    .Image(SolidGifImage(0, 0, kWidth, kHeight, 2))
                                    .Trailer()
                                    .Bytes()));
    animation.Play();
    // Red and blue alternate every 100 ms instead of every 655 s.
    auto frames = [&] {
        size_t n = 0;
        for (const Seen& s : window.seen) n += s.canvas.left == R || s.canvas.left == B;
        return n;
    };
    EXPECT_TRUE(PumpMessagesUntil([&] { return frames() >= 3; }, 10000));
    animation.Stop();
}

TEST_F(GifAnimationTest, StopEndsALongWaitAtOnce) {
    ZDST_GifAnimation animation;
    AnimationWindow window(animation);
    ASSERT_TRUE(Bind(animation, window));
    ASSERT_TRUE(Load(animation, DisposalAnimation(1000)));  // 10 s per frame
    animation.Play();
    ASSERT_TRUE(PumpMessagesUntil([&] { return !window.seen.empty() && animation.IsPlaying(); }, 10000));
    const ULONGLONG before = ::GetTickCount64();
    animation.Stop();
    EXPECT_LT(::GetTickCount64() - before, 3000u);
    EXPECT_FALSE(animation.IsPlaying());
    animation.Stop();  // twice is harmless
}

// The threads of this process, by id.
std::set<DWORD> ProcessThreads() {
    std::set<DWORD> ids;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    THREADENTRY32 entry = {sizeof(entry)};
    for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == ::GetCurrentProcessId()) ids.insert(entry.th32ThreadID);
    ::CloseHandle(snapshot);
    return ids;
}

// Plays the animation until shown() holds, then holds its thread, as a thread
// stuck in a slow call would be held: the thread, to resume and wait for, or
// null when it was not found.
HANDLE PlayAndHoldTheThread(ZDST_GifAnimation& animation, const std::function<bool()>& shown) {
    const std::set<DWORD> before = ProcessThreads();
    animation.Play();
    if (!PumpMessagesUntil([&] { return animation.IsPlaying() && shown(); }, 10000)) return nullptr;
    std::vector<DWORD> started;
    for (DWORD id : ProcessThreads())
        if (!before.count(id)) started.push_back(id);
    if (started.size() != 1) return nullptr;
    HANDLE thread = ::OpenThread(THREAD_SUSPEND_RESUME | SYNCHRONIZE, FALSE, started[0]);
    if (thread != nullptr && ::SuspendThread(thread) == (DWORD)-1) {
        ::CloseHandle(thread);
        return nullptr;
    }
    return thread;
}

// A Stop whose wait for the animation thread runs out (the thread is held, as a
// thread stuck in a slow call would be) must not spoil the next Play.
TEST_F(GifAnimationTest, PlayAfterAStopThatTimedOutAnimatesAgain) {
    ZDST_GifAnimation animation;
    AnimationWindow window(animation);
    ASSERT_TRUE(Bind(animation, window));
    ASSERT_TRUE(Load(animation, DisposalAnimation(10)));
    HANDLE worker = PlayAndHoldTheThread(animation, [] { return true; });
    ASSERT_NE(nullptr, worker);
    animation.Stop();  // gives up after its wait: the thread cannot run
    ::ResumeThread(worker);
    EXPECT_FALSE(animation.IsPlaying());
    // Told to stop, the thread ends as soon as it runs again.
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(worker, 10000));
    ::CloseHandle(worker);

    window.seen.clear();
    animation.Play();
    EXPECT_TRUE(PumpMessagesUntil([&] { return window.seen.size() >= 4; }, 10000));
    EXPECT_TRUE(animation.IsPlaying());
    animation.Stop();
}

// The thread a timed-out Stop gave up on is still alive when Play comes: the Play
// must not be dropped, and the old thread's end must not stop the new animation.
TEST_F(GifAnimationTest, PlayWhileTheThreadAStopGaveUpOnLivesAnimatesAtOnce) {
    ZDST_GifAnimation animation;
    AnimationWindow window(animation);
    ASSERT_TRUE(Bind(animation, window));
    // 10 s frames: once frame 0 is on the screen the thread waits, outside the
    // canvas lock, when it is held.
    ASSERT_TRUE(Load(animation, DisposalAnimation(1000)));
    HANDLE old = PlayAndHoldTheThread(
        animation, [&] { return !window.seen.empty() && window.seen.back().canvas.right == G; });
    ASSERT_NE(nullptr, old);
    animation.Stop();  // gives up after its wait
    EXPECT_FALSE(animation.IsPlaying());

    // Another picture, played while the old thread still lives.
    ASSERT_TRUE(Load(animation, DisposalAnimation(10)));
    window.seen.clear();
    animation.Play();
    EXPECT_TRUE(animation.IsPlaying());
    EXPECT_TRUE(PumpMessagesUntil([&] { return window.seen.size() >= 4; }, 10000)) << "the Play was dropped";

    // The old thread, told to stop, ends as soon as it runs; the new one plays on.
    ::ResumeThread(old);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(old, 10000));
    ::CloseHandle(old);
    window.seen.clear();
    EXPECT_TRUE(PumpMessagesUntil([&] { return window.seen.size() >= 4; }, 10000));
    EXPECT_TRUE(animation.IsPlaying());
    animation.Stop();
    EXPECT_FALSE(animation.IsPlaying());
}

TEST_F(GifAnimationTest, UnLoadWhilePlayingAndASecondBindingAreSafe) {
    ZDST_GifAnimation animation;
    AnimationWindow window(animation), other(animation);
    ASSERT_TRUE(Bind(animation, window));
    CPoint elsewhere(3, 0);
    animation.SetAnimationInfo(other.hwnd, elsewhere, RGB(1, 2, 3));  // ignored
    ASSERT_TRUE(Load(animation, DisposalAnimation(20)));
    animation.Play();
    animation.Play();  // one thread only
    // Frame 1's red reaches column 0 only when drawn at (0, 0), not at (3, 0).
    EXPECT_TRUE(PumpMessagesUntil([&] { return !window.seen.empty() && window.seen.back().canvas.left == R; }, 10000));

    animation.UnLoad();
    EXPECT_FALSE(animation.IsPlaying());
    window.seen.clear();
    ::InvalidateRect(window.hwnd, nullptr, FALSE);
    PumpMessagesUntil([&] { return !window.seen.empty(); }, 5000);
    ASSERT_FALSE(window.seen.empty());
    EXPECT_EQ(RGB(255, 255, 255), window.seen.back().canvas.left);  // Draw draws nothing now

    // Loaded again into the same window: the binding stays.
    ASSERT_TRUE(Load(animation, DisposalAnimation(20)));
    animation.Play();
    EXPECT_TRUE(PumpMessagesUntil([&] { return window.seen.size() >= 3; }, 10000));
}  // destroyed while playing

TEST_F(GifAnimationTest, ASingleFrameIsDrawnOnceWithoutAThread) {
    ZDST_GifAnimation animation;
    AnimationWindow window(animation);
    CPoint position(5, 5);
    animation.SetAnimationInfo(window.hwnd, position, kFill);
    ASSERT_TRUE(Load(animation, GifWriter("89a", 4, 4, kTable).Frame(SolidGifImage(0, 0, 4, 4, 2), 10, 0).Trailer().Bytes()));
    PumpMessagesUntil([&] { return !window.seen.empty(); }, 2000);  // the window's first paint
    animation.Play();
    EXPECT_FALSE(animation.IsPlaying());
    HDC dc = ::GetDC(window.hwnd);
    EXPECT_EQ(RGB(0, 0, 255), ::GetPixel(dc, 6, 6));  // on the screen, through the window's DC
    ::ReleaseDC(window.hwnd, dc);
    const size_t paints = window.seen.size();
    ::Sleep(300);
    PumpMessagesUntil([] { return false; }, 200);
    EXPECT_EQ(paints, window.seen.size());  // nothing invalidates the window
    EXPECT_FALSE(animation.IsPlaying());
}

}  // namespace
