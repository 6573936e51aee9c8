// Checks on what store pages hand the program.
#include <gtest/gtest.h>

#include "store/browser_event_handler.h"
#include "store/page_input.h"

TEST(PageInput, PlainFileNames) {
    // Near misses that must pass: a device name needs COM or LPT with exactly one digit from one
    // to nine, so con1, COM0 and COM with two superscript ones are ordinary names. Dots are fine
    // at the start or inside.
    for (const wchar_t* ok : {L"sea.zip", L"背景", L"a b.mp4", L"con1", L"COM0", L"x..y", L".hidden", L"COM\u2074",
                              L"LPT\u2079.zip", L"COM\u00B9\u00B9"})
        EXPECT_TRUE(IsPlainFileName(ok)) << CefString(ok).ToString();
    // Refused are empty and dot names, separators, the drive colon, wildcards, control characters
    // and a dot or space at the end. Device names fail in any letter case and with an extension,
    // even after a space. The last two plain names are files the program itself keeps in Mould.
    for (const wchar_t* bad :
         {L"", L".", L"..", L"a/b", L"a\\b", L"C:x", L"a*", L"a?", L"a\"", L"a<", L"a>", L"a|", L"a\tb", L"a.",
          L"a ", L"CON", L"con.txt", L"Nul", L"COM1", L"lpt9.zip", L"AUX .x", L"TrivoxTheme.xml", L"USER.JPG",
          // The system takes the superscript digits one to three for device digits too.
          L"COM\u00B9", L"com\u00B2.zip", L"LPT\u00B3", L"lpt\u00B2 .x"})
        EXPECT_FALSE(IsPlainFileName(bad)) << CefString(bad).ToString();
}

// An origin is scheme, host and port: the host is lowered, 443 is dropped for https while 8080
// stays, and user name, path and query are cut. Other schemes, an empty host, a space in the host
// or a port such as 8x give an empty string.
TEST(PageInput, Origins) {
    struct Case {
        const wchar_t* url;
        const wchar_t* origin;
    } cases[] = {
        {L"https://Store.Example/advertising/liveBroad/index.html", L"https://store.example"},
        {L"https://store.example:443/x", L"https://store.example"},
        {L"http://127.0.0.1:8080/a?b#c", L"http://127.0.0.1:8080"},
        {L"http://user:pw@h:81/", L"http://h:81"},
        {L"http://localhost/", L"http://localhost"},
        {L"file:///C:/x", L""},
        {L"calc", L""},
        {L"http://:80/", L""},
        {L"http://h:8x/", L""},
        {L"http://a b/", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlOrigin(c.url), CString(c.origin)) << CefString(c.url).ToString();
}

TEST(PageInput, ErrorPageIsEscapedAndRetriesWebAddressesOnly) {
    struct Case {
        const wchar_t* url;
        const wchar_t* retry;  // the retry link's markup, or nullptr for none
    } cases[] = {
        {L"http://h/<script>a</script>?x=\"1\"&y'",
         L"<a id=\"retry\" href=\"http://h/&lt;script&gt;a&lt;/script&gt;?x=&quot;1&quot;&amp;y&#39;\">重试</a>"},
        {L"https://store.example/advertising/liveBroad/index.html",
         L"<a id=\"retry\" href=\"https://store.example/advertising/liveBroad/index.html\">重试</a>"},
        {L"javascript:alert(1)", nullptr},
        {L"file:///C:/x.html", nullptr},
    };
    for (const Case& c : cases) {
        // The address and the error text both carry markup, so escaping is checked in the link and
        // in the detail line.
        const CString page = CCefBrowserEventHandler::ErrorPage(c.url, L"net::ERR_<b>", -102);
        SCOPED_TRACE(CefString(page.GetString()).ToString());
        EXPECT_NE(-1, page.Find(L"<h2>无法连接素材商城</h2><p>请检查网络连接，然后点击“重试”。</p>"));
        EXPECT_NE(-1, page.Find(L"<p class=\"detail\">net::ERR_&lt;b&gt; (-102)</p>"));
        EXPECT_EQ(-1, page.Find(L"<script>"));
        EXPECT_EQ(-1, page.Find(L"<b>"));
        // The javascript and file addresses still get the page and its texts, only without a link
        // to follow.
        EXPECT_EQ(c.retry != nullptr, page.Find(L"id=\"retry\"") != -1);
        if (c.retry != nullptr) {
            EXPECT_NE(-1, page.Find(c.retry));
        }
    }
}
