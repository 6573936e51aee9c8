// The music tab of the running studio with the local song database and song
// server behind it (the runner starts them): the catalogue listed and paged, a
// search that finds a song and one that finds none, the song downloaded, picked
// and played with its lyric on the canvas; a download whose song folder cannot
// be written, which says so, and works once the folder is back; and, started
// again with the song database out of reach, the list saying so. The studio's
// drive D: is the one `tools/studio run` gives it: the runner's "drive-d" in
// the folder the studio starts in, not the test command's temporary drive.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "audio_capture.h"
#include "program_folder.h"
#include "running_studio.h"
#include "screen_pixels.h"
#include "screen_text.h"
#include "test_windows.h"

namespace {

using apptest::Click;
using apptest::DoubleClick;
using apptest::DrawnText;
using apptest::RunningStudio;
using apptest::TextMatch;
using apptest::WaitFor;

const int kMusicPage = 4;
const COLORREF kBack = RGB(0x1D, 0x1D, 0x1D);
const COLORREF kSongLineColour = 0x1310E8;
// The song the test fetches: the first of the catalogue, searched by its
// pinyin initials.
const wchar_t kCode[] = L"80101";
const wchar_t kTitle[] = L"晚霞小船";

// The drive D: that the runner gives a program started in the working folder
// (as `tools/studio run` gives the studio build/x64/bin/drive-d).
const wchar_t kDriveFolder[] = L"drive-d";

// The working folder's drive-d is what the programs see as D:.
::testing::AssertionResult DriveDIsTheFoldersOwn() {
    const std::wstring probe = L"drive-d-probe-" + std::to_wstring(::GetCurrentProcessId()) + L".txt";
    const std::wstring onDrive = L"D:\\" + probe, inFolder = std::wstring(kDriveFolder) + L"\\" + probe;
    HANDLE file = ::CreateFileW(onDrive.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return ::testing::AssertionFailure() << "drive D: cannot be written";
    ::CloseHandle(file);
    const bool seen = ::GetFileAttributesW(inFolder.c_str()) != INVALID_FILE_ATTRIBUTES;
    ::DeleteFileW(onDrive.c_str());
    if (seen) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "drive D: is not the folder \"drive-d\" where the studio starts, the drive "
                                            "tools/studio run gives it";
}

// Takes the drive's folder away, so that D: leads nowhere, and puts it back.
class DriveAway {
public:
    DriveAway() : m_away(::MoveFileW(kDriveFolder, L"drive-d.away") != FALSE) {}
    ~DriveAway() { Return(); }
    bool Away() const { return m_away; }
    bool Return() {
        if (m_away && ::MoveFileW(L"drive-d.away", kDriveFolder)) m_away = false;
        return !m_away;
    }

private:
    bool m_away;
};

int ItemCount(HWND list) { return (int)::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0); }
int TopIndex(HWND list) { return (int)::SendMessageW(list, LVM_GETTOPINDEX, 0, 0); }
int PerPage(HWND list) { return (int)::SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0); }

int HeaderHeight(HWND list) {
    RECT r = {};
    ::GetWindowRect(::FindWindowExW(list, nullptr, L"SysHeader32", nullptr), &r);
    return r.bottom - r.top;
}

// Where the list's notice stands: under the header, 40 pixels down, 20 in from the sides.
double NoticeMatch(HWND list, const std::wstring& text) {
    RECT area;
    ::GetClientRect(list, &area);
    area.top += HeaderHeight(list) + 40;
    area.left += 20;
    area.right -= 20;
    area.bottom = area.top + 60;
    DrawnText drawn{text, L"微软雅黑", 110, RGB(0xA5, 0xA5, 0xA5), kBack, DT_CENTER | DT_TOP | DT_WORDBREAK | DT_NOPREFIX};
    return TextMatch(list, area, drawn);
}

// The tab's song line: the current song's name or the download's status.
double SongLineMatch(HWND tab, const std::wstring& text) {
    RECT client;
    ::GetClientRect(tab, &client);
    return TextMatch(tab, RECT{90, 7, client.right, 40}, DrawnText{text, L"微软雅黑", 130, kSongLineColour, kBack});
}

// Replaces the search text as a person does: everything selected and typed over.
void Search(HWND edit, const std::wstring& text) {
    ::PostMessageW(edit, EM_SETSEL, 0, -1);
    ::PostMessageW(edit, WM_CHAR, VK_BACK, 1);
    apptest::TypeText(edit, text);
}

::testing::AssertionResult SearchShows(HWND edit, HWND list, const std::wstring& text, int rows) {
    Search(edit, text);
    wchar_t shown[64] = {};
    if (WaitFor([&] {
            ::SendMessageW(edit, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(shown));
            return text == shown && ItemCount(list) == rows;
        }, 30))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the search edit holds " << shown << " (" << wcslen(shown)
                                         << " characters), the list " << ItemCount(list) << " rows";
}

// The lyric lines' band of the portrait canvas (layers 6 and 7) on the output window.
struct LyricBand {
    int white = 0, sung = 0;
};
LyricBand LyricOnCanvas(HWND output) {
    const RECT canvas = videotest::ClientOnScreen(output);
    const RECT band = {canvas.left, canvas.top + 1290, canvas.right, canvas.top + 1510};
    const videotest::ScreenArea area = videotest::ScreenArea::Capture(band);
    LyricBand seen;
    seen.white = area.Count([](int r, int g, int b) { return r > 235 && g > 235 && b > 235; });
    seen.sung = area.Count([](int r, int g, int b) { return b > 200 && r < 60 && g < 60; });
    return seen;
}

class MusicWithServers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InstallProgramPictures());
        ::DeleteFileW(L"SetInfo.ini");
        apptest::SetSetting(L"SetInfo", L"Blue", L"0");
        ASSERT_TRUE(apptest::UseLocalServers()) << "no local servers: run with STUDIO_WITH_SERVERS=1";
        ASSERT_TRUE(DriveDIsTheFoldersOwn());
        for (const std::wstring& file : {L"D:\\audio\\C\\" + std::wstring(kCode) + L".xm",
                                         L"D:\\audio\\KSC\\" + std::wstring(kCode) + L".hrt"})
            ::DeleteFileW(file.c_str());
        ::SetCursorPos(3200, 1900);
    }

    // Starts the studio with its window where the whole music tab can be seen
    // and the music page picked.
    void StartOnMusicPage() {
        ASSERT_TRUE(studio.Start());
        ::SetWindowPos(studio.Main(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(WaitFor([&] { return studio.SongList() != nullptr && studio.SettingsPanel() != nullptr; }, 60));
        studio.ShowSettingsPage(kMusicPage);
        ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(studio.SongList()) != FALSE; }, 30)) << "no music page";
        WaitFor([] { return false; }, 1);  // its first painting
    }

    RunningStudio studio;
};

TEST_F(MusicWithServers, ListsPagesSearchesDownloadsAndPlaysASongWithItsLyric) {
    ASSERT_TRUE(capture::Available()) << "STUDIO_AUDIO_FILE is not set for this test program";
    StartOnMusicPage();
    const HWND list = studio.SongList(), edit = studio.SearchEdit(), tab = studio.MusicTab();

    // The catalogue, newest codes first, more than a page of it.
    ASSERT_TRUE(WaitFor([&] { return ItemCount(list) > PerPage(list); }, 30)) << ItemCount(list) << " rows";
    EXPECT_EQ(1, apptest::CountRequests({"song-db", "rows: select * from TotalSong order by Code desc limit 100"}));
    videotest::SaveScreenshot("music_tab_catalogue.png");

    // The paging buttons under the list: next page, last page, first page.
    RECT client;
    ::GetClientRect(tab, &client);
    const int lastLeft = client.right - 90;
    const POINT first = {lastLeft - 240 + 33, 614}, next = {lastLeft - 80 + 33, 614}, last = {lastLeft + 33, 614};
    Click(tab, next);
    EXPECT_TRUE(WaitFor([&] { return TopIndex(list) > 0; }, 10)) << "next page";
    Click(tab, last);
    EXPECT_TRUE(WaitFor([&] { return TopIndex(list) + PerPage(list) >= ItemCount(list); }, 10)) << "last page";
    Click(tab, first);
    EXPECT_TRUE(WaitFor([&] { return TopIndex(list) == 0; }, 10)) << "first page";

    // A search that finds nothing says so; the quote of a pinyin finds its song.
    ASSERT_TRUE(SearchShows(edit, list, L"qqqq", 0));
    EXPECT_TRUE(WaitFor([&] { return NoticeMatch(list, L"没有找到与“qqqq”相符的歌曲") > 0.9; }, 10))
        << NoticeMatch(list, L"没有找到与“qqqq”相符的歌曲");
    videotest::SaveScreenshot("music_tab_nothing_found.png");
    EXPECT_TRUE(SearchShows(edit, list, L"xi'an", 1));
    EXPECT_TRUE(WaitFor([&] { return NoticeMatch(list, L"没有找到与“qqqq”相符的歌曲") < 0.2; }, 10)) << "the notice stays";
    ASSERT_TRUE(SearchShows(edit, list, L"wxxc", 1));

    // The song is not here yet: the pick offers to download it.
    const POINT row = {300, HeaderHeight(list) + 6};
    DoubleClick(list, row);
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = studio.MessageBoxWith(L"歌曲文件不存在，是否下载?")) != nullptr; }, 30));
    ::PostMessageW(box, WM_COMMAND, IDYES, 0);
    const std::wstring songPath = L"D:\\audio\\C\\" + std::wstring(kCode) + L".xm";
    const std::wstring lyricPath = L"D:\\audio\\KSC\\" + std::wstring(kCode) + L".hrt";
    const std::string song = apptest::ServerFile(L"audio\\C\\" + std::wstring(kCode) + L".xm");
    const std::string lyric = apptest::ServerFile(L"audio\\Ksc\\" + std::wstring(kCode) + L".hrt");
    ASSERT_GT(song.size(), 100000u);
    ASSERT_TRUE(WaitFor([&] { return apptest::ReadFileBytes(songPath) == song; }, 120)) << "the song did not arrive";
    EXPECT_EQ(lyric, apptest::ReadFileBytes(lyricPath));
    EXPECT_TRUE(WaitFor([&] { return SongLineMatch(tab, L"下载完成") > 0.9; }, 10)) << SongLineMatch(tab, L"下载完成");

    // Picked again, it is loaded; play starts the song and its lyric on the canvas.
    DoubleClick(list, row);
    EXPECT_TRUE(WaitFor([&] { return SongLineMatch(tab, kTitle) > 0.9; }, 30)) << SongLineMatch(tab, kTitle);
    const HWND output = studio.Output(), panel = studio.VideoPanel();
    ASSERT_NE(nullptr, output);
    const LyricBand before = LyricOnCanvas(output);
    const size_t mark = capture::SettledMark();
    RECT panelClient;
    ::GetClientRect(panel, &panelClient);
    const POINT play = {(panelClient.right - 120) / 2 + 23, 853};
    Click(panel, play);
    EXPECT_TRUE(WaitFor([&] { return LyricOnCanvas(output).white > before.white + 500; }, 30)) << "no lyric";
    EXPECT_TRUE(WaitFor([&] { return LyricOnCanvas(output).sung > before.sung + 300; }, 30)) << "no word sung";
    videotest::SaveScreenshot("music_local_song_playing.png");
    EXPECT_TRUE(WaitFor([&] { return capture::Rms(capture::Since(mark)) > 0.01; }, 30)) << "nothing was heard";

    // Stopped, the canvas loses the lyric.
    Click(panel, play);
    EXPECT_TRUE(WaitFor([&] { return LyricOnCanvas(output).white <= before.white + 100; }, 30));
    EXPECT_TRUE(studio.Close());
}

TEST_F(MusicWithServers, ASongFolderThatCannotBeWrittenIsToldAndTheNextTryWorks) {
    StartOnMusicPage();
    const HWND list = studio.SongList(), edit = studio.SearchEdit(), tab = studio.MusicTab();
    ASSERT_TRUE(SearchShows(edit, list, L"wxxc", 1));
    const POINT row = {300, HeaderHeight(list) + 6};
    const std::wstring songPath = L"D:\\audio\\C\\" + std::wstring(kCode) + L".xm";
    const std::wstring unwritable = L"下载失败! 无法写入歌曲文件夹 D:/audio/KSC";
    {
        // No drive D: at all: its folder is gone.
        DriveAway away;
        ASSERT_TRUE(away.Away());
        DoubleClick(list, row);
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (box = studio.MessageBoxWith(L"歌曲文件不存在，是否下载?")) != nullptr; }, 30));
        ::PostMessageW(box, WM_COMMAND, IDYES, 0);
        EXPECT_TRUE(WaitFor([&] { return SongLineMatch(tab, unwritable) > 0.9; }, 60)) << SongLineMatch(tab, unwritable);
        videotest::SaveScreenshot("music_tab_song_folder_unwritable.png");
        ASSERT_TRUE(away.Return());
    }
    // The drive back, the same pick downloads the song.
    DoubleClick(list, row);
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = studio.MessageBoxWith(L"歌曲文件不存在，是否下载?")) != nullptr; }, 30));
    ::PostMessageW(box, WM_COMMAND, IDYES, 0);
    const std::string song = apptest::ServerFile(L"audio\\C\\" + std::wstring(kCode) + L".xm");
    EXPECT_TRUE(WaitFor([&] { return apptest::ReadFileBytes(songPath) == song; }, 120)) << "the song did not arrive";
    EXPECT_TRUE(WaitFor([&] { return SongLineMatch(tab, L"下载完成") > 0.9; }, 10)) << SongLineMatch(tab, L"下载完成");
    ASSERT_TRUE(studio.Close());

    // Started again, the drive still holds the song: the pick loads it.
    StartOnMusicPage();
    ASSERT_TRUE(SearchShows(studio.SearchEdit(), studio.SongList(), L"wxxc", 1));
    DoubleClick(studio.SongList(), row);
    EXPECT_TRUE(WaitFor([&] { return SongLineMatch(studio.MusicTab(), kTitle) > 0.9; }, 30))
        << SongLineMatch(studio.MusicTab(), kTitle);
    EXPECT_EQ(nullptr, studio.MessageBoxWith(L"歌曲文件不存在，是否下载?"));
    EXPECT_TRUE(studio.Close());
}

TEST_F(MusicWithServers, AnUnreachableSongDatabaseIsToldInTheList) {
    apptest::SetSetting(L"Network", L"SongDbUrl", L"http://127.0.0.1:1/ceshi.php");
    StartOnMusicPage();
    const HWND list = studio.SongList();
    EXPECT_EQ(0, ItemCount(list));
    EXPECT_TRUE(WaitFor([&] { return NoticeMatch(list, L"无法连接歌曲库，请检查网络后重新搜索") > 0.9; }, 10))
        << NoticeMatch(list, L"无法连接歌曲库，请检查网络后重新搜索");
    videotest::SaveScreenshot("music_tab_unreachable.png");
    EXPECT_TRUE(studio.Close());
}

}  // namespace
