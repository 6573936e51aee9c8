// The song search: the SQL the song database receives for what is typed, the
// rows the list then shows, and a server that cannot be reached.
#include <gtest/gtest.h>

#include <memory>

#include "dialog_answerer.h"
#include "music/song_query.h"
#include "music_test_env.h"
#include "net_test_support.h"
#include "song_server.h"
#include "tab_host.h"

using namespace musictest;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new MusicEnvironment);

// Types as a user does: the old text selected and deleted, then key by key
// (the multi-line edit reports no change for text set as a whole).
void Type(CEdit& edit, const std::wstring& text) {
    if (edit.GetWindowTextLength() > 0) {
        edit.SendMessage(EM_SETSEL, 0, -1);
        edit.SendMessage(WM_CHAR, VK_BACK, 1);
    }
    for (wchar_t c : text) edit.SendMessage(WM_CHAR, c, 1);
}

// Sets the whole text at once and reports the change as typing would. The
// one-line edit takes no more typed or pasted text than it shows, and reports
// no change for text set as a whole, so longer texts can only arrive this way.
void SetText(CEdit& edit, const std::wstring& text) {
    edit.SetWindowText(text.c_str());
    edit.GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(edit.GetDlgCtrlID(), EN_CHANGE), (LPARAM)edit.m_hWnd);
}

std::string SearchSql(const std::string& inner) {
    return "select * from TotalSong where PinYin like '%" + inner + "%' order by Num asc limit 100";
}

TEST(SongSearch, TypedTextBecomesTheQuery) {
    const std::string kDefault = "select * from TotalSong order by Code desc limit 100";
    const std::wstring sixty(60, L'x');
    struct Case {
        std::wstring typed;
        bool setWhole;
        std::string sql;
    } cases[] = {
        {L"abc", false, SearchSql("abc")},
        {L"", false, kDefault},              // emptied again: the default query
        {L"a'b", false, SearchSql("a''b")},  // the quote stays inside the SQL string
        {L"\"x\\", false, SearchSql("\"x\\\\")},  // JSON-escaped on the way
        {L"a\\'; drop table TotalSong; --", true, SearchSql("a\\\\''; drop table TotalSong; --")},
        {sixty, true, SearchSql(std::string(49, 'x'))},
        {L"yue", false, SearchSql("yue")},
    };
    SongServer server;
    server.SetCatalog({});
    TabHost host;
    ASSERT_EQ(std::vector<std::string>{kDefault}, server.Queries());  // at start
    auto boxes = DialogAnswerer::PressButton(IDOK);
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.typed));
        const size_t before = server.Queries().size();
        if (c.setWhole)
            SetText(host.Tab().m_editSearch, c.typed);
        else
            Type(host.Tab().m_editSearch, c.typed);
        const std::vector<std::string> queries = server.Queries();
        ASSERT_GT(queries.size(), before);
        if (before == 1) {
            EXPECT_EQ(4u, queries.size());  // "abc" into the empty edit: one query a keystroke
        }
        EXPECT_EQ(c.sql, queries.back());
    }
    EXPECT_EQ(0, boxes.Count());
}

TEST(SongSearch, RowsAreListedWithLeadingSpacesRemoved) {
    SongServer server;
    server.SetCatalog({{L"C200", L"  月亮代表我的心 ", L"邓丽君", 3}, {L"C201", L"\t甜蜜蜜", L"邓丽君", 1}});
    TabHost host;
    const std::vector<SongEntry>& rows = host.Tab().m_listSongs.m_vecSongs;
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(2, host.Tab().m_listSongs.GetItemCount());
    EXPECT_STREQ(L"C200", rows[0].Code);
    EXPECT_STREQ(L"月亮代表我的心 ", rows[0].Name);  // the trailing space goes only when picked
    EXPECT_STREQ(L"邓丽君", rows[0].Singer);
    EXPECT_EQ(3, rows[0].Mp3Format);
    EXPECT_STREQ(L"甜蜜蜜", rows[1].Name);
    EXPECT_STREQ(L"甜蜜蜜", host.Tab().m_listSongs.GetItemText(1, 1));

    // A new search replaces the rows.
    server.SetCatalog({{L"C300", L"新歌", L"某人"}});
    Type(host.Tab().m_editSearch, L"x");
    ASSERT_EQ(1, host.Tab().m_listSongs.GetItemCount());
    EXPECT_STREQ(L"新歌", host.Tab().m_listSongs.GetItemText(0, 1));
}

TEST(SongSearch, UnreachableServerLeavesAnEmptyListAndNoBox) {
    SetNetSetting(L"SongDbUrl", L"http://127.0.0.1:1/ceshi.php");
    {
        auto boxes = DialogAnswerer::PressButton(IDOK);
        TabHost host;
        EXPECT_EQ(0, host.Tab().m_listSongs.GetItemCount());
        Type(host.Tab().m_editSearch, L"abc");
        Pump(100);
        EXPECT_EQ(0, host.Tab().m_listSongs.GetItemCount());
        EXPECT_EQ(0, boxes.Count());
    }
    ClearNetSettings();
}

}  // namespace
