// Reaching the browser: an endpoint that answers the WebSocket key wrongly, one
// that is not there, and one off this machine are all refused, and the engine
// does not start.
#include <gtest/gtest.h>

#include <string>

#include "loopback_http_server.h"
#include "qelbrowser/cef_app.h"

namespace {

// Each test writes an address into the Endpoint entry of the ini file and then expects
// cef_initialize to fail. That entry is how the address reaches the engine, so SetEndpoint has to
// run before cef_initialize. The first test plays the browser with a loopback server, while the
// second uses addresses that lead to no browser.
void SetEndpoint(const std::string& endpoint) {
    WritePrivateProfileStringW(L"Browser", L"Endpoint", CefString(endpoint).c_str(), L".//SetInfo.ini");
}

}  // namespace

TEST(Endpoint, WrongAcceptKeyIsRefused) {
    std::string wsUrl;
    // wsUrl is captured by reference because it holds the server's port, known only once the
    // server exists; it is filled in before the engine connects.
    LoopbackHttpServer server([&](const TestHttpRequest& request) {
        TestHttpReply reply;
        if (request.target == "/json/version") {
            reply.headers = {{"Content-Type", "application/json"}};
            reply.body = "{\"webSocketDebuggerUrl\":\"" + wsUrl + "\"}";
        } else {
            // A well-formed upgrade whose accept value belongs to the standard's sample key, not
            // to the key this client sent.
            reply.rawHead =
                "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n";
        }
        return reply;
    });
    wsUrl = "ws://127.0.0.1:" + std::to_string(server.Port()) + "/devtools/browser/x";
    SetEndpoint("127.0.0.1:" + std::to_string(server.Port()));
    CefSettings settings;
    EXPECT_FALSE(cef_initialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, nullptr, nullptr));
    bool upgradeAsked = false;
    // Proves that the failure came after the upgrade request was made, and that this request
    // carried no Origin header.
    for (const TestHttpRequest& r : server.Requests())
        if (r.target == "/devtools/browser/x" && r.Header("Upgrade") == "websocket" && !r.HasHeader("Origin"))
            upgradeAsked = true;
    EXPECT_TRUE(upgradeAsked);
    cef_shutdown();  // nothing runs: returns at once
}

TEST(Endpoint, NothingReachableMeansNoEngine) {
    for (const char* endpoint : {"127.0.0.1:1", "not-a-port", "192.0.2.1:9222"}) {
        SetEndpoint(endpoint);
        CefSettings settings;
        EXPECT_FALSE(cef_initialize(CefMainArgs(), settings, nullptr, nullptr)) << endpoint;
        CefWindowInfo info;
        EXPECT_FALSE(cef_browser_host_create_browser(info, nullptr, L"about:blank", CefBrowserSettings(), nullptr));
    }
}
