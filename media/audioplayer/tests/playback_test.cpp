// The music player through its exported functions, playing generated songs on
// Wine's DirectSound. What the device played is read back from the runner's
// sound file: a tone per channel tells the track modes, the volume, seeks and
// the dual-track switch apart.
#include "audio_capture.h"
#include "audioplayer/QelAudioPlayer.h"
#include "player_events.h"
#include "player_songs.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

const DWORD kSongTimeoutMs = 60000;

class PlayerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(songs::WriteAll(&error)) << error;
        ASSERT_TRUE(capture::Available()) << "STUDIO_AUDIO_FILE is not set for this test program";
        ASSERT_EQ(qel_player_init(&events::OnProgress, nullptr, &events::OnPosition, nullptr, &events::OnState, false,
                                  CString(L"http://127.0.0.1:9/C/"), "D:\\audio\\L", "D:\\audio\\R"),
                  1);
    }
    void TearDown() override { EXPECT_EQ(qel_player_close(), 1); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new PlayerEnvironment);

// Plays a song to its end and returns what the device played.
capture::Channels PlayToEnd(const char* path, bool substituted = false, int expectedMs = -1) {
    events::Reset();
    const size_t mark = capture::SettledMark();
    const int length = qel_player_play(CString(path), 0, true, substituted, false, false);
    if (expectedMs >= 0) {
        EXPECT_EQ(length, expectedMs) << path;
    }
    EXPECT_TRUE(events::WaitForState(QEL_PLAYER_STOPPED, 2, kSongTimeoutMs)) << path << " did not end";
    return capture::Audible(capture::Since(mark));
}

void ExpectTone(const std::vector<float>& samples, double hz, const char* what) {
    ASSERT_GT(samples.size(), 24000u) << what << ": too little sound";
    EXPECT_NEAR(capture::ToneHz(samples), hz, hz * 0.03) << what;
}

bool Near(double measured, double hz) {
    return std::fabs(measured - hz) < hz * 0.03;
}

// Waits until the decode thread has reported positions past the given second.
bool WaitForPosition(int seconds) {
    return events::WaitFor(
        [&] {
            for (const auto& p : events::Positions())
                if (p[2] == 0 && p[1] >= seconds) return true;
            return false;
        },
        kSongTimeoutMs);
}

TEST(MusicPlayer, StartsWithRightTrackFullVolumeAndNoOutput) {
    events::Reset();
    EXPECT_EQ(QEL_MP3GetStereo(), 1);
    EXPECT_EQ(qel_player_getvolume(), -1);
    EXPECT_EQ(qel_player_setvolume(70), -1);
    EXPECT_EQ(QEL_MP3SetVolume(50), 100);  // kept while there is no output
    EXPECT_EQ(qel_player_state(), QEL_PLAYER_STOPPED);
    EXPECT_EQ(qel_player_pause(), -1);     // no decode thread
    EXPECT_EQ(qel_player_state(), QEL_PLAYER_STOPPED);
    EXPECT_EQ(qel_player_resume(), -1);
    EXPECT_EQ(events::States(), (std::vector<int>{2, 1}));
    EXPECT_EQ(QEL_MP3Stop(), 0);
    EXPECT_EQ(qel_player_stop(), 1);
    EXPECT_EQ(qel_player_setposition(1000, 0), 0);
}

TEST(MusicPlayer, OpensWithoutStartingAndRefusesWhatIsNoSong) {
    events::Reset();
    // 7,708 frames of 417 bytes at 16,000 bytes a second: 200.9 s, whole seconds count.
    EXPECT_EQ(qel_player_play(CString(songs::kLong200), 0, false, false, false, false), 200000);
    EXPECT_EQ(qel_player_state(), QEL_PLAYER_STOPPED);
    EXPECT_TRUE(events::States().empty());
    // The first play built the device graph, so the output counts as there.
    EXPECT_EQ(qel_player_getvolume(), 100);
    EXPECT_EQ(qel_player_play(CString(L"no such song.mp3"), 0, true, false, false, false), -1);
    // A plain MP3 read as stored fails, and the retry as plain MP3 works.
    EXPECT_EQ(qel_player_play(CString(songs::kTone), 0, false, true, false, false), -1);
    EXPECT_EQ(qel_player_play(CString(songs::kTone), 0, false, false, false, true), 3000);
    EXPECT_EQ(qel_player_state(), QEL_PLAYER_STOPPED);
    EXPECT_TRUE(events::States().empty());
}

TEST(MusicPlayer, TrackModesChooseTheChannels) {
    struct Case {
        int mode;
        double left, right;
    } cases[] = {{2, 440, 880}, {0, 440, 440}, {1, 880, 880}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(qel_player_original(c.mode), 1);
        capture::Channels sound = PlayToEnd(songs::kTone, false, 3000);
        ExpectTone(sound.left, c.left, "left");
        ExpectTone(sound.right, c.right, "right");
        // Reports: the start with the length, then whole seconds; the end twice.
        auto positions = events::Positions();
        ASSERT_FALSE(positions.empty());
        EXPECT_EQ(positions.front(), (std::array<int, 3>{3, 0, 1}));
        int last = 0;
        for (size_t i = 1; i < positions.size(); ++i) {
            EXPECT_EQ(positions[i][0], 0);
            EXPECT_GE(positions[i][1], last);
            last = positions[i][1];
        }
        EXPECT_LE(last, 3);
        EXPECT_EQ(events::States(), (std::vector<int>{1, 0, 0}));
        // At the end the position reads the song's end, at most a frame more.
        EXPECT_GE(qel_player_getposition(), 3000);
        EXPECT_LE(qel_player_getposition(), 3000 + 27);
    }
}

TEST(MusicPlayer, RightTrackOfASingleChannelSongIsItsOnlyChannel) {
    qel_player_original(1);
    capture::Channels sound = PlayToEnd(songs::kMono, false, 3000);
    ExpectTone(sound.left, 440, "left");
    ExpectTone(sound.right, 440, "right");
    EXPECT_NEAR(capture::Rms(sound.left), 0.5 / std::sqrt(2.0), 0.05);
}

TEST(MusicPlayer, VolumeScalesTheSamples) {
    qel_player_original(2);
    ASSERT_EQ(qel_player_setvolume(100), 1);
    const double full = capture::Rms(PlayToEnd(songs::kTone).left);
    ASSERT_EQ(qel_player_setvolume(50), 1);
    EXPECT_EQ(qel_player_getvolume(), 50);
    const double half = capture::Rms(PlayToEnd(songs::kTone).left);
    EXPECT_NEAR(half / full, 0.5, 0.05);
    ASSERT_EQ(qel_player_setvolume(0), 1);
    EXPECT_TRUE(PlayToEnd(songs::kTone).left.empty());
    EXPECT_EQ(QEL_MP3SetVolume(100), 100);
}

TEST(MusicPlayer, PlaysStoredSongs) {
    qel_player_original(2);
    capture::Channels sound = PlayToEnd(songs::kToneStored, true);
    ExpectTone(sound.left, 440, "left");
    ExpectTone(sound.right, 880, "right");
}

TEST(MusicPlayer, PausesResumesSeeksAndStops) {
    events::Reset();
    ASSERT_EQ(qel_player_play(CString(songs::kLong), 0, true, false, false, false), 20000);
    ASSERT_TRUE(WaitForPosition(1));
    EXPECT_EQ(qel_player_pause(), 0);
    EXPECT_EQ(qel_player_state(), QEL_PLAYER_PAUSED);
    EXPECT_EQ(events::States().back(), 2);
    Sleep(300);  // a frame already on its way to the buffer may still count
    const int paused = qel_player_getposition();
    Sleep(600);
    EXPECT_EQ(qel_player_getposition(), paused);  // nothing decodes while paused
    EXPECT_EQ(qel_player_pause(), 1);
    EXPECT_EQ(qel_player_resume(), 1);
    EXPECT_EQ(qel_player_resume(), 0);
    EXPECT_EQ(qel_player_state(), QEL_PLAYER_PLAYING);
    EXPECT_TRUE(events::WaitFor([&] { return qel_player_getposition() > paused; }, kSongTimeoutMs));

    EXPECT_EQ(qel_player_setposition(0, 0), 0);  // a rewind
    EXPECT_LT(qel_player_getposition(), 1000);
    EXPECT_EQ(qel_player_setposition(12000, 0), 1);
    const int at = qel_player_getposition();
    EXPECT_GE(at, 11900);
    EXPECT_LE(at, 12100);
    EXPECT_EQ(qel_player_setposition(15, 0), 1);  // within the first frame: byte 0, frame 0
    EXPECT_LT(qel_player_getposition(), 300);

    EXPECT_EQ(qel_player_stop(), 1);
    EXPECT_EQ(qel_player_state(), QEL_PLAYER_STOPPED);
    EXPECT_EQ(events::States().back(), 0);
    EXPECT_EQ(QEL_MP3Stop(), 0);
    EXPECT_EQ(qel_player_setposition(5000, 0), 0);
}

TEST(MusicPlayer, StopsWhilePausedAndPlaysAgain) {
    events::Reset();
    ASSERT_EQ(qel_player_play(CString(songs::kLong), 0, true, false, false, false), 20000);
    ASSERT_TRUE(WaitForPosition(1));
    ASSERT_EQ(qel_player_pause(), 0);
    EXPECT_EQ(QEL_MP3Stop(), 1);
    EXPECT_EQ(qel_player_state(), QEL_PLAYER_STOPPED);
    // The stop resumed the paused song (1) before it stopped it (0).
    auto states = events::States();
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(std::vector<int>(states.end() - 3, states.end()), (std::vector<int>{2, 1, 0}));
    qel_player_original(2);
    capture::Channels sound = PlayToEnd(songs::kTone, false, 3000);
    ExpectTone(sound.left, 440, "left");
}

TEST(MusicPlayer, StopsAtAnyMomentAroundTheEnd) {
    // Stops that meet the decode thread while it decodes, plays out its last
    // segment or stops the song itself.
    for (DWORD delay : {0, 100, 300, 500, 700, 900, 1100}) {
        events::Reset();
        ASSERT_EQ(qel_player_play(CString(songs::kTone), 0, true, false, false, false), 3000);
        Sleep(delay);
        EXPECT_EQ(qel_player_stop(), 1) << delay;
        EXPECT_EQ(qel_player_state(), QEL_PLAYER_STOPPED) << delay;
        EXPECT_EQ(events::States().back(), QEL_PLAYER_STOPPED) << delay;
    }
    capture::Channels sound = PlayToEnd(songs::kTone, false, 3000);
    ExpectTone(sound.right, 880, "right");
}

TEST(MusicPlayer, ASeekPastTheEndStopsTheSong) {
    events::Reset();
    ASSERT_EQ(qel_player_play(CString(songs::kLong), 0, true, false, false, false), 20000);
    EXPECT_EQ(qel_player_setposition(25000, 0), 1);
    EXPECT_EQ(qel_player_state(), QEL_PLAYER_STOPPED);
    EXPECT_EQ(events::States(), (std::vector<int>{1, 0}));
}

TEST(MusicPlayer, ASeekPlaysFromTheNewPlace) {
    qel_player_original(2);
    events::Reset();
    const size_t mark = capture::SettledMark();
    ASSERT_EQ(qel_player_play(CString(songs::kStep), 0, true, false, false, false), 10000);
    ASSERT_EQ(qel_player_setposition(7000, 0), 1);
    ASSERT_TRUE(events::WaitForState(QEL_PLAYER_STOPPED, 2, kSongTimeoutMs));
    capture::Channels sound = capture::Audible(capture::Since(mark));
    int low = 0, high = 0;
    for (double hz : capture::ToneSteps(sound.left, 4800)) {
        low += Near(hz, 440) ? 1 : 0;
        high += Near(hz, 660) ? 1 : 0;
    }
    // At most the half second queued before the seek is heard at 440 Hz; the
    // last 3 s of the song are at 660 Hz.
    EXPECT_GE(high, 25);
    EXPECT_LE(low, 6);
}

TEST(MusicPlayer, ASongWhoseSecondFileIsMissingEndsAtOnce) {
    events::Reset();
    // Dual track wants "d:\audio\r\am" + the name, which does not exist for this song.
    ASSERT_EQ(qel_player_play(CString(songs::kTone), 0, true, false, true, false), 3000);
    // The state callback comes after the state itself changes: wait for the report.
    EXPECT_TRUE(events::WaitForState(QEL_PLAYER_STOPPED, 1, 30000));
    EXPECT_EQ(qel_player_state(), QEL_PLAYER_STOPPED);
    EXPECT_EQ(events::States(), (std::vector<int>{1, 0}));
    EXPECT_EQ(QEL_MP3Stop(), 0);  // nothing left to stop
}

TEST(MusicPlayer, DualTrackSwitchesFilesAtThePosition) {
    qel_player_original(1);  // the main file
    events::Reset();
    const size_t mark = capture::SettledMark();
    ASSERT_EQ(qel_player_play(CString(songs::kDual), 0, true, false, true, false), 6000);
    ASSERT_TRUE(WaitForPosition(1));
    EXPECT_EQ(qel_player_original(0), 1);  // the second file from here on
    ASSERT_TRUE(events::WaitForState(QEL_PLAYER_STOPPED, 2, kSongTimeoutMs));
    capture::Channels sound = capture::Audible(capture::Since(mark));
    std::vector<double> left = capture::ToneSteps(sound.left, 4800);
    std::vector<double> right = capture::ToneSteps(sound.right, 4800);
    ASSERT_GT(left.size(), 40u);
    // Main file first, second file last, in both channels.
    EXPECT_TRUE(Near(left.front(), 440)) << left.front();
    EXPECT_TRUE(Near(right.front(), 880)) << right.front();
    EXPECT_TRUE(Near(left.back(), 330)) << left.back();
    EXPECT_TRUE(Near(right.back(), 550)) << right.back();
    // The switch keeps the place: main and second file together last about the song.
    EXPECT_NEAR(sound.left.size() / capture::kDeviceRate, 6.0, 1.0);
    qel_player_original(1);
}

TEST(MusicPlayer, EightBitFunctionsAndTheirExNames) {
    HMODULE library = GetModuleHandleW(L"QelAudioPlayer.dll");
    ASSERT_NE(library, nullptr);
    const char* pairs[][2] = {
        {"QEL_MP3PauseEx", "QEL_MP3Pause"},          {"QEL_MP3PlayPauseEx", "QEL_MP3PlayPause"},
        {"QEL_MP3StopEx", "QEL_MP3Stop"},            {"QEL_MP3SetPositionEx", "QEL_MP3SetPosition"},
        {"QEL_MP3GetPositionEx", "QEL_MP3GetPosition"}, {"QEL_MP3SetVolumeEx", "QEL_MP3SetVolume"},
        {"QEL_MP3GetVolumeEx", "QEL_MP3GetVolume"},  {"QEL_MP3SetStereoEx", "QEL_MP3SetStereo"},
        {"QEL_MP3GetStereoEx", "QEL_MP3GetStereo"},  {"QEL_MP3GetPosition", "qel_player_getposition"},
        {"QEL_MP3GetVolume", "qel_player_getvolume"},
    };
    for (auto& pair : pairs) {
        FARPROC a = GetProcAddress(library, pair[0]);
        ASSERT_NE(a, nullptr) << pair[0];
        EXPECT_EQ(a, GetProcAddress(library, pair[1])) << pair[0];
    }
    EXPECT_EQ(GetProcAddress(library, "QEL_MP3PlayExEx"), nullptr);

    events::Reset();
    EXPECT_EQ(QEL_MP3PlayEx(songs::kTone, false, false, false, false), 3000);
    EXPECT_EQ(qel_player_state(), QEL_PLAYER_STOPPED);
    QEL_MP3SetStereo(2);
    EXPECT_EQ(QEL_MP3GetStereo(), 2);
    EXPECT_EQ(QEL_MP3Play(songs::kTone, false, false, false), 3000);
    EXPECT_EQ(qel_player_state(), QEL_PLAYER_PLAYING);
    EXPECT_EQ(QEL_MP3SetVolume(80), 80);
    EXPECT_EQ(QEL_MP3GetVolume(), 80);
    EXPECT_EQ(QEL_MP3Pause(), 0);
    EXPECT_EQ(QEL_MP3PlayPause(), 1);
    EXPECT_EQ(QEL_MP3SetPosition(2000), 1);
    EXPECT_EQ(QEL_MP3Stop(), 1);
    EXPECT_EQ(QEL_MP3SetVolume(100), 100);
}

TEST(MusicPlayer, EffectAndTimeStretchSettersAnswerOne) {
    EXPECT_EQ(qel_player_set_rate(10.0), 1);
    EXPECT_EQ(qel_player_set_tempo(-20.0), 1);
    EXPECT_EQ(qel_player_set_pitch(2.0), 1);
    EXPECT_EQ(qel_player_set_rate(-150.0), 1);  // no rate below zero reaches the processor
    EXPECT_EQ(qel_player_set_eq(3, 440.0f, 12.0f, 6.0f), 1);
    EXPECT_EQ(qel_player_set_env(1), 1);
    EXPECT_EQ(qel_player_set_wrb(0.0f, 0.0f, 0.0f, 0.0f), 1);
    events::Reset();
    ASSERT_EQ(qel_player_play(CString(songs::kTone), 0, true, false, false, false), 3000);
    EXPECT_EQ(qel_player_set_eq(0, 1000.0f, 12.0f, -6.0f), 1);
    EXPECT_EQ(qel_player_set_env(2), 1);
    EXPECT_EQ(qel_player_set_wrb(-3.0f, 1.0f, 0.5f, 0.0f), 1);
    EXPECT_TRUE(events::WaitForState(QEL_PLAYER_STOPPED, 2, kSongTimeoutMs));
}

}  // namespace
