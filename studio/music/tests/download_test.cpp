// Downloading a missing song: the lyric first, then the song, with the status
// line; failures leave no file behind; one download at a time; the tab going
// away ends a stalled download at once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "GlyphStage.h"
#include "audioplayer/QelAudioPlayer.h"
#include "dialog_answerer.h"
#include "music/music_tab_state.h"
#include "music_test_env.h"
#include "song_fixtures.h"
#include "song_server.h"
#include "tab_host.h"

using namespace musictest;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new MusicEnvironment);

const wchar_t kDone[] = L"下载完成";
const wchar_t kFailed[] = L"下载失败!";
const wchar_t kOffer[] = L"歌曲文件不存在，是否下载?";

class SongDownload : public ::testing::Test {
protected:
    void SetUp() override {
        g_bMusicPlaying = false;
        g_bSongLoaded = false;
        for (const wchar_t* code : {L"DL_ONE", L"DL_TWO"}) RemoveSong(code);
        server.SetCatalog({{L"DL_ONE", L"第一首", L"甲"}, {L"DL_TWO", L"第二首", L"乙"}});
        host.reset(new TabHost);
        startTargets = server.Targets().size();
    }
    void TearDown() override {
        host.reset();
        qel_player_stop();
        KaraokeLyricStop();
        for (const wchar_t* code : {L"DL_ONE", L"DL_TWO"}) RemoveSong(code);
    }

    ChlidSetView_Mp3Dlg& Tab() { return host->Tab(); }
    std::vector<std::string> NewTargets() const {
        std::vector<std::string> all = server.Targets();
        return std::vector<std::string>(all.begin() + (long)startTargets, all.end());
    }
    // Dispatches messages until the download worker has ended and its reports
    // are in, recording every status shown on the way.
    bool WaitForResult() {
        auto record = [&] {
            if (statuses.empty() || statuses.back() != Tab().m_strStatus.GetString())
                statuses.push_back(Tab().m_strStatus.GetString());
        };
        const bool ended = PumpUntil([&] {
            record();
            return !Tab().IsDownloading();
        });
        DispatchReports(record);
        return ended;
    }
    // The reports are posted: a fixed pause can end before a loaded machine has
    // dispatched them, so this waits until none is left in the queue.
    static void DispatchReports(const std::function<void()>& record = [] {}) {
        PumpUntil([&] {
            record();
            MSG waiting;
            return !::PeekMessageW(&waiting, nullptr, WM_MUSIC_DOWNLOAD_REPORT, WM_MUSIC_DOWNLOAD_REPORT, PM_NOREMOVE);
        });
        record();
    }
    static bool NoFileLeft(const wchar_t* code) {
        return !FileExists(SongPath(code)) && !FileExists(SongPath(code) + L".part") && !FileExists(LyricPath(code)) &&
               !FileExists(LyricPath(code) + L".part");
    }

    SongServer server;
    std::unique_ptr<TabHost> host;
    size_t startTargets = 0;
    std::vector<std::wstring> statuses;
};

TEST_F(SongDownload, LyricThenSongThenDoneAndTheNextPickLoads) {
    server.SetFile("/audio/Ksc/DL_ONE.hrt", SongServer::FileReply(ToneLyric()));
    server.SetFile("/audio/C/DL_ONE.xm", SongServer::FileReply(ToneXm()));
    Tab().m_curmp3name = L"上一首";
    {
        auto boxes = DialogAnswerer::PressButton(IDYES);
        host->DoubleClickRow(0);
        ASSERT_EQ(1, boxes.Count());
        EXPECT_NE(std::wstring::npos, boxes.Seen()[0].find(kOffer));
    }
    ASSERT_TRUE(WaitForResult());
    EXPECT_STREQ(kDone, Tab().m_strStatus);
    EXPECT_EQ((std::vector<std::string>{"/audio/Ksc/DL_ONE.hrt", "/audio/C/DL_ONE.xm"}), NewTargets());
    EXPECT_EQ(ToneLyric(), ReadBytes(LyricPath(L"DL_ONE")));
    EXPECT_EQ(ToneXm(), ReadBytes(SongPath(L"DL_ONE")));
    EXPECT_FALSE(FileExists(SongPath(L"DL_ONE") + L".part"));
    EXPECT_TRUE(Tab().m_curmp3name.IsEmpty());  // the download empties the name
    EXPECT_FALSE(g_bSongLoaded);                // downloaded, not loaded

    // The user picks it again: now it loads, without a question.
    auto boxes = DialogAnswerer::PressButton(IDNO);
    host->DoubleClickRow(0);
    EXPECT_EQ(0, boxes.Count());
    EXPECT_TRUE(g_bSongLoaded);
    EXPECT_TRUE(g_bLyricOpened);
    EXPECT_NEAR(3000, Tab().GetSongLength(), 100);
    EXPECT_STREQ(L"第一首", Tab().m_curmp3name);
}

TEST_F(SongDownload, PacedReplyShowsProgressHeldBelowOneHundred) {
    server.SetFile("/audio/Ksc/DL_ONE.hrt", SongServer::FileReply(ToneLyric()));
    TestHttpReply paced = SongServer::FileReply(ToneXm());
    paced.chunkBytes = 1024;
    paced.chunkDelayMs = 60;  // about 3 s for the song
    server.SetFile("/audio/C/DL_ONE.xm", paced);
    {
        auto boxes = DialogAnswerer::PressButton(IDYES);
        host->DoubleClickRow(0);
    }
    ASSERT_TRUE(WaitForResult());
    ASSERT_STREQ(kDone, Tab().m_strStatus);
    int progress = 0, last = -1;
    for (size_t i = 0; i + 1 < statuses.size(); ++i) {
        int percent = -1;
        if (swscanf(statuses[i].c_str(), L"正在下载： %d %%", &percent) != 1) continue;
        ++progress;
        EXPECT_GE(percent, last);
        EXPECT_LE(percent, 99);
        last = percent;
    }
    EXPECT_GE(progress, 1);
    EXPECT_STREQ(kDone, statuses.back().c_str());
    EXPECT_EQ(ToneXm(), ReadBytes(SongPath(L"DL_ONE")));
}

TEST_F(SongDownload, MissingLyricFailsAndTheSongIsNotFetched) {
    server.SetFile("/audio/C/DL_ONE.xm", SongServer::FileReply(ToneXm()));  // the lyric answers 404
    {
        auto boxes = DialogAnswerer::PressButton(IDYES);
        host->DoubleClickRow(0);
    }
    ASSERT_TRUE(WaitForResult());
    EXPECT_STREQ(kFailed, Tab().m_strStatus);
    Pump(300);
    EXPECT_EQ((std::vector<std::string>{"/audio/Ksc/DL_ONE.hrt"}), NewTargets());
    EXPECT_TRUE(NoFileLeft(L"DL_ONE"));
}

TEST_F(SongDownload, AnswerNoFetchesNothing) {
    auto boxes = DialogAnswerer::PressButton(IDNO);
    host->DoubleClickRow(1);
    Pump(300);
    EXPECT_EQ(1, boxes.Count());
    EXPECT_TRUE(NewTargets().empty());
    EXPECT_FALSE(Tab().IsDownloading());
    EXPECT_TRUE(Tab().m_strStatus.IsEmpty());
}

// Replies that are no file: each fails with the status, and leaves neither the
// file nor its part file.
TEST_F(SongDownload, RepliesThatAreNoFileFail) {
    const std::string body = ToneXm().substr(0, 5000);
    struct Case {
        const char* name;
        TestHttpReply reply;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, TestHttpReply reply) { cases.push_back({name, reply}); };
    TestHttpReply r = SongServer::FileReply("<html>server error</html>");
    r.status = 500;
    add("500 with a body", r);
    r = SongServer::FileReply(body);
    r.dropAfter = 2500;
    add("dropped mid-body", r);
    r = SongServer::FileReply(body);
    r.sendContentLength = false;
    add("no Content-Length", r);
    r = SongServer::FileReply("");
    add("Content-Length 0", r);
    for (const char* length : {"-5", "abc", "12x", "99999999999999999999"}) {
        r = TestHttpReply();
        r.rawHead = std::string("HTTP/1.1 200 OK\r\nContent-Length: ") + length + "\r\nConnection: close\r\n\r\n";
        r.body = body;
        add(length, r);
    }
    r = SongServer::FileReply("not found");
    r.status = 404;
    r.reason = "Not Found";
    add("404", r);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetFile("/audio/C/DL_TWO.xm", c.reply);
        Tab().m_strStatus.Empty();
        EXPECT_FALSE(Tab().DownloadFile(server.Url("/audio/C/DL_TWO.xm"), SongPath(L"DL_TWO")));
        DispatchReports();
        EXPECT_STREQ(kFailed, Tab().m_strStatus);
        EXPECT_TRUE(NoFileLeft(L"DL_TWO"));
    }
}

// Each file has its limit (network settings SongMaxMB and LyricMaxKB): a larger
// one is refused before anything is written, however the server goes on.
TEST_F(SongDownload, FilesOverTheirLimitsAreRefused) {
    auto setLimit = [](const wchar_t* key, const wchar_t* value) {
        ::WritePrivateProfileStringW(L"Network", key, value, L".//SetInfo.ini");
    };
    setLimit(L"SongMaxMB", L"1");
    setLimit(L"LyricMaxKB", L"2");
    const std::string overMegabyte(1024 * 1024 + 1, 'x');
    server.SetFile("/audio/C/DL_TWO.xm", SongServer::FileReply(overMegabyte));
    EXPECT_FALSE(Tab().DownloadFile(server.Url("/audio/C/DL_TWO.xm"), SongPath(L"DL_TWO")));
    DispatchReports();
    EXPECT_STREQ(kFailed, Tab().m_strStatus);
    EXPECT_TRUE(NoFileLeft(L"DL_TWO"));
    // At the limit it arrives.
    server.SetFile("/audio/C/DL_TWO.xm", SongServer::FileReply(overMegabyte.substr(1)));
    EXPECT_TRUE(Tab().DownloadFile(server.Url("/audio/C/DL_TWO.xm"), SongPath(L"DL_TWO")));
    RemoveSong(L"DL_TWO");

    // A lyric over its limit: the pick's download stops there, the song is not fetched.
    server.SetFile("/audio/Ksc/DL_ONE.hrt", SongServer::FileReply(std::string(2049, 'l')));
    server.SetFile("/audio/C/DL_ONE.xm", SongServer::FileReply(ToneXm()));
    startTargets = server.Targets().size();
    {
        auto boxes = DialogAnswerer::PressButton(IDYES);
        host->DoubleClickRow(0);
    }
    const bool ended = WaitForResult();
    setLimit(L"SongMaxMB", nullptr);
    setLimit(L"LyricMaxKB", nullptr);
    ASSERT_TRUE(ended);
    EXPECT_STREQ(kFailed, Tab().m_strStatus);
    EXPECT_EQ((std::vector<std::string>{"/audio/Ksc/DL_ONE.hrt"}), NewTargets());
    EXPECT_TRUE(NoFileLeft(L"DL_ONE"));
}

TEST_F(SongDownload, FolderIsMadeAndAnOlderFileIsReplacedOnlyWhenComplete) {
    const CString url = server.Url("/audio/C/DL_TWO.xm");
    // A folder a fresh machine does not have.
    const CString fresh = L"D:/audio_fresh/C/DL_TWO.xm";
    ::DeleteFileW(fresh);
    ::RemoveDirectoryW(L"D:/audio_fresh/C");
    ::RemoveDirectoryW(L"D:/audio_fresh");
    server.SetFile("/audio/C/DL_TWO.xm", SongServer::FileReply(ToneXm()));
    EXPECT_TRUE(Tab().DownloadFile(url, fresh));
    EXPECT_EQ(ToneXm(), ReadBytes(fresh));
    DispatchReports();
    EXPECT_STREQ(kDone, Tab().m_strStatus);

    // A cut download leaves the complete older file as it was.
    TestHttpReply cut = SongServer::FileReply(std::string(8000, 'x'));
    cut.dropAfter = 3000;
    server.SetFile("/audio/C/DL_TWO.xm", cut);
    EXPECT_FALSE(Tab().DownloadFile(url, fresh));
    EXPECT_EQ(ToneXm(), ReadBytes(fresh));
    EXPECT_FALSE(FileExists(fresh + L".part"));
    ::DeleteFileW(fresh);
    ::RemoveDirectoryW(L"D:/audio_fresh/C");
    ::RemoveDirectoryW(L"D:/audio_fresh");
}

TEST_F(SongDownload, AddressesThatAreNoHttpUrlShowNothing) {
    for (const wchar_t* url : {L"", L"not a url", L"https://127.0.0.1/audio/C/DL_TWO.xm", L"ftp://127.0.0.1/x.xm"}) {
        Tab().m_strStatus = L"before";
        EXPECT_FALSE(Tab().DownloadFile(url, SongPath(L"DL_TWO")));
        DispatchReports();
        EXPECT_STREQ(L"before", Tab().m_strStatus);
    }
    EXPECT_FALSE(Tab().DownloadFile(L"http://127.0.0.1/x.xm", L""));
    EXPECT_TRUE(NoFileLeft(L"DL_TWO"));
    EXPECT_TRUE(NewTargets().empty());
}

// A stalled lyric reply: a second missing pick is refused without a question,
// and destroying the tab ends the download at once.
TEST_F(SongDownload, StalledDownloadRefusesASecondAndEndsWithTheTab) {
    TestHttpReply stalled = SongServer::FileReply(ToneLyric());
    stalled.pauseAfter = 10;
    stalled.pauseMs = 120000;
    server.SetFile("/audio/Ksc/DL_ONE.hrt", stalled);
    {
        auto boxes = DialogAnswerer::PressButton(IDYES);
        host->DoubleClickRow(0);
        ASSERT_EQ(1, boxes.Count());
    }
    ASSERT_TRUE(PumpUntil([&] { return NewTargets().size() == 1; }, 30000));
    Pump(300);
    EXPECT_TRUE(Tab().IsDownloading());
    {
        auto boxes = DialogAnswerer::PressButton(IDYES);
        host->DoubleClickRow(1);
        Pump(300);
        EXPECT_EQ(0, boxes.Count());
    }
    EXPECT_EQ(1u, NewTargets().size());

    const DWORD start = ::GetTickCount();
    host->DestroyTab();
    EXPECT_LT(::GetTickCount() - start, 3000u);
    EXPECT_TRUE(NoFileLeft(L"DL_ONE"));
    EXPECT_EQ(nullptr, g_pMp3Dlg);
}

}  // namespace
