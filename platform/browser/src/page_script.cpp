/*
 * Generates the JavaScript that stands in for native functions inside a page, and decodes what
 * that script sends back. The binding returns no result to the page, so return values are worked
 * out beforehand: FixedResult asks a handler for an argument count and two answers, and the script
 * picks one by the count it sees. TransformExtensionCode has to run first, because BuildPageScript
 * appends the rewritten code and builds the table which that code indexes. BuildContextAnswer
 * supplies the same kind of data for the global object, while ParseBindingPayload and
 * QueryParameter take apart the incoming strings.
 */
#include "page_script.h"

#include <regex>

#include "v8_impl.h"

namespace qelbrowser {

namespace {

// Everything the page could change later is taken here, before any page script
// runs; the binding is removed from the page's reach and only this script's
// closures hold it. Placeholders: $PREFIX$, $BINDING$, $CONTEXT$, $EXTENSIONS$.
const char kScript[] = R"JS(const __qelN_$PREFIX$ = (function () {
  "use strict";
  const send = window["$BINDING$"];
  try { delete window["$BINDING$"]; } catch (e) {}
  if (typeof send !== "function") return function () { return undefined; };
  const stringify = JSON.stringify, parse = JSON.parse;
  const toArray = Function.prototype.call.bind(Array.prototype.slice);
  const define = Object.defineProperty;
  const Request = XMLHttpRequest, encode = encodeURIComponent;
  const words = new Uint32Array(4);
  crypto.getRandomValues(words);
  const nonce = words[0].toString(16) + words[1].toString(16) + words[2].toString(16) + words[3].toString(16);
  const post = function (kind, id, args) {
    try { send(nonce + "|" + kind + "|" + id + "|" + stringify(toArray(args))); } catch (e) {}
  };
  const decode = function (r) { return r && r[0] === "j" ? r[1] : undefined; };
  let entries = [];
  try {
    const r = new Request();
    r.open("GET", location.origin + "/$CONTEXT$?n=" + nonce + "&u=" + encode(location.href), false);
    r.send();
    if (r.status === 200) entries = parse(r.responseText);
  } catch (e) {}
  const makeFunction = function (id, expected, onExpected, onOther) {
    return function () {
      post("f", id, arguments);
      return arguments.length === expected ? onExpected : onOther;
    };
  };
  for (let i = 0; i < entries.length; ++i) {
    const e = entries[i];
    const value = e[2] === "f" ? makeFunction(e[3], e[4], decode(e[5]), decode(e[6])) : decode(e[3]);
    try {
      define(window, e[0], { value: value, writable: !(e[1] & 1), enumerable: !(e[1] & 2), configurable: !(e[1] & 4) });
    } catch (err) {}
  }
  if (window.top === window) {
    let last = "";
    const report = function () {
      const t = document.title;
      if (t !== last) { last = t; post("t", 0, [t]); }
    };
    try { new MutationObserver(report).observe(document, { subtree: true, childList: true, characterData: true }); } catch (e) {}
  }
  const natives = $EXTENSIONS$;
  return function (k, i, args) {
    const r = natives[k] && natives[k][i];
    if (!r) return undefined;
    post("e", k + ":" + i, args);
    return args.length === r[0] ? decode(r[1]) : decode(r[2]);
  };
})();
)JS";

// The search resumes behind the inserted text, so a replacement that contains the placeholder is
// not expanded again. `what` must not be empty, or the loop would not end.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Gives [expected, onExpected, onOther]. Without a handler or a fixed result the count is -1,
// which arguments.length can't equal, so the script takes the second answer, undefined.
nlohmann::json FixedResult(const CefString& name, CefRefPtr<CefV8Handler> handler) {
    size_t expected = 0;
    CefRefPtr<CefV8Value> onExpected, onOther;
    if (!handler || !handler->GetFixedResult(name, expected, onExpected, onOther))
        return nlohmann::json::array({-1, nlohmann::json::array({"u"}), nlohmann::json::array({"u"})});
    return nlohmann::json::array({(long long)expected, V8ValueImpl::ToWire(onExpected), V8ValueImpl::ToWire(onOther)});
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Copies the text between matches unchanged. With index 0 and prefix "ab", "native function
// Foo();" becomes "function Foo() { return __qelN_ab(0, 0, arguments); }". A declaration with
// named parameters does not match the pattern and stays as it is.
std::string TransformExtensionCode(const std::string& code, int index, const std::string& prefix,
                                   std::vector<ExtensionNative>* natives) {
    static const std::regex native(R"(native\s+function\s+([A-Za-z_$][A-Za-z0-9_$]*)\s*\(\s*\)\s*;)");
    std::string out;
    auto begin = std::sregex_iterator(code.begin(), code.end(), native);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        out.append(code, last, (size_t)m.position(0) - last);
        const std::string name = m[1].str();
        int slot = -1;
        // A name declared twice shares one slot, so it needs one handler. Slots already in the
        // list on entry keep their numbers and new ones follow them.
        for (size_t i = 0; i < natives->size(); ++i)
            if ((*natives)[i].name == CefString::FromUtf8(name)) slot = (int)i;
        if (slot < 0) {
            slot = (int)natives->size();
            natives->push_back({CefString::FromUtf8(name), nullptr});
        }
        // The two numbers are looked up as natives[index][slot] in the page, so neither the
        // extension list nor its natives may be reordered afterwards.
        out += "function " + name + "() { return __qelN_" + prefix + "(" + std::to_string(index) + ", " +
               std::to_string(slot) + ", arguments); }";
        last = (size_t)(m.position(0) + m.length(0));
    }
    out.append(code, last, std::string::npos);
    return out;
}

// The prefix must be the one given to TransformExtensionCode; otherwise the rewritten functions
// call a name the script does not declare.
std::string BuildPageScript(const std::string& prefix, const std::string& bindingName,
                            const std::string& contextPath, const std::vector<Extension>& extensions) {
    nlohmann::json table = nlohmann::json::array();
    for (const Extension& e : extensions) {
        nlohmann::json natives = nlohmann::json::array();
        for (const ExtensionNative& n : e.natives) natives.push_back(FixedResult(n.name, n.handler));
        table.push_back(natives);
    }
    std::string script = kScript;
    ReplaceAll(script, "$PREFIX$", prefix);
    ReplaceAll(script, "$BINDING$", bindingName);
    ReplaceAll(script, "$CONTEXT$", contextPath);
    // Filled in last, so that a handler's string which happens to contain another placeholder is
    // left alone.
    ReplaceAll(script, "$EXTENSIONS$", table.dump());
    // Extension code follows the template because it calls the function declared there. The
    // newline keeps a closing "//" comment of one extension from swallowing the start of the next.
    for (const Extension& e : extensions) script += e.code + "\n";
    return script;
}

// The script sends a function's id back with its calls, so the caller has to keep `entries` in
// this order for as long as calls can arrive.
std::string BuildContextAnswer(const std::vector<ContextEntry>& entries) {
    nlohmann::json answer = nlohmann::json::array();
    for (size_t id = 0; id < entries.size(); ++id) {
        const ContextEntry& e = entries[id];
        const std::string key = CefString::ToUtf8(e.key);
        if (e.value && e.value->IsFunction()) {
            nlohmann::json fixed = FixedResult(e.value->GetFunctionName(), e.value->GetFunctionHandler());
            // A function "add" at place 3 that expects 2 arguments may give ["add", 0, "f", 3, 2,
            // ["j", true], ["u"]].
            answer.push_back({key, (int)e.attribute, "f", (int)id, fixed[0], fixed[1], fixed[2]});
        } else {
            // A null value travels as ["u"], so the page still gets the property, holding
            // undefined.
            answer.push_back({key, (int)e.attribute, "v", V8ValueImpl::ToWire(e.value)});
        }
    }
    // Invalid UTF-8 in a string is replaced by U+FFFD here instead of making dump throw.
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Splits at the first three bars and leaves the rest whole, so the JSON may contain bars: after
// the nonce, "|f|3|["a|b"]" gives kind 'f', id "3" and one argument. Checks the form alone;
// comparing the nonce with a known one is up to the caller. A false return can leave `call` partly
// filled.
bool ParseBindingPayload(const std::string& payload, BindingCall* call) {
    size_t a = payload.find('|');
    if (a == std::string::npos) return false;
    size_t b = payload.find('|', a + 1);
    // The second bar must stand two places behind the first, which forces the kind to be exactly
    // one character.
    if (b == std::string::npos || b != a + 2) return false;
    size_t c = payload.find('|', b + 1);
    if (c == std::string::npos) return false;
    call->nonce = payload.substr(0, a);
    call->kind = payload[a + 1];
    call->id = payload.substr(b + 1, c - b - 1);
    // The script joins four 32-bit words in unpadded hex, so the nonce varies in length, up to 32
    // characters.
    if (call->nonce.size() < 16 || (call->kind != 'f' && call->kind != 'e' && call->kind != 't')) return false;
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
    // line tests.
    call->arguments = nlohmann::json::parse(payload.substr(c + 1), nullptr, false);
    return !call->arguments.is_discarded() && call->arguments.is_array();
}

std::string QueryParameter(const std::string& url, const std::string& name) {
    size_t q = url.find('?');
    if (q == std::string::npos) return std::string();
    size_t end = url.find('#', q);
    std::string query = url.substr(q + 1, end == std::string::npos ? std::string::npos : end - q - 1);
    size_t pos = 0;
    // The bound includes the end, so an empty query or a trailing '&' costs one more pass with an
    // empty pair.
    while (pos <= query.size()) {
        size_t amp = query.find('&', pos);
        std::string pair = query.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        // Comparing with the "=" included keeps "n" from matching "nonce=1". The first match wins.
        if (pair.compare(0, name.size() + 1, name + "=") == 0) {
            std::string raw = pair.substr(name.size() + 1), out;
            for (size_t i = 0; i < raw.size(); ++i) {
                // Both digits must lie inside the value; a '%' without two hex digits is copied
                // literally. "%2Fa+b" gives "/a b", and "%4" stays "%4".
                if (raw[i] == '%' && i + 2 < raw.size() && HexValue(raw[i + 1]) >= 0 && HexValue(raw[i + 2]) >= 0) {
                    out += (char)(HexValue(raw[i + 1]) * 16 + HexValue(raw[i + 2]));
                    i += 2;
                } else {
                    out += raw[i] == '+' ? ' ' : raw[i];
                }
            }
            return out;
        }
        if (amp == std::string::npos) break;
        pos = amp + 1;
    }
    return std::string();
}

}  // namespace qelbrowser
