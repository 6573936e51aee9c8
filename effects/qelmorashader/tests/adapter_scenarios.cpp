/*
 * Drives the exported class through named scripts and reports what happens as "kind: text" lines
 * on standard output. RunScenario looks a script up in a table and runs it on the calling thread;
 * marks split its output into steps, and Frame shows whether a render call reached the kit. The
 * scripts judge nothing themselves, they only print. Each object built raises the library's shared
 * counter, so the order of construction decides which slot the later calls reach.
 */
#include "adapter_scenarios.h"

#include <windows.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "LibQelmoraShader.h"
#include "face_fixture.h"

namespace {

void Print(const char* kind, const std::string& text) {
    std::printf("%s: %s\n", kind, text.c_str());
    // Flushing each line keeps it in order with the adapter's own output and preserves it if a
    // scenario ends abruptly.
    std::fflush(stdout);
}
void Mark(const std::string& text) { Print("mark", text); }

std::string Utf8(const wchar_t* text) {
    // The buffer starts zeroed and its last byte is held back from the conversion, so the result
    // stays terminated even when the text does not fit.
    char out[512] = {};
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out - 1, nullptr, nullptr);
    return out;
}

// Answers the adapter's message boxes: prints their text and presses OK.
void WatchMessageBoxes() {
    // A message box blocks the thread that opened it, so the answers have to come from another
    // one. The thread is detached and loops until the process ends.
    std::thread([] {
        for (;;) {
            ::Sleep(20);
            HWND box = nullptr;
            // Passing the previous box continues the search behind it among the top-level windows;
            // null starts from the first. The class name is the system's dialog class.
            while ((box = ::FindWindowExW(nullptr, box, L"#32770", nullptr)) != nullptr) {
                DWORD pid = 0;
                ::GetWindowThreadProcessId(box, &pid);
                // Dialogs of other programs share that class and must not be answered.
                if (pid != ::GetCurrentProcessId() || !::IsWindowVisible(box)) continue;
                std::wstring longest;
                for (HWND c = ::GetWindow(box, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
                    wchar_t cls[32] = {}, text[256] = {};
                    ::GetClassNameW(c, cls, 32);
                    ::GetWindowTextW(c, text, 256);
                    // A box can hold several Static controls, such as one for an icon, so the
                    // longest text is taken as the message.
                    if (lstrcmpiW(cls, L"Static") == 0 && wcslen(text) > longest.size()) longest = text;
                }
                // Printed before OK is posted, because the blocked thread could otherwise resume
                // and print its next line first.
                Print("box", Utf8(longest.c_str()));
                ::PostMessageW(box, WM_COMMAND, IDOK, 0);
                ::Sleep(200);
            }
        }
    }).detach();
}

// Init and the frame buffer must use the same size: RenderItemsApp gets only a pointer and takes
// width and height from the slot.
constexpr int kWidth = 1920, kHeight = 1080;

// A grey frame; the recording kit marks byte 3 with 0x5A when it rendered.
struct Frame {
    std::vector<unsigned char> pixels = std::vector<unsigned char>(size_t(kWidth) * kHeight * 4, 100);
    void Render() {
        // Resetting the byte keeps a mark left by an earlier render from being reported again.
        // Landmark drawing leaves fourth bytes alone, so it cannot disturb the test.
        pixels[3] = 100;
        QelmoralibClass::Qelmoralib_RenderItemsApp(pixels.data());
        Print("frame", pixels[3] == 0x5A ? "rendered" : "untouched");
    }
    bool Yellow(int x, int y) const {
        const unsigned char* p = &pixels[(size_t(y) * kWidth + x) * 4];
        // The fourth byte must still hold its grey value, which also shows that drawing the mark
        // did not touch it.
        return p[0] == 0 && p[1] == 255 && p[2] == 255 && p[3] == 100;
    }
    int YellowCount() const {
        int n = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) n += Yellow(x, y);
        }
        return n;
    }
};

using Scenario = std::function<void()>;

const std::map<std::string, Scenario>& Scenarios() {
    static const std::map<std::string, Scenario> scenarios = {
        {"init", [] {
             QelmoralibClass a;
             a.Qelmoralib_Init(kWidth, kHeight);
             Mark("done");
         }},
        {"render_cases", [] {
             QelmoralibClass a;
             Frame f;
             a.Qelmoralib_Init(kWidth, kHeight);
             Mark("before enabling");
             // The slot is not enabled yet, so the call returns before it reaches the kit.
             f.Render();
             Mark("both");
             a.Qelmoralib_SetQelmoraShader(true);
             f.Render();
             Mark("prop only");
             // Leaves two items to render, the prop and its companion.
             a.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(0, false);
             f.Render();
             Mark("beauty only");
             // Props go off before beauty comes back, leaving the beauty item alone. Switching
             // beauty on also sets face shape 0.
             a.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(1, false);
             a.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(0, true);
             f.Render();
             Mark("neither");
             // With no items the kit's render call is skipped and byte 3 stays 100, but the slot's
             // frame counter still advances.
             a.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(0, false);
             f.Render();
             Mark("both again");
             a.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(0, true);
             a.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(1, true);
             // Only stored in the slot here; the kit receives it at the next render.
             a.Qelmoralib_FaceCount(6);
             f.Render();
             Mark("disabled");
             a.Qelmoralib_SetQelmoraShader(false);
             f.Render();
         }},
        {"beauty_setters", [] {
             QelmoralibClass a;
             a.Qelmoralib_Init(kWidth, kHeight);
             // -1 and 9 lie just outside the nine parameters: they set the face shape but send no
             // parameter. The values run from -0.5 to 8.5, so each call can be told apart.
             for (int which = -1; which <= 9; ++which) {
                 Mark("which " + std::to_string(which));
                 a.Qelmoralib_SetQelmoraShaderBeauty(which, 0.5f + which);
             }
             Mark("beauty on");
             a.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(0, true);
             Mark("beauty off");
             a.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(0, false);
             Mark("set while off");
             // With beauty off the face shape is left alone, yet index 7, skin_detect, is still
             // sent to the beauty item.
             a.Qelmoralib_SetQelmoraShaderBeauty(7, 1.0f);
             Mark("other switch");
             // Switch 3 matches no case and changes nothing.
             a.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(3, true);
             Mark("done");
         }},
        {"props", [] {
             QelmoralibClass a;
             Frame f;
             a.Qelmoralib_Init(kWidth, kHeight);
             a.Qelmoralib_SetQelmoraShader(true);
             Mark("shades");
             a.Qelmoralib_SetQelmoraShaderEff(L"shades.enqel");
             f.Render();
             Mark("qelmora again");
             // Init already loaded this name, so the cached item is used and no file is read.
             a.Qelmoralib_SetQelmoraShaderEff(L"qelmora.enqel");
             f.Render();
             Mark("shades again");
             a.Qelmoralib_SetQelmoraShaderEff(L"shades.enqel");
             f.Render();
             Mark("while off");
             a.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(1, false);
             // With props hidden, SelectProp returns before it looks for the file. No failure is
             // printed and the next frame still uses shades.enqel.
             a.Qelmoralib_SetQelmoraShaderEff(L"nothere.enqel");
             a.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(1, true);
             f.Render();
             Mark("relative path");
             // A name with a separator bypasses the prop folder and is resolved against the
             // working folder. The whole string is the cache key.
             a.Qelmoralib_SetQelmoraShaderEff(L"../media/packs/QelShaderEff/third.enqel");
             f.Render();
             Mark("path with backslashes");
             a.Qelmoralib_SetQelmoraShaderEff(L"..\\other\\fourth.enqel");
             f.Render();
         }},
        {"prop_fails", [] {
             QelmoralibClass a;
             Frame f;
             a.Qelmoralib_Init(kWidth, kHeight);
             a.Qelmoralib_SetQelmoraShader(true);
             Mark("select");
             // When loading gives no item, the failure is printed and qelmora.enqel from Init
             // remains the current prop for the next frame.
             a.Qelmoralib_SetQelmoraShaderEff(L"bad.enqel");
             f.Render();
             Mark("still running");
         }},
        {"prop_refused", [] {
             QelmoralibClass a;
             Frame f;
             a.Qelmoralib_Init(kWidth, kHeight);
             a.Qelmoralib_SetQelmoraShader(true);
             Mark("select");
             // An unreadable file and an item of 0 from the kit end in the same branch, so a
             // refusal also keeps the earlier prop.
             a.Qelmoralib_SetQelmoraShaderEff(L"shades.enqel");
             f.Render();
         }},
        {"failed_init", [] {
             // The watcher has to run before Init, whose message box would otherwise block this
             // thread for good.
             WatchMessageBoxes();
             QelmoralibClass a;
             Frame f;
             a.Qelmoralib_Init(kWidth, kHeight);
             Mark("after init");
             a.Qelmoralib_SetQelmoraShader(true);
             // After a failed Init the object still counts as initialised, so this changes the
             // stored face shape and then stops short of the kit.
             a.Qelmoralib_SetQelmoraShaderBeauty(4, 3.0f);
             a.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(0, true);
             a.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(2, true);
             a.Qelmoralib_FaceCount(2);
             // Rendering stops at the attachedToKit check, so the landmark switch set above has no
             // effect.
             f.Render();
             a.Qelmoralib_ReleaseShader();
             // Without a kit the item is 0 even if the file can be read, so the failure line is
             // printed.
             a.Qelmoralib_SetQelmoraShaderEff(L"shades.enqel");
             Mark("done");
         }},
        {"fifth_object", [] {
             // The first three objects only move the counter on; the slot that d fills belongs to
             // the counter's value, not to d.
             QelmoralibClass a, b, c, d;
             Frame f;
             d.Qelmoralib_Init(kWidth, kHeight);
             d.Qelmoralib_SetQelmoraShader(true);
             Mark("four objects");
             f.Render();
             // Building e moves the counter for d as well. Once it is out of range, Init returns
             // without setting e's flag and the calls below find no slot.
             QelmoralibClass e;
             Mark("five objects");
             e.Qelmoralib_Init(kWidth, kHeight);
             d.Qelmoralib_SetQelmoraShader(true);
             e.Qelmoralib_SetQelmoraShader(true);
             e.Qelmoralib_SetQelmoraShaderBeauty(4, 1.0f);
             e.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(0, true);
             e.Qelmoralib_SetQelmoraShaderEff(L"shades.enqel");
             e.Qelmoralib_FaceCount(3);
             e.Qelmoralib_ReleaseShader();
             f.Render();
             Mark("done");
         }},
        {"slot_moves", [] {
             QelmoralibClass a;
             Frame f;
             a.Qelmoralib_Init(kWidth, kHeight);
             a.Qelmoralib_SetQelmoraShader(true);
             Mark("slot 0");
             f.Render();
             // Nothing has filled the slot the counter now points to, so rendering and enabling
             // through a do nothing until b is initialised.
             QelmoralibClass b;
             Mark("second object");
             f.Render();
             a.Qelmoralib_SetQelmoraShader(true);
             f.Render();
             Mark("second init");
             // The kit is already set up, so this Init resets its device state instead. No
             // companion item is made for this slot, and kitReady becomes false.
             b.Qelmoralib_Init(kWidth, kHeight);
             Mark("a on slot 1");
             // Although called on a, this enables the slot that b filled.
             a.Qelmoralib_SetQelmoraShader(true);
             f.Render();
             QelmoralibClass c;
             Mark("third init");
             // kitReady is false after the second Init, so this one goes through the full set-up
             // again.
             c.Qelmoralib_Init(kWidth, kHeight);
             Mark("done");
         }},
        {"copy_flag", [] {
             QelmoralibClass a, b;
             a.Qelmoralib_Init(kWidth, kHeight);
             Mark("not initialised");
             // The current slot is filled, but b's own flag is false, so the call is ignored.
             b.Qelmoralib_SetQelmoraShaderBeauty(4, 1.0f);
             Mark("copied");
             // Only the flag is copied, which is enough: b now reaches the same slot and its 2.0
             // goes to blur_level.
             b = a;
             b.Qelmoralib_SetQelmoraShaderBeauty(4, 2.0f);
             Mark("done");
         }},
        {"release", [] {
             QelmoralibClass a;
             Frame f;
             a.Qelmoralib_Init(kWidth, kHeight);
             a.Qelmoralib_SetQelmoraShader(true);
             Mark("release");
             a.Qelmoralib_ReleaseShader();
             Mark("render");
             // The slot stays attached after the release, so the frame still goes to the kit, with
             // 0 for all three items.
             f.Render();
             Mark("select again");
             // The cache was emptied, so the file is read again. The beauty item stays 0, as only
             // Init creates it.
             a.Qelmoralib_SetQelmoraShaderEff(L"qelmora.enqel");
             f.Render();
         }},
        {"landmarks", [] {
             QelmoralibClass a;
             Frame f;
             a.Qelmoralib_Init(kWidth, kHeight);
             a.Qelmoralib_SetQelmoraShader(true);
             // Neither item: nothing is rendered, the marks are still drawn.
             a.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(0, false);
             a.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(1, false);
             a.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(2, true);
             f.Render();
             // A whole mark adds 9 pixels, one centred on the corner (0, 0) only 4; pixels shared
             // by overlapping marks count once.
             Print("yellow", std::to_string(f.YellowCount()));
             // A mark centred on (960, 540) covers 959 to 961 by 539 to 541: the first two probes
             // are its opposite corners and the last lies just outside. The other probes test
             // edges and corners of the frame in the same way.
             const int probes[][2] = {{959, 539}, {961, 541}, {0, 0}, {1, 1}, {1919, 1079}, {1918, 1078},
                                      {0, 599}, {1919, 301}, {699, 0}, {801, 1078}, {0, 499}, {1919, 501},
                                      {99, 199}, {101, 201}, {102, 202}, {962, 542}};
             for (const auto& p : probes) {
                 Print("pixel", std::to_string(p[0]) + "," + std::to_string(p[1]) + (f.Yellow(p[0], p[1]) ? " yellow" : " grey"));
             }
         }},
        {"enqel_media", [] {
             QelmoralibClass a;
             a.Qelmoralib_EnqelMedia(L"source.bin", L"made.enqel");
             a.Qelmoralib_EnqelMedia(L"empty.bin", L"from_empty.enqel");
             a.Qelmoralib_EnqelMedia(L"missing.bin", L"from_missing.enqel");
             Mark("done");
         }},
        {"real_kit", [] {
             // The context must be current on this thread before Init makes the kit's items.
             QelmoralibClass::Qelmoralib_SetupSys();
             PIXELFORMATDESCRIPTOR pfd{};
             HDC dc = wglGetCurrentDC();
             const bool current = wglGetCurrentContext() != nullptr && dc != nullptr;
             // The descriptor starts zeroed, so without a context the format line shows zeros.
             if (current) ::DescribePixelFormat(dc, ::GetPixelFormat(dc), sizeof pfd, &pfd);
             Print("context", current ? "current" : "none");
             Print("format", std::to_string(pfd.cColorBits) + " " + std::to_string(pfd.cAlphaBits) + " " +
                                 std::to_string(pfd.cDepthBits) + " " + std::to_string(pfd.cStencilBits) + " " +
                                 std::to_string((pfd.dwFlags & (PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL |
                                                                 PFD_DOUBLEBUFFER)) != 0) +
                                 " " + std::to_string(pfd.iPixelType == PFD_TYPE_RGBA));
             // glGetString has nothing to return without a current context, hence the empty text.
             Print("renderer", current ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : "");
             QelmoralibClass a;
             a.Qelmoralib_Init(kWidth, kHeight);
             a.Qelmoralib_SetQelmoraShader(true);
             using namespace facetest;
             const Picture portrait = LoadPhoto("Tom_Cruise_avp_2014_4.jpg");
             // The beautified portrait with its marks and the crown, beside the original.
             Picture frame = GreyFrame();
             DrawPhoto(portrait, FitHeight(portrait, frame), frame);
             a.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(0, true);
             const float values[] = {0.5f, 0.3f, 0.3f, 0.5f, 6.0f, 0.8f, 0.6f};
             // Indexes 0 to 6 are set, so blur_level gets 6.0 and skin_detect keeps the 1 given at
             // creation. Each call also replaces face shape 0, set by the switch above, with 4.
             for (int which = 0; which < 7; ++which) a.Qelmoralib_SetQelmoraShaderBeauty(which, values[which]);
             a.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(2, true);
             Picture after = frame;
             for (int i = 0; i < 30; ++i) {
                 // Rendering works in place, so each pass starts from a clean copy; otherwise
                 // effects and marks would pile up. The last pass is kept.
                 after = frame;
                 QelmoralibClass::Qelmoralib_RenderItemsApp(after.pixels.data());
             }
             // Centres a strip 780 pixels wide: in a frame 1,920 wide it starts at column 570.
             const int left = (frame.width - 780) / 2;
             if (SaveScreenshot(SideBySide({Crop(frame, left, 0, 780, frame.height), Crop(after, left, 0, 780, frame.height)}),
                                "facekit_beauty.png")) {
                 Print("screenshot", "facekit_beauty.png");
             }
             // The face moving out over the frame's left edge: its marks are cut there.
             a.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(1, false);
             // Steps of at most 20 pixels while the leftmost mark is far from the
             // edge, slowing to 3 as it comes near, so that some mark comes
             // within a pixel of the edge.
             const auto yellow = [](const unsigned char* p) { return p[0] == 0 && p[1] == 255 && p[2] == 255; };
             int edge = 0;
             Picture work = GreyFrame();
             float step = 20;
             // Ends as soon as a mark touches column 0, or when the face centre reaches 150
             // without one.
             for (float x = 960; x > 150 && edge == 0; x -= step) {
                 ClearGrey(work);
                 Placement at = FitHeight(portrait, work);
                 at.centreX = x;
                 DrawPhoto(portrait, at, work);
                 QelmoralibClass::Qelmoralib_RenderItemsApp(work.pixels.data());
                 int leftmost = work.width;
                 for (int y = 0; y < work.height; ++y) {
                     // The bound shrinks with each find, so later rows are searched only left of
                     // the best column. The frame width as result means no mark was seen.
                     for (int col = 0; col < leftmost; ++col) {
                         if (yellow(work.At(col, y))) leftmost = col;
                     }
                 }
                 edge = 0;
                 for (int y = 0; y < work.height; ++y) edge += yellow(work.At(0, y));
                 // Leftmost column 30 gives a step of 14; from 42 on it is 20, and up to 8 it is
                 // 3. Without marks the small step is used too.
                 step = leftmost == work.width ? 3.0f : std::clamp((leftmost - 2) / 2.0f, 3.0f, 20.0f);
             }
             Print("edge_marks", std::to_string(edge));
         }},
    };
    return scenarios;
}

}  // namespace

// Returns 2 for an unknown name. 0 only means that the scenario ran to its end, not that its
// output was as expected.
int RunScenario(const std::string& name) {
    auto it = Scenarios().find(name);
    if (it == Scenarios().end()) {
        Print("error", "no scenario " + name);
        return 2;
    }
    it->second();
    return 0;
}
