/*
 * Checks the song database client from the text of a reply up to the requests it sends. The
 * parsing and escaping tests call the functions directly, while the SongDbTest ones store a
 * loopback server's address as the SongDbUrl setting, run a query and then compare the requests
 * the server recorded. Replies are UTF-8 on the wire and ANSI in the client's rows, so expected
 * values go through the Utf8 and Ansi helpers. The last tests call the curl callbacks by hand,
 * without a transfer.
 */
#include "net/curl_callbacks.h"
#include "net/curl_http_client.h"
#include "net/song_db_client.h"

#include "loopback_http_server.h"
#include "net_test_support.h"

#include <gtest/gtest.h>

#include <atlconv.h>
#include <io.h>

namespace {

// Without a code page argument CW2A uses the thread's ANSI code page, so the Chinese texts
// expected below depend on the system's setting.
std::string Ansi(const wchar_t* text) { return std::string(CW2A(text)); }

std::string Utf8(const wchar_t* text) { return std::string(CW2A(text, CP_UTF8)); }

// Clearing on both sides keeps the address of a loopback server that has ended out of the next
// test.
class SongDbTest : public ::testing::Test {
protected:
    void SetUp() override { ClearNetSettings(); }
    void TearDown() override { ClearNetSettings(); }

    // Points the client at the server's "/ceshi.php".
    void UseServer(const LoopbackHttpServer& server) {
        SetNetSetting(L"SongDbUrl", CString(server.Url("/ceshi.php").c_str()));
    }
};

TestHttpReply Text(const std::string& body) {
    TestHttpReply r;
    r.body = body;
    return r;
}

}  // namespace

// A row counts once "||" closes it, and a field once "##" closes it inside its row. In
// "Code::1##Name::x||" the Name field is therefore dropped and Code stays. A field splits at its
// first "::", so "Url::http::x::y" gives the value "http::x::y".
TEST(SongDbReply, ParsesRowsAndFields) {
    struct Case {
        const char* name;
        // A std::string, because one reply holds a NUL: "Name::a\0b##||" is given with its length
        // of 13, and a plain literal would end after the "a".
        std::string reply;
        std::vector<SongDbRow> rows;
    } cases[] = {
        {"two rows", "Code::1001##Name::Moon##||Code::1002##Name::Sun##||",
         {{{"Code", "1001"}, {"Name", "Moon"}}, {{"Code", "1002"}, {"Name", "Sun"}}}},
        {"empty reply", "", {}},
        {"last row without ||", "Code::1##||Code::2##", {{{"Code", "1"}}}},
        {"last field without ##", "Code::1##Name::x||", {{{"Code", "1"}}}},
        {"first of a column wins", "Code::1##Code::2##||", {{{"Code", "1"}}}},
        {"value holding ::", "Url::http::x::y##||", {{{"Url", "http::x::y"}}}},
        {"empty row kept", "||Code::3##||", {{}, {{"Code", "3"}}}},
        {"fields without :: add nothing", "junk##x##::##Name::##||", {{{"", ""}, {"Name", ""}}}},
        {"stray separators", "####||||", {{}, {}}},
        {"one character left", "Code::1##N||", {{{"Code", "1"}}}},
        {"no terminators at all", "Code::1", {}},
        {"embedded NUL", std::string("Name::a\0b##||", 13), {{{"Name", std::string("a\0b", 3)}}}},
    };
    for (const Case& c : cases) {
        // The row already in the list must be gone afterwards: parsing replaces the rows and does
        // not append.
        std::vector<SongDbRow> rows = {{{"old", "row"}}};
        ParseSongDbReply(c.reply, rows);
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

// A row of -1, a row equal to the count and an unknown column all give empty text, so a caller
// cannot tell them from a stored empty value. Filling m_rows directly makes a server unnecessary.
TEST(SongDbReply, GetValueBounds) {
    SongDbClient client;
    ParseSongDbReply("Code::7##||", client.m_rows);
    EXPECT_EQ(client.GetRowCount(), 1);
    EXPECT_EQ(client.GetValue(0, "Code"), "7");
    EXPECT_EQ(client.GetValue(-1, "Code"), "");
    EXPECT_EQ(client.GetValue(1, "Code"), "");
    EXPECT_EQ(client.GetValue(0, "Name"), "");
}

TEST(SongDbText, SqlEscapingOnWholeCharacters) {
    EXPECT_EQ(SongDbClient::EscapeSqlText(std::string("O'Neil")), "O''Neil");
    // The backslash is doubled along with the quote. With the quote alone doubled, a database that
    // reads backslash escapes would take the first quote as escaped and the second as the end of
    // the literal.
    EXPECT_EQ(SongDbClient::EscapeSqlText(std::string("a\\'; drop table TotalSong; --")),
              "a\\\\''; drop table TotalSong; --");
    EXPECT_EQ(SongDbClient::EscapeSqlText(CString(L"it's")), CString(L"it''s"));
    // "乗" is 0x81 0x5C in code page 936: its second byte is not a backslash.
    std::string gbk = Ansi(L"乗'");
    // Stops the test when the ANSI code page is not 936, since the bytes would differ and the next
    // check would mean nothing.
    ASSERT_EQ(gbk, std::string("\x81\x5c'"));
    // Escaping byte by byte would double the 0x5C and tear the character apart; just the quote may
    // grow.
    EXPECT_EQ(SongDbClient::EscapeSqlText(gbk), std::string("\x81\x5c''"));
}

TEST(SongDbText, Conversions) {
    std::string out = "kept";
    SongDbClient::AnsiToUtf8("", &out);
    // Empty input leaves the output as it was, so a caller that reuses a string has to clear it
    // first.
    EXPECT_EQ(out, "kept");
    SongDbClient::AnsiToUtf8(Ansi(L"月亮"), &out);
    EXPECT_EQ(out, Utf8(L"月亮"));
    SongDbClient::Utf8ToAnsi(Utf8(L"太阳"), &out);
    EXPECT_EQ(out, Ansi(L"太阳"));
}

TEST_F(SongDbTest, SelectPostsJsonAndParsesTheReply) {
    LoopbackHttpServer server([](const TestHttpRequest&) {
        return Text(Utf8(L"Code::1001##Name::  月亮##Singer::歌手##Mp3Format::1##||Code::1002##Name::Sun##||"));
    });
    UseServer(server);
    SongDbClient client;
    ASSERT_TRUE(client.Select("select * from TotalSong order by Code desc limit 100"));
    ASSERT_EQ(client.GetRowCount(), 2);
    // Leading spaces belong to the value and are kept.
    EXPECT_EQ(client.GetValue(0, "Name"), Ansi(L"  月亮"));
    EXPECT_EQ(client.GetValue(0, "Singer"), Ansi(L"歌手"));
    EXPECT_EQ(client.GetValue(1, "Code"), "1002");

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/ceshi.php");
    EXPECT_EQ(requests[0].body, "{\"sql_select\":\"select * from TotalSong order by Code desc limit 100\"}");
    // This is the type libcurl gives a post when no Content-Type is set.
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(SongDbTest, SearchTextNeverChangesTheQuery) {
    LoopbackHttpServer server([](const TestHttpRequest&) { return Text(""); });
    UseServer(server);
    // The music tab's search query with a hostile search text, escaped by the client.
    CString search = L"x' or '1'='1\"\\\n歌";
    CString sql;
    // The format yields a percent sign, the escaped text and another percent sign, which puts the
    // text between two LIKE wildcards.
    sql.Format(L"select * from TotalSong where PinYin like '%%%s%%' order by Num asc limit 100",
               SongDbClient::EscapeSqlText(search).GetString());
    SongDbClient client;
    // An empty reply is a successful query with no rows, unlike a failed transfer.
    EXPECT_TRUE(client.Select(std::string(CW2A(sql))));
    EXPECT_EQ(client.GetRowCount(), 0);
    auto requests = server.Requests();
    // Two escapings apply in turn. The single backslash becomes two for SQL and then four in the
    // JSON text, while the double quote is left alone by the first and gets one backslash from the
    // second.
    ASSERT_EQ(requests.size(), 1u);
    // The literal stays one literal ('' and \\), and the JSON string stays one
    // string (\" \\ \n escaped).
    EXPECT_EQ(requests[0].body,
              "{\"sql_select\":\"select * from TotalSong where PinYin like "
              "'%x'' or ''1''=''1\\\"\\\\\\\\\\n" + Utf8(L"歌") + "%' order by Num asc limit 100\"}");
}

TEST_F(SongDbTest, FailuresLeaveNoRows) {
    SongDbClient client;
    {
        LoopbackHttpServer server([](const TestHttpRequest&) { return Text("Code::1##||"); });
        UseServer(server);
        ASSERT_TRUE(client.Select("select 1"));
        // The row has to be there first, so that the count of 0 below shows that a failed query
        // drops earlier rows.
        ASSERT_EQ(client.GetRowCount(), 1);
    }
    // The server is gone: the connection is refused.
    EXPECT_FALSE(client.Select("select 1"));
    EXPECT_EQ(client.GetRowCount(), 0);

    // A server that answers too late: the 3-second limit ends the query.
    TestHttpReply late = Text("Code::1##||");
    late.delayMs = 20000;
    // The handler holds late by reference, so late is declared first and outlives the server.
    LoopbackHttpServer slow([&](const TestHttpRequest&) { return late; });
    UseServer(slow);
    EXPECT_FALSE(client.Select("select 1"));
    EXPECT_EQ(client.GetRowCount(), 0);
}

TEST_F(SongDbTest, UpdateInsertAndGeneralPosts) {
    std::string answer;
    // The handler reads answer at each request, so assigning to it between calls changes the next
    // reply.
    LoopbackHttpServer server([&](const TestHttpRequest&) { return Text(answer); });
    UseServer(server);
    SongDbClient client;
    answer = "1";
    EXPECT_TRUE(client.SongDbUpdate("update TotalSong set Num=1"));
    EXPECT_TRUE(client.SongDbInsert(CString(L"insert into TotalSong values('歌')")));
    answer = "0";
    // The request itself succeeds here; the reply "0" is what makes the call return false.
    EXPECT_FALSE(client.SongDbInsert(std::string("insert 2")));
    answer = "12";
    EXPECT_TRUE(client.HttpPostFlag(server.Url("/flag")));
    EXPECT_TRUE(client.HttpPostJson(server.Url("/json"), Ansi(L"{\"k\":\"值\"}")));
    SetNetSetting(L"ProbeUrl", CString(server.Url("/probe").c_str()));
    EXPECT_TRUE(client.HttpProbe());

    auto r = server.Requests();
    // The requests are kept in call order: update, two inserts, flag, JSON post, probe. The
    // refused insert is r[2].
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].body, "{\"sql_update\":\"update TotalSong set Num=1\"}");
    EXPECT_EQ(r[1].body, "{\"sql_insert\":\"insert into TotalSong values('" + Utf8(L"歌") + "')\"}");
    EXPECT_EQ(r[3].target, "/flag");
    EXPECT_EQ(r[3].body, "");
    EXPECT_EQ(r[4].Header("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_EQ(r[4].body, Utf8(L"{\"k\":\"值\"}"));
    EXPECT_EQ(r[5].target, "/probe");
}

TEST_F(SongDbTest, GeneralClient) {
    LoopbackHttpServer server([](const TestHttpRequest& q) { return Text("echo:" + q.method + ":" + q.body); });
    CurlHttpClient client;
    std::string reply;
    EXPECT_EQ(client.Get(server.Url("/g"), &reply), CURLE_OK);
    EXPECT_EQ(reply, "echo:GET:");
    reply.clear();
    EXPECT_EQ(client.Post(server.Url("/p"), "a=1&b=2", &reply), CURLE_OK);
    EXPECT_EQ(reply, "echo:POST:a=1&b=2");
    reply.clear();
    EXPECT_EQ(client.GetWithCa(server.Url("/c"), &reply, nullptr), CURLE_OK);
    EXPECT_EQ(reply, "echo:GET:");

    reply.clear();
    curl_slist* headers = curl_slist_append(nullptr, "X-Caller: yes");
    // The 0 keeps the header list from being sent and the 1 in the next call sends it. The test
    // frees neither handle nor list and builds a new list for the second call, so it counts on
    // PostOnHandle taking both over.
    EXPECT_EQ(client.PostOnHandle(server.Url("/h0"), "m0", &reply, 0, curl_easy_init(), headers), CURLE_OK);
    EXPECT_EQ(reply, "echo:POST:m0");
    headers = curl_slist_append(nullptr, "X-Caller: yes");
    EXPECT_EQ(client.PostOnHandle(server.Url("/h1"), "m1", &reply, 1, curl_easy_init(), headers), CURLE_OK);
    EXPECT_EQ(client.PostOnHandle(server.Url("/h2"), "", &reply, 0, nullptr, nullptr), CURLE_FAILED_INIT);
    auto r = server.Requests();
    // Six calls went to the server's client but five requests arrived: the null handle fails
    // before anything is sent.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_FALSE(r[3].HasHeader("X-Caller"));
    EXPECT_EQ(r[4].Header("X-Caller"), "yes");
}

// libcurl ends a transfer when a write callback returns another count than it was given, so a
// result other than 3 here means "stop".
TEST(CurlCallbacks, CollectedReplyIsBounded) {
    std::string out;
    char data[16] = "abc";
    EXPECT_EQ(CurlWriteToString(data, 1, 3, &out), 3u);
    EXPECT_EQ(out, "abc");
    EXPECT_NE(CurlWriteToString(data, 1, 3, nullptr), 3u);
    EXPECT_NE(CurlWriteToString(nullptr, 1, 3, &out), 3u);
    // A reply that would pass the limit ends the transfer instead of growing.
    out.assign(kMaxCollectedReply - 2, 'x');
    // Two bytes are free and three arrive, so the limit would be passed by one. The piece is
    // refused whole; no part of it is appended.
    EXPECT_NE(CurlWriteToString(data, 1, 3, &out), 3u);
    EXPECT_EQ(out.size(), kMaxCollectedReply - 2);

    long length = 0;
    char line[] = "Content-Length: 4096\r\n";
    EXPECT_EQ(ParseContentLengthHeader(line, 1, strlen(line), &length), strlen(line));
    EXPECT_EQ(length, 4096);
    char other[] = "Content-Type: text/plain\r\n";
    // A header of another name still returns its full length, or the transfer would end, and
    // leaves the earlier length alone.
    EXPECT_EQ(ParseContentLengthHeader(other, 1, strlen(other), &length), strlen(other));
    EXPECT_EQ(length, 4096);
}

TEST(CurlCallbacks, TraceHidesCredentials) {
    // Captures what the trace prints.
    ScratchFolder folder;
    CString path = folder / L"trace.txt";
    // Text buffered earlier must reach the real output before the descriptor is switched, or it
    // would land in the capture.
    fflush(stdout);
    int saved = _dup(_fileno(stdout));
    FILE* capture = _wfopen(path, L"w");
    ASSERT_NE(capture, nullptr);
    _dup2(_fileno(capture), _fileno(stdout));
    char header[] = "GET / HTTP/1.1\r\nAuthorization: Basic c2VjcmV0OnB3\r\nHost: h\r\n\r\n";
    char body[] = "payload";
    CurlDebugCallback(nullptr, CURLINFO_HEADER_OUT, header, strlen(header), nullptr);
    // The length is 3 although the text is longer: the callback must go by the size, because
    // curl's data has no terminator.
    CurlDebugCallback(nullptr, CURLINFO_DATA_IN, body, 3, nullptr);
    CurlDebugCallback(nullptr, CURLINFO_TEXT, body, 3, nullptr);
    // Pushes the captured text into the file while the descriptor still points there.
    fflush(stdout);
    _dup2(saved, _fileno(stdout));
    _close(saved);
    // An open file could not be removed with the scratch folder.
    fclose(capture);
    std::string printed = ReadFileBytes(path);
    EXPECT_NE(printed.find("[HEADER_OUT]GET / HTTP/1.1"), std::string::npos);
    EXPECT_NE(printed.find("Authorization: [hidden]"), std::string::npos);
    EXPECT_EQ(printed.find("c2VjcmV0OnB3"), std::string::npos);
    EXPECT_NE(printed.find("Host: h"), std::string::npos);
    EXPECT_NE(printed.find("[DATA_IN]pay"), std::string::npos);
    EXPECT_EQ(printed.find("payload"), std::string::npos);
}
