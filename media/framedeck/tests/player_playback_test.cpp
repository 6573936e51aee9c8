// Delivering, pacing, pausing, seeking, looping and stopping.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "framedeck/DEruzir.h"
#include "player_fixture.h"

using vezevaruri::DEruzir;

namespace playertest {
namespace {

// With play false there is no playback output, and the test fetches the frames itself with
// get_frame_data. With play true they go to the registered callback.
int Start(DEruzir& player, const char* path, bool play, int w = 0, int h = 0, VIDEO_FMT format = VIDEO_FMT_YUYV422,
          long startFrame = -1, long endFrame = -1) {
    return player.start_editor(9, path, play, nullptr, nullptr, -1, startFrame, endFrame, FRAME_TYPE_VIDEO, w, h,
                               format, false);
}

// Pulls the next video frame into the buffer; false at the end.
bool Pull(DEruzir& player, std::vector<BYTE>& buffer, long* length = nullptr) {
    // The length goes in as the room in the buffer and comes back as the size of the picture. An
    // answer of 0 means a frame was written, a negative one means the end, and a positive one
    // means nothing yet, so the loop asks again.
    long got = long(buffer.size());
    for (;;) {
        const int rc = player.get_frame_data(FRAME_TYPE_VIDEO, buffer.data(), got);
        if (rc < 0) return false;
        if (rc == 0) break;
    }
    if (length) *length = got;
    return true;
}

// The index of the next pulled YUV frame; -1 at the end.
int PullIndex(DEruzir& player, std::vector<BYTE>& buffer) {
    // The first byte is a luma value in YUYV and in planar YUV alike, so this works for both but
    // not for the BGR formats.
    return Pull(player, buffer) ? FrameIndexOfLuma(buffer[0]) : -1;
}

// Each case pulls the clip to its end with a fresh player. A planar 160 by 120 picture has 19200
// luma bytes and two chroma planes of 4800, together 28800, which is width * height * 3 / 2.
TEST(Pull, DeliversEveryFrameConvertedToTheAskedSizeAndFormat) {
    struct Case {
        VIDEO_FMT format;
        int width, height;
        long bytes;
    } cases[] = {
        {VIDEO_FMT_YUYV422, 0, 0, 320L * 240 * 2},  // the source's own size
        {VIDEO_FMT_YUYV422, 1080, 1920, 1080L * 1920 * 2},
        {VIDEO_FMT_BGR24, 48, 72, 48L * 72 * 3},
        {VIDEO_FMT_BGR24, 1280, 720, 1280L * 720 * 3},
        {VIDEO_FMT_YUV420P, 160, 120, 160L * 120 * 3 / 2},  // planes one after another
        {VIDEO_FMT_BGRA, 100, 50, 100L * 50 * 4},
    };
    for (const Case& c : cases) {
        DEruzir player;
        ASSERT_EQ(Start(player, Media::kClip, false, c.width, c.height, c.format), 0);
        // The 64 spare bytes make the buffer larger than the picture, so the length check shows
        // the real picture size and not just the room that was offered.
        std::vector<BYTE> buffer(size_t(c.bytes) + 64);
        long length = 0;
        std::vector<int> frames;
        while (Pull(player, buffer, &length)) {
            EXPECT_EQ(length, c.bytes);
            frames.push_back(FrameIndexOfLuma(buffer[0]));
            if (c.format == VIDEO_FMT_BGR24) {  // grey pictures: B = G = R
                EXPECT_EQ(buffer[0], buffer[1]);
            }
        }
        EXPECT_EQ(frames.size(), 25u) << c.format;
        if (c.format == VIDEO_FMT_YUYV422 || c.format == VIDEO_FMT_YUV420P) {
            for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i], int(i));
        }
        // The position starts at -1 and goes up by one for each frame, so 25 frames end at 24, the
        // index of the last one.
        EXPECT_EQ(player.get_frame_position(FRAME_TYPE_VIDEO), 24);  // counted on from -1
        player.stop_editor();
    }
}

TEST(Pull, AnyKindReportsTheKindAndTheEnd) {
    DEruzir player;
    ASSERT_EQ(Start(player, Media::kAvClip, false), 0);
    std::vector<BYTE> buffer(400000);
    int video = 0, audio = 0;
    // The bound keeps a source that never reports its end from hanging the test; the counts after
    // the loop would then show the failure.
    for (int guard = 0; guard < 10000; ++guard) {
        // The call overwrites the length with the size of the block it delivered, so the full room
        // must be set again before each call. Otherwise a small audio block would leave too little
        // for the next picture.
        long length = long(buffer.size());
        const FRAME_TYPE kind = player.get_frame_data(buffer.data(), length);
        if (kind == FRAME_TYPE_END) break;
        if (kind == FRAME_TYPE_VIDEO) {
            EXPECT_EQ(length, 320L * 240 * 2);
            ++video;
        }
        if (kind == FRAME_TYPE_AUDIO) {
            EXPECT_GT(length, 0);
            EXPECT_LE(length, 176400);
            ++audio;
        }
    }
    EXPECT_EQ(video, 50);
    EXPECT_GT(audio, 10);
    player.stop_editor();
}

TEST(Play, DeliversEveryFrameInOrderThenEndsThePlaylist) {
    DEruzir player;
    Recorder recorder;
    recorder.Register(player);
    ASSERT_EQ(Start(player, Media::kClip, true), 0);
    // The wait also joins the player's threads, so nothing can add to the recorder while its lists
    // are compared.
    ASSERT_TRUE(WaitForPlaylistEnd(player, recorder));  // the end of the playlist stopped it
    const std::vector<int> frames = recorder.Frames();
    ASSERT_EQ(frames.size(), 26u);  // the preview frame, then the clip
    // Entry 0 is the preview, so entry 1 must be frame 0 and entry 25 must be frame 24.
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i], int(i) - 1);
    // The preview frame comes on the caller's thread, the others on the output's.
    EXPECT_EQ(recorder.Threads()[0], GetCurrentThreadId());
    EXPECT_NE(recorder.Threads()[1], GetCurrentThreadId());
    // The recorder's answer is empty here, which ends the playlist, so the callback is asked just
    // once.
    EXPECT_EQ(recorder.next_calls, 1);
}

TEST(Play, EndFrameEndsTheSourceEarly) {
    DEruzir player;
    Recorder recorder;
    recorder.Register(player);
    ASSERT_EQ(Start(player, Media::kLongClip, true, 0, 0, VIDEO_FMT_YUYV422, -1, 10), 0);
    ASSERT_TRUE(WaitForPlaylistEnd(player, recorder));
    const std::vector<int> frames = recorder.Frames();
    EXPECT_EQ(frames.back(), 10);
    // The end frame itself is still shown: 0 to 10 are 11 frames, and the preview makes 12.
    EXPECT_EQ(frames.size(), 12u);  // preview, frames 0 to 10
}

TEST(Play, LoopsThroughThePlaylistCallbackAndStopsAtOnce) {
    DEruzir player;
    Recorder recorder;
    recorder.answer = "loop";
    recorder.Register(player);
    ASSERT_EQ(Start(player, Media::kClip, true), 0);
    // The preview and two passes of 25 frames make 51, so more than 55 pictures guarantee that
    // both passes compared below are complete and a third has begun.
    ASSERT_TRUE(WaitFor([&] { return recorder.next_calls >= 2 && recorder.video > 55; }));
    EXPECT_EQ(player.stop_editor(), 0);
    // The flag is set only after stop_editor has returned. A callback that arrives during the
    // sleep is counted in after_close and fails the test.
    recorder.closed = true;
    SleepMs(300);
    EXPECT_EQ(recorder.after_close, 0);
    const std::vector<int> frames = recorder.Frames();
    // Each pass plays the clip from frame 0 again, without a preview frame.
    EXPECT_EQ(std::vector<int>(frames.begin() + 1, frames.begin() + 51),
              [] {
                  std::vector<int> v;
                  for (int r = 0; r < 2; ++r)
                      for (int i = 0; i < 25; ++i) v.push_back(i);
                  return v;
              }());
}

TEST(Play, NextPathChainsAnotherSource) {
    DEruzir player;
    Recorder recorder;
    recorder.answer = Media::kLongClip;
    recorder.Register(player);
    ASSERT_EQ(Start(player, Media::kClip, true), 0);
    ASSERT_TRUE(WaitFor([&] { return recorder.video > 60; }));
    const std::vector<int> frames = recorder.Frames();
    // Entry 0 is the preview and entries 1 to 25 are the first clip, so entry 26 is the first
    // picture of the chained source.
    EXPECT_EQ(frames[26], 0);
    // The luma index repeats every 32 frames, so it is compared modulo 32. Entry 56 exists because
    // the wait asked for more than 60 pictures.
    EXPECT_EQ(frames[26 + 30], 30 % 32);  // frames past 25 exist only in the long clip
    player.stop_editor();
}

TEST(Play, PauseAnswerKeepsAskingAndLoopWaitsForAPausedPlayer) {
    DEruzir player;
    Recorder recorder;
    recorder.answer = "pause";
    recorder.Register(player);
    ASSERT_EQ(Start(player, Media::kClip, true), 0);
    ASSERT_TRUE(WaitFor([&] { return recorder.next_calls >= 1; }));
    const int first = recorder.next_calls;
    SleepMs(800);
    // At one question every 40 ms, 800 ms allow about 20; asking for 5 leaves room for a slow
    // machine.
    EXPECT_GE(recorder.next_calls - first, 5);  // about every 40 ms
    EXPECT_EQ(recorder.video, 26);               // the source stays at its end

    // "loop" while paused restarts nothing until the player runs again (paused
    // first: the playlist thread asks every 40 ms).
    EXPECT_EQ(player.pause_editor(), 0);
    {
        // The playlist thread reads the answer in its callback while this thread changes it, so
        // the change needs the recorder's lock.
        std::lock_guard<std::mutex> guard(recorder.lock);
        recorder.answer = "loop";
    }
    SleepMs(500);
    EXPECT_EQ(recorder.video, 26);
    EXPECT_EQ(player.resume_editor(), 0);
    ASSERT_TRUE(WaitFor([&] { return recorder.video > 30; }));
    // The 26 pictures counted before fill entries 0 to 25, so entry 26 is the first after the
    // restart and must be frame 0.
    EXPECT_EQ(recorder.Frames()[26], 0);
    player.stop_editor();
}

TEST(Play, PauseHoldsTheFramesAndResumeGoesOn) {
    DEruzir player;
    Recorder recorder;
    recorder.Register(player);
    EXPECT_EQ(player.pause_editor(), -1);  // stopped: only remembered
    EXPECT_EQ(player.resume_editor(), -1);
    ASSERT_EQ(Start(player, Media::kLongClip, true), 0);
    ASSERT_TRUE(WaitFor([&] { return recorder.video >= 10; }));
    EXPECT_EQ(player.pause_editor(), 0);
    // A second pause changes nothing and therefore answers -1. Other tests use this answer to find
    // out whether a player is paused.
    EXPECT_EQ(player.pause_editor(), -1);
    SleepMs(200);  // frames already on their way may still come
    const int held = recorder.video;
    SleepMs(600);
    EXPECT_EQ(recorder.video, held);
    EXPECT_EQ(player.resume_editor(), 0);
    ASSERT_TRUE(WaitFor([&] { return recorder.video > held + 5; }));
    const std::vector<int> frames = recorder.Frames();
    // The check starts at 2 because entry 0 is the preview and entry 1 has no real predecessor.
    // After index 31 comes 0, and a frame lost or repeated across the pause would break the chain.
    for (size_t i = 2; i < frames.size(); ++i) EXPECT_EQ(frames[i], (frames[i - 1] + 1) % 32);
    player.stop_editor();
}

TEST(Play, StartAfterAPauseRequestStartsPaused) {
    DEruzir player;
    Recorder recorder;
    recorder.Register(player);
    // The request fails because the player is stopped, but it is remembered and decides how the
    // next start begins.
    EXPECT_EQ(player.pause_editor(), -1);
    ASSERT_EQ(Start(player, Media::kClip, true), 0);
    EXPECT_EQ(recorder.video, 1);  // the preview frame only
    SleepMs(400);
    EXPECT_EQ(recorder.video, 1);
    EXPECT_EQ(player.resume_editor(), 0);
    ASSERT_TRUE(WaitFor([&] { return recorder.video > 10; }));
    EXPECT_EQ(player.stop_editor(), 0);

    // After a resume request there is no preview frame.
    recorder.Clear();
    // The resume request replaces the remembered state in the same way, and the next start then
    // runs at once without a preview.
    EXPECT_EQ(player.resume_editor(), -1);
    ASSERT_EQ(Start(player, Media::kLongClip, true), 0);
    ASSERT_TRUE(WaitFor([&] { return recorder.video >= 1; }));
    EXPECT_NE(recorder.Threads()[0], GetCurrentThreadId());  // not a preview frame
    player.stop_editor();
}

TEST(Seek, WhilePausedShowsExactlyTheTargetFrame) {
    DEruzir player;
    Recorder recorder;
    recorder.Register(player);
    ASSERT_EQ(Start(player, Media::kLongClip, true), 0);
    ASSERT_TRUE(WaitFor([&] { return recorder.video >= 5; }));
    ASSERT_EQ(player.pause_editor(), 0);
    SleepMs(200);
    // Clearing comes after the sleep so that frames already under way when the pause came are not
    // taken for the result of the seek.
    recorder.Clear();
    EXPECT_EQ(player.seek_frame(20, FRAME_TYPE_VIDEO), 0);
    ASSERT_TRUE(WaitFor([&] { return recorder.video >= 1; }));
    SleepMs(500);
    // The list must hold this one frame: pictures decoded on the way to frame 20 must not be
    // shown, and none may follow while the player is paused.
    EXPECT_EQ(recorder.Frames(), std::vector<int>{20});
    // The position is already one past the picture on show, and after the resume frame 21 comes
    // next, so 20 is not repeated.
    EXPECT_EQ(player.get_frame_position(FRAME_TYPE_VIDEO), 21);
    EXPECT_EQ(player.pause_editor(), -1);  // paused again
    EXPECT_EQ(player.resume_editor(), 0);
    ASSERT_TRUE(WaitFor([&] { return recorder.video >= 3; }));
    EXPECT_EQ(recorder.Frames()[1], 21);
    player.stop_editor();
}

TEST(Seek, BeyondTheEndShowsTheLastFrame) {
    DEruzir player;
    Recorder recorder;
    recorder.Register(player);
    ASSERT_EQ(Start(player, Media::kClip, true), 0);
    ASSERT_EQ(player.pause_editor(), 0);
    SleepMs(200);
    recorder.Clear();
    // The clip has frames 0 to 24, so a target of 1000 is not refused but moved back to the last
    // one.
    EXPECT_EQ(player.seek_frame(1000, FRAME_TYPE_VIDEO), 0);
    ASSERT_TRUE(WaitFor([&] { return recorder.video >= 1; }));
    EXPECT_EQ(recorder.Frames().back(), 24);
    player.stop_editor();
}

TEST(Seek, ByTimeAndFromTheStartFrame) {
    DEruzir player;
    Recorder recorder;
    recorder.Register(player);
    EXPECT_EQ(Start(player, Media::kLongClip, true, 0, 0, VIDEO_FMT_YUYV422, 40, -1), -1);  // end before start
    // A start frame needs an explicit end frame, since the default of -1 counts as lying before
    // 40. Here 99 is the last frame of the clip.
    ASSERT_EQ(Start(player, Media::kLongClip, true, 0, 0, VIDEO_FMT_YUYV422, 40, 99), 0);
    ASSERT_TRUE(WaitFor([&] { return recorder.video >= 3; }));
    // Frame 40 carries the luma index 8, because the index wraps after 32.
    EXPECT_EQ(recorder.Frames()[1], 40 % 32);  // after the preview frame
    player.stop_editor();

    DEruzir pulling;
    EXPECT_EQ(pulling.seek_time(100, FRAME_TYPE_VIDEO), -1);  // stopped
    ASSERT_EQ(Start(pulling, Media::kLongClip, false), 0);
    // Seeking works on the playback output, so a player that was started only for pulling refuses
    // it even though its source is open.
    EXPECT_EQ(pulling.seek_frame(10, FRAME_TYPE_VIDEO), -1);  // no playback output
    pulling.stop_editor();

    DEruzir timed;  // no callbacks: frames are pulled
    ASSERT_EQ(Start(timed, Media::kLongClip, true), 0);
    ASSERT_EQ(timed.seek_time(2000, FRAME_TYPE_VIDEO), 0);
    std::vector<BYTE> buffer(320 * 240 * 2);
    // 2000 ms at 25 fps is frame 50, and 50 modulo 32 gives a luma index of 18.
    EXPECT_EQ(PullIndex(timed, buffer), 50 % 32);
    EXPECT_EQ(timed.seek_time(0, FRAME_TYPE_ANY), 0);
    timed.stop_editor();
}

TEST(Seek, DropCallbackSkipsPackets) {
    DEruzir player;
    // The callback sees the position before the packet is counted: -1 for packet 0 and 10 for
    // packet 11, both dropped. Position 11 belongs to packet 12, the first one kept. Stopping at a
    // key frame matters, because the decoder can start there without the dropped packets.
    struct Dropper {
        // The position counts on from -1: packets 0 to 11 go, up to the key frame 12.
        static int Drop(int, long position, void*) { return position < 11 ? 1 : 0; }
    };
    player.register_drop_frame_callback(&Dropper::Drop, nullptr);
    ASSERT_EQ(Start(player, Media::kLongClip, false), 0);
    std::vector<BYTE> buffer(320 * 240 * 2);
    EXPECT_EQ(PullIndex(player, buffer), 12);
    // Dropped packets count as well, so the position agrees with the frame's place in the source.
    EXPECT_EQ(player.get_frame_position(FRAME_TYPE_VIDEO), 12);
    player.stop_editor();
}

TEST(Play, TruncatedMediaPlaysToItsEnd) {
    DEruzir player;
    Recorder recorder;
    recorder.Register(player);
    ASSERT_EQ(Start(player, Media::kCutBody, true), 0);
    ASSERT_TRUE(WaitForPlaylistEnd(player, recorder));
    // Half of a 100-frame clip holds well over 20 pictures. The exact number depends on where the
    // cut falls, so only a lower bound is checked.
    EXPECT_GT(recorder.video, 20);
}

// The caller's stop must win against the playlist thread restarting the
// clip: one teardown, no callback after stop_editor returns.
TEST(Stop, RacingTheLoopRestartTearsDownOnce) {
    // The fixed seed gives the same series of delays in each run.
    std::mt19937 random(7);
    for (int round = 0; round < 25; ++round) {
        DEruzir player;
        Recorder recorder;
        recorder.answer = "loop";
        recorder.Register(player);
        ASSERT_EQ(Start(player, Media::kStill, true), 0);  // restarts every 40 ms or so
        // Delays of 0 to 119 ms spread the stop over about three restart periods of 40 ms, so it
        // meets the playlist thread at different points of its work.
        SleepMs(int(random() % 120));
        player.stop_editor();
        recorder.closed = true;
        SleepMs(30);
        EXPECT_EQ(recorder.after_close, 0) << round;
        // The second stop must find the player already stopped; a restart that slipped in after
        // the first one would make it answer 0.
        EXPECT_EQ(player.stop_editor(), -1);
    }
}

TEST(Play, LoopingPlayersShareHardwareDevicesSafely) {
    std::vector<std::unique_ptr<DEruzir>> players;
    std::vector<std::unique_ptr<Recorder>> recorders;
    for (int i = 0; i < 4; ++i) {
        players.push_back(std::make_unique<DEruzir>());
        recorders.push_back(std::make_unique<Recorder>());
        recorders.back()->answer = "loop";
        recorders.back()->Register(*players.back());
        ASSERT_EQ(Start(*players.back(), Media::kH264, true), 0);
    }
    // A second question means that the first pass has ended and the clip was restarted, so all 25
    // frames of that pass are recorded. The longer limit allows for four players decoding at once.
    for (auto& r : recorders) ASSERT_TRUE(WaitFor([&] { return r->next_calls >= 2; }, 60));
    for (auto& p : players) p->stop_editor();
    for (auto& r : recorders) {
        const std::vector<int> frames = r->Frames();
        // Only the preview and the first pass are compared, entries 1 to 25 against frames 0 to
        // 24; how far the later passes got depends on timing.
        for (size_t i = 1; i < 26; ++i) EXPECT_EQ(frames[i], int(i) - 1);
    }
}

TEST(Play, ShowsFramesInATargetWindow) {
    HWND window = CreateWindowExW(0, L"STATIC", L"player", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    DEruzir player;
    Recorder recorder;
    recorder.Register(player);
    RECT rect = {0, 0, 320, 240};
    ASSERT_EQ(player.start_editor(3, Media::kClip, true, window, &rect, -1, -1, -1, FRAME_TYPE_VIDEO, 0, 0,
                                  VIDEO_FMT_YUYV422, false), 0);
    EXPECT_EQ(player.get_editor_wnd_target(), window);
    // This thread owns the window and must keep handling its messages while it waits, because
    // another thread that sends the window a message blocks until the owner handles it. A volume
    // of 0 shows that the playback output is gone.
    ASSERT_TRUE(WaitFor([&] {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        return recorder.next_calls > 0 && player.get_volume() == 0;
    }));
    // The end of the playlist has already stopped the player, so there is nothing left to stop.
    EXPECT_EQ(player.stop_editor(), -1);
    EXPECT_EQ(recorder.video, 26);
    DestroyWindow(window);
}

TEST(Player, AssignedPlayersShareOnePlayer) {
    auto first = std::make_unique<DEruzir>();
    DEruzir second;
    Recorder recorder;
    recorder.Register(*first);
    // Assignment makes both objects refer to one player. The callbacks registered through first
    // therefore serve the start made through second, and first reports the id 9 given there.
    second = *first;
    ASSERT_EQ(Start(second, Media::kLongClip, true), 0);
    EXPECT_EQ(first->get_editor_id(), 9);
    // Destroying one of the two objects must not stop playback as long as the other still refers
    // to the player.
    first.reset();  // the player lives on in `second`
    ASSERT_TRUE(WaitFor([&] { return recorder.video >= 5; }));
    EXPECT_EQ(second.stop_editor(), 0);
}

}  // namespace
}  // namespace playertest
