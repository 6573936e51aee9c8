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
        TerminateProcess(GetCurrentProcess(), 1);  // no library may run its detach code now
    }
    worker.join();
    CloseHandle(done);
}

// A frame callback that calls back into its player.
struct Reentrant {
    DEruzir* player = nullptr;
    std::atomic<int> video{0};
    std::atomic<int> audio{0};
    std::atomic<bool> seekNow{false};   // the next video frame's callback seeks
    std::atomic<bool> pauseNow{false};  // the next one pauses
    std::atomic<bool> holdNext{false};  // the next one stays a while before it calls the player
    std::atomic<bool> held{false};

    static int OnFrame(int, FRAME_TYPE type, BYTE*, long, void* user) {
        Reentrant* self = static_cast<Reentrant*>(user);
        DEruzir& p = *self->player;
        if (type == FRAME_TYPE_VIDEO) {
            ++self->video;
            if (self->holdNext.exchange(false)) {
                self->held = true;
                SleepMs(200);  // the test stops the player meanwhile
            }
        } else {
            ++self->audio;
        }
        p.set_volume(p.get_volume() > 50 ? 40 : 90);
        if (type == FRAME_TYPE_VIDEO && self->seekNow.exchange(false)) p.seek_frame(5, FRAME_TYPE_VIDEO);
        if (type == FRAME_TYPE_VIDEO && self->pauseNow.exchange(false)) p.pause_editor();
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
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        DEruzir player;
        Reentrant callback;
        callback.player = &player;
        player.register_callback(&Reentrant::OnNext, nullptr, &Reentrant::OnFrame, &callback);
        // A resume request first: the start shows no preview frame, every
        // callback here runs on the output's threads.
        EXPECT_EQ(player.resume_editor(), -1);
        MustReturnWithin(60, "start_editor", [&] {
            EXPECT_EQ(player.start_editor(3, Media::kAvClip, true, nullptr, nullptr,
                                          DEruzir::get_default_audio_output_device(), -1, -1, FRAME_TYPE_VIDEO, 0,
                                          0, VIDEO_FMT_YUYV422, false), 0);
        });
        // By now the decoder waits for room in the output's full queue: a seek
        // from the callback must not wait for the decoder that waits for it.
        ASSERT_TRUE(WaitFor([&] { return callback.video >= 30; }));
        callback.seekNow = true;
        const int seen = callback.video;
        EXPECT_TRUE(WaitFor([&] { return callback.video >= seen + 10; }, 20)) << "no frame after the seek";
        if (round % 2) {
            // Paused by its own callback, then stopped.
            callback.pauseNow = true;
            EXPECT_TRUE(WaitFor([&] { return !callback.pauseNow; }));
        } else {
            // Stopped while a callback is under way that then calls the player.
            callback.holdNext = true;
            EXPECT_TRUE(WaitFor([&] { return callback.held.load(); }));
        }
        MustReturnWithin(60, "stop_editor on another thread", [&] { EXPECT_EQ(player.stop_editor(), 0); });
    }
}

}  // namespace
}  // namespace playertest
