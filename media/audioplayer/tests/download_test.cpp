// Song download against a loopback HTTP server: a whole download playing as it
// arrives, a resumed one (Range request), connections cut at 5 % and at 1 %, a
// missing song, a stop during a download, a song already on disk, and the
// waits that end when a download stops short.
#include "audioplayer/QelAudioPlayer.h"
#include "loopback_server.h"
#include "player_events.h"
#include "player_songs.h"
#include "ffmpeg_encoder.h"

#include <fstream>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

const DWORD kTimeoutMs = 60000;
LoopbackServer* g_server = nullptr;
std::vector<unsigned char> g_song;     // about 10 s, stored form
std::vector<unsigned char> g_bigSong;  // about 1,000,000 bytes, stored form
std::vector<unsigned char> g_plainSong;

std::vector<unsigned char> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const unsigned char* data, size_t n) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), n);
}

// The working folder stays between runs: no download may find an earlier one's file.
void EmptyDownloadFolder() {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(L"downloads\\*", &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileW((std::wstring(L"downloads\\") + found.cFileName).c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

class DownloadEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        EmptyDownloadFolder();
        ASSERT_TRUE(testsongs::EncodeToneSong("song.mp3", 10.0, 44100, "-c:a libmp3lame -b:a 128k"));
        ASSERT_TRUE(testsongs::EncodeToneSong("big.mp3", 62.0, 44100, "-c:a libmp3lame -b:a 128k"));
        ASSERT_EQ(songs::RunConverter(L"store song.mp3 song.xm"), 0);
        ASSERT_EQ(songs::RunConverter(L"store big.mp3 big.xm"), 0);
        g_song = ReadFileBytes("song.xm");
        g_bigSong = ReadFileBytes("big.xm");
        g_plainSong = ReadFileBytes("song.mp3");
        ASSERT_GT(g_bigSong.size(), 950000u);
        g_server = new LoopbackServer;
        ASSERT_TRUE(g_server->Listening());
        char url[64];
        snprintf(url, sizeof url, "http://127.0.0.1:%u/C/", g_server->Port());
        ASSERT_EQ(qel_player_init(&events::OnProgress, nullptr, &events::OnPosition, nullptr, &events::OnState, false,
                                  CString(url), "D:\\audio\\L", "D:\\audio\\R"),
                  1);
        ASSERT_EQ(qel_player_diectory(CString(L"downloads")), 1);
    }
    void TearDown() override {
        EXPECT_EQ(qel_player_close(), 1);
        delete g_server;
    }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DownloadEnvironment);

LoopbackServer::Route Serve(const std::vector<unsigned char>& body, DWORD delayMs = 5, size_t chunk = 8192) {
    LoopbackServer::Route route;
    route.body = body;
    route.chunk = chunk;
    route.chunkDelayMs = delayMs;
    return route;
}

int FirstIndex(const std::vector<std::pair<char, int>>& log, char kind, int atLeast) {
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i].first == kind && log[i].second >= atLeast) return int(i);
    return -1;
}

bool WaitForServed(int connections) {
    return events::WaitFor([&] { return g_server->Finished() >= connections; }, kTimeoutMs);
}

TEST(SongDownload, TheFolderIsCreatedHidden) {
    DWORD attributes = GetFileAttributesW(L"downloads");
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
    WriteFileBytes("a_file", g_song.data(), 10);
    EXPECT_EQ(qel_player_diectory(CString(L"a_file\\below")), 0);
    EXPECT_EQ(qel_player_diectory(CString(L"downloads")), 1);
}

TEST(SongDownload, PlaysAWholeDownloadWhileItArrives) {
    events::Reset();
    g_server->Set("/C/whole.xm", Serve(g_song));
    ASSERT_EQ(qel_player_download(CString(L"whole.xm")), 1);
    ASSERT_TRUE(events::WaitForState(QEL_PLAYER_STOPPED, 2, kTimeoutMs));
    auto log = events::Log();
    // Playback starts right after the block that reaches a tenth.
    const int tenth = FirstIndex(log, 'P', 10);
    ASSERT_GE(tenth, 0);
    ASSERT_LT(size_t(tenth + 1), log.size());
    EXPECT_EQ(log[tenth + 1], std::make_pair('S', 1));
    EXPECT_EQ(FirstIndex(log, 'S', 1), tenth + 1);
    auto progress = events::Progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(100, 0LL));
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i].first, progress[i - 1].first);
    EXPECT_EQ(ReadFileBytes("downloads\\whole.xm"), g_song);
    EXPECT_EQ(qel_player_state(), QEL_PLAYER_STOPPED);
}

TEST(SongDownload, ResumesAPartialFileWithARangeRequest) {
    events::Reset();
    const size_t half = g_song.size() / 2;
    WriteFileBytes("downloads\\resumed.xm", g_song.data(), half);
    g_server->Set("/C/resumed.xm", Serve(g_song));
    ASSERT_EQ(qel_player_download(CString(L"resumed.xm")), 1);
    ASSERT_TRUE(events::WaitForState(QEL_PLAYER_STOPPED, 2, kTimeoutMs));
    auto requests = g_server->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().path, "/C/resumed.xm");
    EXPECT_EQ(requests.back().range, "bytes=" + std::to_string(half) + "-");
    auto log = events::Log();
    ASSERT_GE(log.size(), 2u);
    // The first block already passes a tenth: playback starts after it.
    EXPECT_EQ(log[0].first, 'P');
    EXPECT_GE(log[0].second, 50);
    EXPECT_EQ(log[1], std::make_pair('S', 1));
    EXPECT_EQ(ReadFileBytes("downloads\\resumed.xm"), g_song);
}

// The server sends the whole song (200) where a part was asked for: the local
// part is dropped and the song downloaded again, from a server that ignores
// Range and, after a 416, from one whose song is shorter than the local file.
TEST(SongDownload, AWholeAnswerReplacesWhatWasOnDisk) {
    struct Case {
        const char* name;
        size_t onDisk;       // bytes of the song on disk first
        size_t extra;        // then this many bytes that are not the song's
        bool honoursRange;
    } cases[] = {
        {"ignored.xm", g_song.size() / 2, 0, false},
        {"longer.xm", g_song.size(), 3000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events::Reset();
        std::vector<unsigned char> local(g_song.begin(), g_song.begin() + c.onDisk);
        local.insert(local.end(), c.extra, 0x5A);
        WriteFileBytes(std::string("downloads\\") + c.name, local.data(), local.size());
        LoopbackServer::Route route = Serve(g_song);
        route.honoursRange = c.honoursRange;
        g_server->Set(std::string("/C/") + c.name, route);
        ASSERT_EQ(qel_player_download(CString(c.name)), 1);
        ASSERT_TRUE(events::WaitForState(QEL_PLAYER_STOPPED, 2, kTimeoutMs));
        EXPECT_EQ(ReadFileBytes(std::string("downloads\\") + c.name), g_song);
        auto progress = events::Progress();
        ASSERT_FALSE(progress.empty());
        EXPECT_LT(progress.front().first, 10);  // counted from nothing again
        EXPECT_EQ(progress.back(), std::make_pair(100, 0LL));
    }
}

// A player that starts the next song as soon as one has ended, as a playlist
// does (here from the stop report itself): the end of the first song must not
// cancel the download of the next or mark its play stopped.
TEST(SongDownload, TheNextSongStartedAtTheEndOfOnePlays) {
    events::Reset();
    g_server->Set("/C/first.xm", Serve(g_song));
    g_server->Set("/C/next.xm", Serve(g_song));
    std::atomic<int> started{-1};
    events::SetStateHook([&](int state, int count) {
        if (state == QEL_PLAYER_STOPPED && count == 2) started = qel_player_download(CString(L"next.xm"));
    });
    const int first = qel_player_download(CString(L"first.xm"));
    const bool ended = first == 1 && events::WaitForState(QEL_PLAYER_STOPPED, 4, kTimeoutMs);
    events::SetStateHook(nullptr);
    ASSERT_EQ(first, 1);
    EXPECT_EQ(started, 1);
    ASSERT_TRUE(ended);
    EXPECT_EQ(events::CountState(QEL_PLAYER_PLAYING), 2);
    EXPECT_EQ(ReadFileBytes("downloads\\next.xm"), g_song);
    EXPECT_EQ(qel_player_state(), QEL_PLAYER_STOPPED);
}

TEST(SongDownload, ASongAlreadyOnDiskPlaysWithoutAnotherRead) {
    events::Reset();
    WriteFileBytes("downloads\\done.xm", g_song.data(), g_song.size());
    g_server->Set("/C/done.xm", Serve(g_song));
    ASSERT_EQ(qel_player_download(CString(L"done.xm")), 1);
    ASSERT_TRUE(events::WaitForState(QEL_PLAYER_STOPPED, 2, kTimeoutMs));
    EXPECT_EQ(events::Progress(), (std::vector<std::pair<int, long long>>{{100, 0}}));
    EXPECT_EQ(events::Log()[1], std::make_pair('S', 1));
    EXPECT_EQ(ReadFileBytes("downloads\\done.xm"), g_song);
}

TEST(SongDownload, ACutAtFivePercentPlaysWhatArrived) {
    events::Reset();
    LoopbackServer::Route route = Serve(g_bigSong, 0);
    route.dropAt = g_bigSong.size() * 5 / 100;
    g_server->Set("/C/cut5.xm", route);
    const int served = g_server->Finished();
    ASSERT_EQ(qel_player_download(CString(L"cut5.xm")), 1);
    ASSERT_TRUE(WaitForServed(served + 1));
    ASSERT_TRUE(events::WaitForState(QEL_PLAYER_STOPPED, 2, kTimeoutMs));
    EXPECT_EQ(events::CountState(QEL_PLAYER_PLAYING), 1);
    for (const auto& p : events::Progress()) EXPECT_LT(p.first, 10);
    // The file holds what arrived, the song's beginning. A reset takes along what
    // the player had not read yet, which on a loaded machine may be a few bytes.
    const std::vector<unsigned char> stored = ReadFileBytes("downloads\\cut5.xm");
    EXPECT_LE(stored.size(), route.dropAt);
    EXPECT_GT(stored.size(), route.dropAt * 9 / 10);
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), g_bigSong.begin()));
    // The part played to its end: about 3 s of the song.
    EXPECT_GE(qel_player_getposition(), 2000);
}

TEST(SongDownload, ACutAtOnePercentPlaysNothing) {
    events::Reset();
    LoopbackServer::Route route = Serve(g_bigSong, 0);
    route.dropAt = g_bigSong.size() / 100;
    route.resetOnDrop = false;  // closed as if complete, with the length promised still missing
    g_server->Set("/C/cut1.xm", route);
    const int served = g_server->Finished();
    ASSERT_EQ(qel_player_download(CString(L"cut1.xm")), 1);
    ASSERT_TRUE(WaitForServed(served + 1));
    Sleep(1500);
    EXPECT_EQ(events::CountState(QEL_PLAYER_PLAYING), 0);
    EXPECT_EQ(qel_player_state(), QEL_PLAYER_STOPPED);
    EXPECT_EQ(ReadFileBytes("downloads\\cut1.xm").size(), route.dropAt);
}

TEST(SongDownload, AMissingSongStoresNothing) {
    events::Reset();
    const int served = g_server->Finished();
    ASSERT_EQ(qel_player_download(CString(L"missing.xm")), 1);
    ASSERT_TRUE(WaitForServed(served + 1));
    Sleep(1000);
    EXPECT_EQ(GetFileAttributesW(L"downloads\\missing.xm"), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(events::Progress().empty());
    EXPECT_EQ(events::CountState(QEL_PLAYER_PLAYING), 0);
}

TEST(SongDownload, StopEndsTheDownloadAndThePlayback) {
    events::Reset();
    g_server->Set("/C/slow.xm", Serve(g_bigSong, 40, 4096));
    const int served = g_server->Finished();
    ASSERT_EQ(qel_player_download(CString(L"slow.xm")), 1);
    ASSERT_TRUE(events::WaitForState(QEL_PLAYER_PLAYING, 1, kTimeoutMs));
    EXPECT_EQ(QEL_MP3Stop(), 0);  // the download thread ended within its wait
    EXPECT_EQ(qel_player_state(), QEL_PLAYER_STOPPED);
    const size_t reports = events::Progress().size();
    ASSERT_TRUE(WaitForServed(served + 1));
    Sleep(300);
    EXPECT_EQ(events::Progress().size(), reports);
    EXPECT_LT(ReadFileBytes("downloads\\slow.xm").size(), g_bigSong.size());
}

TEST(SongDownload, ADeferredSeekEndsWhenTheDownloadStopsShort) {
    events::Reset();
    LoopbackServer::Route route = Serve(g_bigSong, 30, 4096);
    route.dropAt = g_bigSong.size() / 5;
    g_server->Set("/C/short.xm", route);
    ASSERT_EQ(qel_player_download(CString(L"short.xm")), 1);
    ASSERT_TRUE(events::WaitForState(QEL_PLAYER_PLAYING, 1, kTimeoutMs));
    // 50 s lies far beyond what is on disk: the seek waits for the download...
    EXPECT_EQ(qel_player_setposition(50000, 0), 0);
    EXPECT_EQ(events::States().back(), QEL_PLAYER_PAUSED);
    // ...which never brings it: the song ends instead of waiting for ever.
    EXPECT_TRUE(events::WaitForState(QEL_PLAYER_STOPPED, 1, kTimeoutMs));
    EXPECT_TRUE(events::WaitFor([] { return qel_player_state() == QEL_PLAYER_STOPPED; }, kTimeoutMs));
}

TEST(SongDownload, APartialFileWithNoDownloadRunningPlaysToItsEnd) {
    // Download mode from the start: no download is complete, yet none runs.
    char url[64];
    snprintf(url, sizeof url, "http://127.0.0.1:%u/C/", g_server->Port());
    ASSERT_EQ(qel_player_init(&events::OnProgress, nullptr, &events::OnPosition, nullptr, &events::OnState, true,
                              CString(url), "", ""),
              1);
    WriteFileBytes("partial.xm", g_bigSong.data(), g_bigSong.size() / 20);
    events::Reset();
    ASSERT_EQ(qel_player_play(CString(L"partial.xm"), g_bigSong.size(), true, true, false, true), 62000);
    EXPECT_TRUE(events::WaitForState(QEL_PLAYER_STOPPED, 2, kTimeoutMs));
    EXPECT_GE(qel_player_getposition(), 62000);
    ASSERT_EQ(qel_player_init(&events::OnProgress, nullptr, &events::OnPosition, nullptr, &events::OnState, false,
                              CString(url), "", ""),
              1);
}

TEST(SongDownload, OnlyNamesEndingInLowerCaseMp3ArePlainMp3) {
    events::Reset();
    g_server->Set("/C/PLAIN.MP3", Serve(g_plainSong, 0));
    const int served = g_server->Finished();
    ASSERT_EQ(qel_player_download(CString(L"PLAIN.MP3")), 1);
    ASSERT_TRUE(WaitForServed(served + 1));
    Sleep(1000);
    // Read as a stored song, the plain MP3 does not parse: nothing plays.
    EXPECT_EQ(events::CountState(QEL_PLAYER_PLAYING), 0);

    events::Reset();
    g_server->Set("/C/plain.mp3", Serve(g_plainSong, 0));
    ASSERT_EQ(qel_player_download(CString(L"plain.mp3")), 1);
    EXPECT_TRUE(events::WaitForState(QEL_PLAYER_STOPPED, 2, kTimeoutMs));
    EXPECT_EQ(events::CountState(QEL_PLAYER_PLAYING), 1);
}

TEST(SongDownload, ASongAnnouncedLargerThanTheLimitStoresNothing) {
    for (bool resumed : {false, true}) {
        SCOPED_TRACE(resumed ? "resumed" : "whole");
        events::Reset();
        LoopbackServer::Route route = Serve(g_song, 0);
        route.claimedSize = 999999999999999ull;  // 15 digits
        g_server->Set("/C/huge.xm", route);
        if (resumed) WriteFileBytes("downloads\\huge.xm", g_song.data(), 1000);
        const int served = g_server->Finished();
        ASSERT_EQ(qel_player_download(CString(L"huge.xm")), 1);
        ASSERT_TRUE(WaitForServed(served + 1));
        // A refused name starts nothing, but first waits for the running download to end.
        EXPECT_EQ(qel_player_download(CString(L"")), 0);
        EXPECT_EQ(ReadFileBytes("downloads\\huge.xm").size(), resumed ? 1000u : 0u);
        EXPECT_TRUE(events::Progress().empty());
        EXPECT_EQ(events::CountState(QEL_PLAYER_PLAYING), 0);
        DeleteFileW(L"downloads\\huge.xm");
    }
}

TEST(SongDownload, RefusesNamesThatLeaveTheFolder) {
    const size_t before = g_server->Requests().size();
    for (const wchar_t* name : {L"", L"..", L"..\\outside.xm", L"sub/inside.xm", L"C:\\x.xm"})
        EXPECT_EQ(qel_player_download(CString(name)), 0) << name;
    Sleep(300);
    EXPECT_EQ(g_server->Requests().size(), before);
}

}  // namespace
