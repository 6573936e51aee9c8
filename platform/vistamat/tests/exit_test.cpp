// ExitSystem stops the engine's threads and forgets its windows and callbacks;
// every call after it is harmless. Runs in its own process, since the engine
// cannot be started again.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <vector>

#include "engine_harness.h"

namespace vistamat_test {
namespace {

int ThreadsOfThisProcess() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL ok = Thread32First(snapshot, &entry); ok; ok = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    CloseHandle(snapshot);
    return count;
}

int g_hookCalls = 0;
void Hook(unsigned char*) { ++g_hookCalls; }

// The host's recorder callback ending the engine in the middle of a frame: the
// frame completes, then the engine stops.
int g_endingFrames = 0;
void EndFromCallback(unsigned char* frame) {
    ++g_endingFrames;
    grabvideo();  // a nested grab does nothing
    EXPECT_NE(frame, nullptr);
    ExitSystem();
    EXPECT_NE(frame[0], 0) << "the frame stays readable until the callback returns";
}

TEST(ExitSystem, StopsTheEngineAndLaterCallsAreHarmless) {
    // Without any picture the automatic key reports its defaults.
    bool blue = false;
    int high = 1, low = 1, rangeMax = 0, rangeMin = 0;
    autotestkey(&blue, &high, &low, &rangeMax, &rangeMin);
    EXPECT_TRUE(blue);
    EXPECT_EQ(high, 0);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(rangeMax, 300);
    EXPECT_EQ(rangeMin, -300);
    autotestkey(nullptr, nullptr, nullptr, nullptr, nullptr);

    const int before = ThreadsOfThisProcess();
    LoadFinished();
    const int running = ThreadsOfThisProcess();
    const auto frame = SolidYuyv(1920, 1080, 90, 90, 90);
    copypeompgbuf(1920, 1080, frame.data());
    RunframeCallBack(Hook);
    const int saved = SavedFrames();
    GrabCanvas();
    EXPECT_EQ(SavedFrames(), saved + 1);
    EXPECT_EQ(g_hookCalls, 1);

    savedata(EndFromCallback);
    grabvideo();
    EXPECT_EQ(g_endingFrames, 1);
    EXPECT_EQ(ThreadsOfThisProcess(), before) << "worker threads were " << running - before;
    grabvideo();
    EXPECT_EQ(g_endingFrames, 1);
    EXPECT_EQ(g_hookCalls, 1);  // the same frame again: the hook saw it already

    // Every export once more, with ordinary arguments.
    const std::vector<uint8_t> bgra(64 * 64 * 4, 200);
    copypeompgbuf(1920, 1080, frame.data());
    copycap2buf(64, 64, bgra.data(), 1);
    copympegbuf(1920, 1080, frame.data());
    copyfrantmpg(1920, 1080, frame.data());
    cleanfrantbuf();
    cleanfranttgb();
    selectpicc(1);
    copypic(1, 64, 64, 0, 0, bgra.data());
    picdispoff(1);
    picresize(2);
    picdragmovxy(5, 5);
    mousemovxy(5, 5);
    deletepic();
    clearselectpicc();
    setcap2tran90(1);
    setcap2dist(1);
    setdispcap1(0);
    sethorizonpic(0);
    SetCZCopy(3, 64, 64, 10, bgra.data());
    SetCZState(3, true);
    SetCZDisp(3, 1, 1, 0, true);
    SetKeyPara(1, 2, 3, 4, 5, 6, 7);
    KeyBlueGreen(1);
    setkeystate(1);
    setkeycolor(1);
    autotestkey(&blue, &high, &low, &rangeMax, &rangeMin);
    SetColorFrantR(1, 2);
    SetColorFrantG(1, 2);
    SetColorFrantB(1, 2);
    SetColorFrantY(1, 2);
    setbeauty(1);
    camresize(2, 2);
    cammove(1, 1);
    setrolexy(1, 1);
    setrolesize(2);
    double v[7] = {};
    getresizepara(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
    touchmove(1, 1);
    touchresize(0.1f);
    resetall();
    Setdisp(GetDesktopWindow(), 0, 0, 1080, 1920);
    SetdispResize(0, 0, 10, 10);
    SetdispFull(GetDesktopWindow());
    RunframeCallBack(Hook);
    RunVolCallBack(nullptr, nullptr);
    savedata(nullptr);
    OpenIconFile("missing.tga", true);
    LoadFinished();
    losdini();
    grabvideo();
    EXPECT_NE(getlobgr(), nullptr);
    ExitSystem();
    EXPECT_EQ(ThreadsOfThisProcess(), before);
    EXPECT_EQ(SavedFrames(), saved + 1);
    EXPECT_EQ(g_endingFrames, 1);
    EXPECT_EQ(g_hookCalls, 1);  // the same frame again: the hook saw it already
}

}  // namespace
}  // namespace vistamat_test
