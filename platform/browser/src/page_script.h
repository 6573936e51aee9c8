// The script the engine puts first into every frame of its pages, and the two
// messages it exchanges with the engine:
//   - at document start a synchronous request to <origin>/<context path>?n=<nonce>&u=<url>,
//     answered by the engine with the values the context-created handler set on
//     the global object (the answer is never fetched from the network);
//   - every call of a native function, and the main frame's title changes, through
//     a hidden binding: "<nonce>|<kind>|<id>|<JSON arguments>".
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "qelbrowser/cef_v8.h"

namespace qelbrowser {

// A native function named in an extension's code.
struct ExtensionNative {
    std::wstring name;
    CefRefPtr<CefV8Handler> handler;
};

struct Extension {
    std::wstring name;
    std::string code;  // with every "native function NAME();" turned into a call of the engine
    std::vector<ExtensionNative> natives;
};

// Turns the extension's "native function NAME();" declarations into functions
// that call the engine; fills natives (handler left for the caller). `index` is
// the extension's place in the list, `prefix` the run's random name part.
std::string TransformExtensionCode(const std::string& code, int index, const std::string& prefix,
                                   std::vector<ExtensionNative>* natives);

// The whole script for the current extensions.
std::string BuildPageScript(const std::string& prefix, const std::string& bindingName,
                            const std::string& contextPath, const std::vector<Extension>& extensions);

// One value or function the context-created handler set on the global object.
struct ContextEntry {
    std::wstring key;
    cef_v8_propertyattribute_t attribute;
    CefRefPtr<CefV8Value> value;  // a function value names its handler
};

// The answer to a context request: [key, attribute, "f", id, expected, onExpected, onOther]
// for functions (id = place in entries) and [key, attribute, "v", value] for values.
std::string BuildContextAnswer(const std::vector<ContextEntry>& entries);

struct BindingCall {
    std::string nonce;
    char kind = 0;  // 'f' function of the context, 'e' extension native, 't' title
    std::string id;
    nlohmann::json arguments;  // an array
};
// False for anything that is not a well-formed call.
bool ParseBindingPayload(const std::string& payload, BindingCall* call);

// Query parameter of a context request URL ("" when absent), percent-decoded.
std::string QueryParameter(const std::string& url, const std::string& name);

}  // namespace qelbrowser
