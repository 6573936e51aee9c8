// AfxParseURL: the parts of a URL, default ports, and what it refuses.
#include <gtest/gtest.h>

#include "afxinet.h"

namespace {

// Runs AfxParseURL over a table of URLs and compares the return value and all four outputs, for
// refused URLs too. Two further tests cover a null URL and a very long path.
struct UrlCase {
    const wchar_t* url;
    BOOL ok;
    DWORD service;
    const wchar_t* server;
    const wchar_t* object;
    INTERNET_PORT port;
};

// A URL without a port gets the default of its scheme (80, 443 or 21), and one without a path gets
// "/". Query and fragment stay in the object. Spaces around the URL are dropped, but the one
// inside "/a b" is kept.
const UrlCase kUrlCases[] = {
    {L"http://127.0.0.1:8081/audio/C/A100.xm", TRUE, AFX_INET_SERVICE_HTTP, L"127.0.0.1", L"/audio/C/A100.xm", 8081},
    {L"http://songs.example.com/audio/Ksc/A1.hrt", TRUE, AFX_INET_SERVICE_HTTP, L"songs.example.com",
     L"/audio/Ksc/A1.hrt", 80},
    {L"https://example.com/x?y=1&z=2#top", TRUE, AFX_INET_SERVICE_HTTPS, L"example.com", L"/x?y=1&z=2#top", 443},
    {L"http://example.com", TRUE, AFX_INET_SERVICE_HTTP, L"example.com", L"/", 80},
    {L"  http://example.com:81/a b  ", TRUE, AFX_INET_SERVICE_HTTP, L"example.com", L"/a b", 81},
    {L"ftp://files.example.com/pub/", TRUE, AFX_INET_SERVICE_FTP, L"files.example.com", L"/pub/", 21},
    {L"", FALSE, AFX_INET_SERVICE_UNK, L"", L"", 0},
    {L"   ", FALSE, AFX_INET_SERVICE_UNK, L"", L"", 0},
    {L"not a url", FALSE, AFX_INET_SERVICE_UNK, L"", L"", 0},
    {L"/audio/C/A1.xm", FALSE, AFX_INET_SERVICE_UNK, L"", L"", 0},
    {L"http:///audio/C/A1.xm", FALSE, AFX_INET_SERVICE_UNK, L"", L"", 0},
    {L"zzz://example.com/a", FALSE, AFX_INET_SERVICE_UNK, L"", L"", 0},
};

TEST(AfxParseURL, SplitsUrlsIntoServiceServerObjectAndPort) {
    for (const UrlCase& c : kUrlCases) {
        SCOPED_TRACE(testing::Message() << "url \"" << CStringA(c.url).GetString() << "\"");
        // No row expects "old" or port 1, so an output that a failing parse leaves untouched shows
        // up as a mismatch.
        DWORD service = 99;
        CString server = L"old", object = L"old";
        INTERNET_PORT port = 1;
        EXPECT_EQ(c.ok, AfxParseURL(c.url, service, server, object, port));
        EXPECT_EQ(c.service, service);
        EXPECT_STREQ(c.server, server.GetString());
        EXPECT_STREQ(c.object, object.GetString());
        EXPECT_EQ(c.port, port);
    }
}

TEST(AfxParseURL, NullUrlFails) {
    DWORD service = 5;
    CString server, object;
    INTERNET_PORT port = 9;
    EXPECT_FALSE(AfxParseURL(nullptr, service, server, object, port));
    // Failure still writes the outputs: the 5 and 9 set above must be gone.
    EXPECT_EQ(AFX_INET_SERVICE_UNK, service);
    EXPECT_EQ(0, port);
}

// No part has a length limit of its own: a long path comes back whole.
TEST(AfxParseURL, LongObjectComesBackWhole) {
    CString path = L"/";
    for (int i = 0; i < 3000; ++i) path += L'a';
    DWORD service = 0;
    CString server, object;
    INTERNET_PORT port = 0;
    // The object is 3001 characters long, the slash and 3000 letters, and must not be cut.
    ASSERT_TRUE(AfxParseURL(L"http://h" + path, service, server, object, port));
    EXPECT_EQ(path, object);
    EXPECT_EQ(L"h", server);
}

}  // namespace
