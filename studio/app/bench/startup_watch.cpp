// Watches the studio come up on the screen for the start-up benchmark: prints
// "<milliseconds since 1970> <event>" when the main window appears and when
// each of its parts is drawn, then, with --close, ends the studio through its
// close question and waits for the process to end.
//
//   startup_watch.exe [--close] [--limit <seconds>]
//
// Exit code 0 when the window was fully drawn (and ended, with --close).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "canvas_recorder.h"
#include "screen_pixels.h"

namespace {

using videotest::ScreenArea;

const wchar_t kTitle[] = L"Qelmora Video";

// A FILETIME counts 100-nanosecond steps from 1601, so dividing by 10000 gives milliseconds, and
// the constant is the number of milliseconds from 1601 to 1970. For example, 116444736000000000
// ticks become 0.
long long UnixMs(const FILETIME& time) {
    const unsigned long long ticks = (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<long long>(ticks / 10000ULL) - 11644473600000LL;
}

long long NowMs() {
    FILETIME now;
    ::GetSystemTimePreciseAsFileTime(&now);
    return UnixMs(now);
}

// The default time is taken anew at each call. Flushing after every line lets a program reading
// the output through a pipe see the event at once.
void Event(const char* what, long long at = NowMs()) {
    std::printf("%lld %s\n", at, what);
    std::fflush(stdout);
}

// Carries the search terms into the enumeration callbacks and the result back; window stays null
// when nothing matched.
struct Found {
    const wchar_t* text;
    DWORD pid;  // 0: any process
    HWND window;
};

BOOL CALLBACK FindVisible(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<Found*>(param);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    // Returning TRUE goes on to the next window and FALSE ends the enumeration, so the first
    // visible window with exactly this title is taken.
    if (!::IsWindowVisible(window) || (found->pid != 0 && pid != found->pid)) return TRUE;
    wchar_t text[256] = L"";
    ::GetWindowTextW(window, text, 256);
    if (wcscmp(text, found->text) != 0) return TRUE;
    found->window = window;
    return FALSE;
}

HWND VisibleWindow(const wchar_t* text, DWORD pid = 0) {
    Found found{text, pid, nullptr};
    ::EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&found));
    return found.window;
}

// The message box of the process that asks `question`.
BOOL CALLBACK FindQuestion(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<Found*>(param);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    if (pid != found->pid || !::IsWindowVisible(window)) return TRUE;
    wchar_t cls[32] = L"";
    ::GetClassNameW(window, cls, 32);
    // #32770 is the window class of system dialogs, message boxes included. Checking it first
    // avoids going through the children of other windows.
    if (wcscmp(cls, L"#32770") != 0) return TRUE;
    // The callback below captures nothing, as EnumChildWindows takes a plain function pointer, so
    // the question and the answer travel in this struct.
    struct Asks {
        const wchar_t* question;
        bool found;
    } asks{found->text, false};
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM p) -> BOOL {
            auto* a = reinterpret_cast<Asks*>(p);
            wchar_t text[128] = L"";
            ::GetWindowTextW(child, text, 128);
            // A part of the text is enough here, unlike the exact match on the main window's
            // title.
            if (wcsstr(text, a->question) != nullptr) a->found = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&asks));
    if (!asks.found) return TRUE;
    found->window = window;
    return FALSE;
}

// The areas below are measured from the window's top left corner, while the capture takes screen
// coordinates.
RECT Offset(const RECT& r, const RECT& window) {
    return RECT{r.left + window.left, r.top + window.top, r.right + window.left, r.bottom + window.top};
}

// True when all three channels lie within 11 of the same one of four grey levels. For example (32,
// 32, 37) is near 0x1D, which is 29; a coloured pixel fails because its channels differ too much.
bool NearBackground(int r, int g, int b) {
    const auto grey = [&](int v) { return std::abs(r - v) < 12 && std::abs(g - v) < 12 && std::abs(b - v) < 12; };
    return grey(0x1D) || grey(0x33) || grey(0x41) || grey(0);
}

// One part of the window that has to be drawn, and the test that tells it is.
struct Part {
    const char* name;
    bool (*drawn)(const RECT& window);
    bool seen;
};

bool PresenterInPreview(const RECT& window) {
    const ScreenArea preview = ScreenArea::Capture(Offset(RECT{8, 49, 408, 849}, window));
    using videotest::kSkin;
    return preview.CountNear(kSkin[0], kSkin[1], kSkin[2]) > 1000;
}

bool PresenterInOutput(const RECT&) {
    // This area is fixed on the screen, starting at x 1920, so the main window's position is not
    // used. The check can only succeed when the output is shown there.
    const ScreenArea output = ScreenArea::Capture(RECT{1920, 0, 3000, 1920});
    using videotest::kSkin;
    return output.CountNear(kSkin[0], kSkin[1], kSkin[2]) > 5000;
}

bool StatusLine(const RECT& window) {
    const ScreenArea status = ScreenArea::Capture(Offset(RECT{100, 10, 960, 40}, window));
    // Counts pixels with at least one bright channel, so coloured text counts as well as white.
    return status.Count([](int r, int g, int b) { return r > 90 || g > 90 || b > 90; }) > 200;
}

bool TitleAndPanels(const RECT& window) {
    // The logo, the video panel's buttons column and the settings panel's tabs.
    const auto drawn = [&](const RECT& area, int least) {
        return ScreenArea::Capture(Offset(area, window)).Count([](int r, int g, int b) {
            return !NearBackground(r, g, b);
        }) > least;
    };
    // All three areas must have content. The && leaves the later captures out while an earlier
    // area is still empty.
    return drawn(RECT{10, 12, 98, 36}, 200) && drawn(RECT{464, 49, 546, 850}, 2000) &&
           drawn(RECT{560, 60, 610, 400}, 300);
}

bool StorePage(const RECT& window) {
    const RECT page = {630, 60, 1280, 930};
    const ScreenArea shown = ScreenArea::Capture(Offset(page, window));
    // The area is 650 x 870 = 565500 pixels, so more than 113100 of them must differ from the
    // background greys.
    const int all = (page.right - page.left) * (page.bottom - page.top);
    return shown.Count([](int r, int g, int b) { return !NearBackground(r, g, b); }) > all / 5;
}

}  // namespace

int main(int argc, char** argv) {
    bool close = false;
    double limit = 120;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--close") == 0) close = true;
        else if (std::strcmp(argv[i], "--limit") == 0 && i + 1 < argc) limit = std::atof(argv[++i]);
    }
    // One deadline covers both waiting for the window and waiting for its parts, so a slow start
    // leaves less time for the drawing.
    const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(limit * 1000);
    HWND main = nullptr;
    // The title is looked up before the clock is checked, so even a limit of 0 makes one attempt.
    while ((main = VisibleWindow(kTitle)) == nullptr) {
        if (::GetTickCount64() > end) {
            Event("no main window");
            return 1;
        }
        ::Sleep(20);
    }
    Event("main window shown");
    DWORD pid = 0;
    ::GetWindowThreadProcessId(main, &pid);
    // The start time comes from the system's record of the process. This line is therefore printed
    // after "main window shown" but carries an earlier time, so a reader must go by the times and
    // not by the order.
    if (HANDLE studio = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
        FILETIME created, unused[3];
        if (::GetProcessTimes(studio, &created, &unused[0], &unused[1], &unused[2])) Event("program started", UnixMs(created));
        ::CloseHandle(studio);
    }

    Part parts[] = {
        {"title and panels drawn", TitleAndPanels, false},
        {"status line drawn", StatusLine, false},
        {"presenter in the preview", PresenterInPreview, false},
        {"presenter in the output window", PresenterInOutput, false},
        {"store page drawn", StorePage, false},
    };
    bool fully = false;
    // Ends when every part has been seen, the time is up or the window is gone.
    while (::GetTickCount64() < end) {
        RECT window;
        if (!::IsWindow(main) || !::GetWindowRect(main, &window)) break;
        bool all = true;
        for (Part& part : parts) {
            // A part once seen stays seen and is not captured again, so its event is printed once
            // even if something covers it later.
            if (!part.seen && part.drawn(window)) {
                part.seen = true;
                Event(part.name);
            }
            // The store page is reported, the fully drawn window does not wait for it.
            if (!part.seen && part.drawn != StorePage) all = false;
        }
        // Can come before the last part is seen: the loop goes on for the store page until the
        // deadline, and the flag keeps the event from repeating.
        if (all && !fully) {
            fully = true;
            Event("fully drawn");
        }
        bool every = true;
        for (const Part& part : parts) every = every && part.seen;
        if (every) break;
        ::Sleep(20);
    }
    // Names the parts still missing, so a run that timed out shows what it was waiting for.
    for (const Part& part : parts)
        if (!part.seen) std::printf("never: %s\n", part.name);
    videotest::SaveScreenshot("startup_bench.png");
    if (!close) return fully ? 0 : 1;

    // Opened before the close is requested: the handle keeps referring to this process even if it
    // ends at once, when its id could be given to another one.
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    // The pid confines the search to the studio's own dialogs, so a similar question from another
    // program is not answered.
    Found question{L"确定退出？", pid, nullptr};
    // Closing has its own 60 seconds for the question to appear, whatever is left of the drawing
    // limit.
    const ULONGLONG asked = ::GetTickCount64() + 60000;
    while (question.window == nullptr && ::GetTickCount64() < asked) {
        ::Sleep(20);
        ::EnumWindows(FindQuestion, reinterpret_cast<LPARAM>(&question));
    }
    if (question.window == nullptr) {
        Event("no close question");
        return 1;
    }
    ::PostMessageW(question.window, WM_COMMAND, IDOK, 0);
    // Without a process handle the wait is skipped and the end counts as not seen.
    const bool ended = process != nullptr && ::WaitForSingleObject(process, 60000) == WAIT_OBJECT_0;
    Event(ended ? "program ended" : "program did not end");
    // Reads as (fully && ended) ? 0 : 1, so a studio that closed properly still gives 1 if it was
    // not fully drawn.
    return fully && ended ? 0 : 1;
}
