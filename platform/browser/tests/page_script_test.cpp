// The page script's messages: what a page can send the engine and how the
// engine answers a context request.
#include <gtest/gtest.h>

#include "page_script.h"
#include "v8_impl.h"

using namespace qelbrowser;

namespace {

// Checks the text exchanged between page and engine: payloads and query strings coming in,
// rewritten extension code and context answers going out. The tests call the parsing and building
// functions directly, so no browser or engine is started. FixedHandler serves the context answer
// test, where the handler is asked for its fixed results instead of being executed.
class FixedHandler : public CefV8Handler {
public:
    bool Execute(const CefString&, CefRefPtr<CefV8Value>, const CefV8ValueList&, CefRefPtr<CefV8Value>&,
                 CefString&) override {
        return false;
    }
    bool GetFixedResult(const CefString& name, size_t& expected, CefRefPtr<CefV8Value>& onExpected,
                        CefRefPtr<CefV8Value>& onOther) override {
        // False means no fixed result is known for that name; the answer then carries -1 and two
        // ["u"] entries.
        if (name != L"Two") return false;
        expected = 2;
        onExpected = CefV8Value::CreateInt(0);
        // The quote inside the string checks that the answer is escaped as JSON.
        onOther = CefV8Value::CreateString(L"x\"y");
        return true;
    }
    IMPLEMENT_REFCOUNTING(FixedHandler);
};

}  // namespace

// A payload has four parts split by bars: nonce, kind, id and a JSON array of arguments.
// "0123456789abcdef|f|3|[1,\"a\"]" gives kind f, id "3" and two arguments.
TEST(PageScript, BindingPayloads) {
    struct Case {
        const char* payload;
        bool ok;
        char kind;
        const char* id;
        size_t args;
    } cases[] = {
        {"0123456789abcdef|f|3|[1,\"a\"]", true, 'f', "3", 2},
        {"0123456789abcdef|e|0:0|[]", true, 'e', "0:0", 0},
        {"0123456789abcdef|t|0|[\"title\"]", true, 't', "0", 1},
        {"short|f|3|[]", false, 0, "", 0},                       // no nonce of ours
        {"0123456789abcdef|x|3|[]", false, 0, "", 0},            // unknown kind
        {"0123456789abcdef|f|3|{\"a\":1}", false, 0, "", 0},     // arguments not an array
        {"0123456789abcdef|f|3|[1,", false, 0, "", 0},           // broken JSON
        {"{\"name\":\"NativeDownLoad\"}", false, 0, "", 0},       // a forged shape
    };
    for (const Case& c : cases) {
        BindingCall call;
        ASSERT_EQ(ParseBindingPayload(c.payload, &call), c.ok) << c.payload;
        // For a refused payload only the return value counts; the other columns are fillers.
        if (!c.ok) continue;
        EXPECT_EQ(call.kind, c.kind);
        EXPECT_EQ(call.id, c.id);
        EXPECT_EQ(call.arguments.size(), c.args);
    }
}

// Values are percent-decoded and end before the fragment, so %20 becomes a space and #frag is left
// out of u. An absent name gives an empty string.
TEST(PageScript, QueryParameters) {
    const std::string url = "http://h/__qelC_1?n=abc&u=http%3A%2F%2Fx%2Fa%20b%3Fq%3D1#frag";
    EXPECT_EQ(QueryParameter(url, "n"), "abc");
    EXPECT_EQ(QueryParameter(url, "u"), "http://x/a b?q=1");
    EXPECT_EQ(QueryParameter(url, "z"), "");
}

// GetId is declared twice but gets one entry. Natives are numbered by first appearance, and that
// number is the second argument of the generated call: GetId 0, Other 1. The uneven spacing around
// Other must not matter.
TEST(PageScript, ExtensionNativesBecomeCalls) {
    std::vector<ExtensionNative> natives;
    const std::string code =
        "var app;(function(){ app.A = function(){ native function GetId(); return GetId(); };"
        " app.B = function(){ native  function Other( ) ; native function GetId(); }; })();";
    const std::string out = TransformExtensionCode(code, 1, "PFX", &natives);
    ASSERT_EQ(natives.size(), 2u);
    EXPECT_EQ(natives[0].name, L"GetId");
    EXPECT_EQ(natives[1].name, L"Other");
    EXPECT_EQ(out.find("native function"), std::string::npos);
    EXPECT_NE(out.find("function GetId() { return __qelN_PFX(1, 0, arguments); }"), std::string::npos);
    EXPECT_NE(out.find("function Other() { return __qelN_PFX(1, 1, arguments); }"), std::string::npos);
}

TEST(PageScript, ContextAnswerStatesFixedResults) {
    CefRefPtr<CefV8Handler> handler = new FixedHandler;
    std::vector<ContextEntry> entries = {
        {L"Two", V8_PROPERTY_ATTRIBUTE_NONE, cef_v8value_create_function(L"Two", handler)},
        {L"Unknown", V8_PROPERTY_ATTRIBUTE_READONLY, cef_v8value_create_function(L"Unknown", handler)},
        {L"Answer", V8_PROPERTY_ATTRIBUTE_DONTENUM, CefV8Value::CreateInt(42)},
    };
    // Comparing parsed JSON keeps spacing out of the test. A function's row holds name, attribute,
    // "f", its number, the expected argument count and the two results; a plain value's row holds
    // name, attribute, "v" and the value.
    nlohmann::json answer = nlohmann::json::parse(BuildContextAnswer(entries));
    EXPECT_EQ(answer, nlohmann::json::parse(R"([
        ["Two", 0, "f", 0, 2, ["j", 0], ["j", "x\"y"]],
        ["Unknown", 1, "f", 1, -1, ["u"], ["u"]],
        ["Answer", 2, "v", ["j", 42]]])"));
}

// Getters don't convert between types: the number 7 reads as an empty string, "7" as integer 0,
// and 1.5 as integer 0 rather than 1.
TEST(PageScript, ArgumentsReadAsTheirTypeOrNothing) {
    CefRefPtr<CefV8Value> n = V8ValueImpl::FromJson(7), s = V8ValueImpl::FromJson("7"), d = V8ValueImpl::FromJson(1.5);
    EXPECT_EQ(n->GetIntValue(), 7);
    EXPECT_EQ(n->GetStringValue().ToWString(), L"");
    EXPECT_EQ(s->GetIntValue(), 0);
    EXPECT_EQ(s->GetStringValue().ToWString(), L"7");
    EXPECT_EQ(d->GetIntValue(), 0);
    EXPECT_DOUBLE_EQ(d->GetDoubleValue(), 1.5);
}
