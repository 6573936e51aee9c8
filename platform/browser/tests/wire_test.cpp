// The WebSocket wire: the accept key (RFC 6455's own example), base64, and the
// net error names.
#include <gtest/gtest.h>

#include "net_errors.h"
#include "websocket_client.h"

using namespace qelbrowser;

// Checks the handshake and error helpers as plain functions on fixed inputs, without opening a
// connection.
TEST(Wire, AcceptKeyOfTheStandardsExample) {
    EXPECT_EQ(WebSocketAcceptFor("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(Wire, Base64RoundTripAndRejects) {
    // Lengths 0 to 3 cover each padding case. The last text needs its explicit length of 10, since
    // it starts with a zero byte.
    for (std::string text : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                             std::string("\x00\xff\x10 binary", 10)}) {
        std::string back;
        ASSERT_TRUE(Base64Decode(Base64Encode(text), &back));
        EXPECT_EQ(back, text);
    }
    std::string out;
    EXPECT_FALSE(Base64Decode("ab$c", &out));
}

// Cancellation outranks the name: a refused connection gives -102, but -3 once canceled. Unknown
// and empty names give -2.
TEST(Wire, NetErrorNames) {
    struct Case {
        const char* text;
        bool canceled;
        int code;
    } cases[] = {
        {"net::ERR_CONNECTION_REFUSED", false, -102},
        {"net::ERR_NAME_NOT_RESOLVED", false, -105},
        {"net::ERR_ABORTED", false, -3},
        {"net::ERR_CONNECTION_REFUSED", true, -3},
        {"net::ERR_SOMETHING_NEW", false, -2},
        {"", false, -2},
    };
    for (const Case& c : cases) EXPECT_EQ(NetErrorCode(c.text, c.canceled), c.code) << c.text;
}
