// Frame callbacks may call the player's members other than stop_editor and the
// destructor: during the preview frame of start_editor, on the output's
// threads while the player plays, and while another thread stops it.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

#include "framedeck/DEruzir.h"
#include "player_fixture.h"

using vezevaruri::DEruzir;

namespace playertest {
namespace {

// Runs `body` on a thread of its own. A call that does not come back in time is
// a deadlock, which no later test could survive: the program ends there.
void MustReturnWithin(double seconds, const char* what, const std::function<void()>& body) {
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread worker([&] {
        body();
        SetEvent(done);
    });
    if (WaitForSingleObject(done, DWORD(seconds * 1000)) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "FAILED: %s did not return within %.0f s: a deadlock\n", what, seconds);
        std::fflush(nullptr);
        ExitProcess(1);
    }
    worker.join();
    CloseHandle(done);
}

// A frame callback that calls back into its player.
struct Reentrant {
    DEruzir* player = nullptr;
    std::atomic<int> video{0};
    std::atomic<int> audio{0};
    int pauseAt = -1;  // video frame on which the callback pauses the player

    static int OnFrame(int, FRAME_TYPE type, BYTE*, long, void* user) {
        Reentrant* self = static_cast<Reentrant*>(user);
        DEruzir& p = *self->player;
        const int n = type == FRAME_TYPE_VIDEO ? ++self->video : ++self->audio;
        p.set_volume(p.get_volume() > 50 ? 40 : 90);
        if (type == FRAME_TYPE_VIDEO) {
            if (n % 4 == 0) p.seek_frame(n % 20, FRAME_TYPE_VIDEO);
            if (n == self->pauseAt) p.pause_editor();
        }
        return 0;
    }
    static char* OnNext(int, long&, long&, FRAME_TYPE&, void*) {
        static char loop[] = "loop";
        return loop;
    }
};

TEST(Reentry, PreviewFrameCallbackMayCallThePlayer) {
    DEruzir player;
    Reentrant callback;
    callback.player = &player;
    player.register_callback(&Reentrant::OnNext, nullptr, &Reentrant::OnFrame, &callback);
    MustReturnWithin(60, "start_editor with its preview frame", [&] {
        EXPECT_EQ(player.start_editor(3, Media::kAvClip, true, nullptr, nullptr, -1, -1, -1, FRAME_TYPE_VIDEO, 0,
                                      0, VIDEO_FMT_YUYV422, false), 0);
    });
    EXPECT_GE(callback.video, 1);  // the preview frame at least
    MustReturnWithin(60, "stop_editor", [&] { EXPECT_EQ(player.stop_editor(), 0); });
}

TEST(Reentry, CallbacksCallingThePlayerLetAnotherThreadStopIt) {
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        DEruzir player;
        Reentrant callback;
        callback.player = &player;
        callback.pauseAt = round % 2 ? 9 : -1;
        player.register_callback(&Reentrant::OnNext, nullptr, &Reentrant::OnFrame, &callback);
        ASSERT_EQ(player.start_editor(3, Media::kAvClip, true, nullptr, nullptr,
                                      DEruzir::get_default_audio_output_device(), -1, -1, FRAME_TYPE_VIDEO, 0, 0,
                                      VIDEO_FMT_YUYV422, false), 0);
        // Frames flow while the callbacks seek, pause and change the volume.
        EXPECT_TRUE(WaitFor([&] { return callback.video >= 8; }));
        SleepMs(20 * round);
        MustReturnWithin(60, "stop_editor on another thread", [&] { EXPECT_EQ(player.stop_editor(), 0); });
    }
}

}  // namespace
}  // namespace playertest
