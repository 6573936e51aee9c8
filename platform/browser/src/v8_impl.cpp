/*
 * Keeps script values as tagged C++ objects and converts them from and to JSON. The two directions
 * differ: FromJson rebuilds nested arrays and objects from the page, while ToWire lets through
 * null, booleans, finite numbers and strings and turns the rest into undefined. The CefV8Value
 * factories produce the same V8ValueImpl objects for handlers to use. A thread-local pointer, set
 * and restored by CurrentContextScope, tells a handler which context it runs in.
 */
#include "v8_impl.h"

#include <cmath>
#include <limits>

namespace qelbrowser {

namespace {
// Holds no reference itself; held_ in the active scope keeps the context alive.
thread_local CefV8Context* t_current = nullptr;
}

CurrentContextScope::CurrentContextScope(CefRefPtr<CefV8Context> context) : held_(context), previous_(t_current) {
    t_current = context.get();
}

// Putting the previous pointer back, not null, lets scopes nest as long as they end in reverse
// order. held_ is released after this body, when t_current no longer points to its context.
CurrentContextScope::~CurrentContextScope() { t_current = previous_; }

// Does not check its arguments; cef_v8value_create_function turns down an empty name or a missing
// handler before it calls this.
CefRefPtr<V8ValueImpl> V8ValueImpl::Function(const CefString& name, CefRefPtr<CefV8Handler> handler) {
    CefRefPtr<V8ValueImpl> v = new V8ValueImpl(kFunction);
    v->string_ = name.ToWString();
    v->handler_ = handler;
    return v;
}

CefRefPtr<CefV8Value> V8ValueImpl::FromJson(const nlohmann::json& value) {
    CefRefPtr<V8ValueImpl> v;
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return new V8ValueImpl(kNull);
    case nlohmann::json::value_t::boolean:
        v = new V8ValueImpl(kBool);
        v->bool_ = value.get<bool>();
        return v.get();
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: {
        double d = value.get<double>();
        // The range is tested before the cast, since converting a double outside int's range is
        // undefined. 5.0 becomes the int 5, while 1.5 and 2147483648 stay doubles.
        if (std::floor(d) == d && d >= (double)std::numeric_limits<int>::min() &&
            d <= (double)std::numeric_limits<int>::max()) {
            v = new V8ValueImpl(kInt);
            v->int_ = (int)d;
        } else {
            v = new V8ValueImpl(kDouble);
            v->double_ = d;
        }
        return v.get();
    }
    case nlohmann::json::value_t::string:
        v = new V8ValueImpl(kString);
        v->string_ = CefString::FromUtf8(value.get<std::string>());
        return v.get();
    case nlohmann::json::value_t::array:
        v = new V8ValueImpl(kArray);
        for (const auto& item : value) v->items_.push_back(FromJson(item));
        return v.get();
    case nlohmann::json::value_t::object:
        v = new V8ValueImpl(kObject);
        // JSON object keys are unique, so they are appended without SetValue's search. They come
        // in the sorted order of nlohmann::json, not in the page's order.
        for (auto it = value.begin(); it != value.end(); ++it)
            v->properties_.push_back({CefString::FromUtf8(it.key()), FromJson(it.value()), V8_PROPERTY_ATTRIBUTE_NONE});
        return v.get();
    // Reached for binary and discarded values, which have no script counterpart.
    default:
        return new V8ValueImpl(kUndefined);
    }
}

nlohmann::json V8ValueImpl::ToWire(CefRefPtr<CefV8Value> value) {
    if (!value || value->IsUndefined() || value->IsFunction()) return nlohmann::json::array({"u"});
    if (value->IsNull()) return nlohmann::json::array({"j", nullptr});
    if (value->IsBool()) return nlohmann::json::array({"j", value->GetBoolValue()});
    // Has to come before the IsDouble test, because an int value answers true to both.
    if (value->IsInt()) return nlohmann::json::array({"j", value->GetIntValue()});
    if (value->IsDouble()) {
        double d = value->GetDoubleValue();
        // JSON can't express NaN or infinity, so they cross as undefined.
        if (!std::isfinite(d)) return nlohmann::json::array({"u"});
        return nlohmann::json::array({"j", d});
    }
    if (value->IsString()) return nlohmann::json::array({"j", value->GetStringValue().ToString()});
    return nlohmann::json::array({"u"});
}

// Overwrites an existing key in place, attribute included, unless it is read-only. Null values are
// refused, which lets HasValue treat a null result as a missing key.
bool V8ValueImpl::SetValue(const CefString& key, CefRefPtr<CefV8Value> value, cef_v8_propertyattribute_t attribute) {
    if (kind_ != kObject || !value) return false;
    for (Property& p : properties_)
        if (p.key == key.ToWString()) {
            if (p.attribute & V8_PROPERTY_ATTRIBUTE_READONLY) return false;
            p.value = value;
            p.attribute = attribute;
            return true;
        }
    properties_.push_back({key.ToWString(), value, attribute});
    return true;
}

CefRefPtr<CefV8Value> V8ValueImpl::GetValue(const CefString& key) {
    for (Property& p : properties_)
        if (p.key == key.ToWString()) return p.value;
    return nullptr;
}

bool V8ValueImpl::HasValue(const CefString& key) { return GetValue(key) != nullptr; }

// An array index that is negative or past the end gives null, not an undefined value.
CefRefPtr<CefV8Value> V8ValueImpl::GetValue(int index) {
    if (kind_ != kArray || index < 0 || index >= (int)items_.size()) return nullptr;
    return items_[index];
}

}  // namespace qelbrowser

// --- the engine's value factories -------------------------------------------

using qelbrowser::V8ValueImpl;

CefRefPtr<CefV8Value> CefV8Value::CreateUndefined() { return new V8ValueImpl(V8ValueImpl::kUndefined); }
CefRefPtr<CefV8Value> CefV8Value::CreateNull() { return new V8ValueImpl(V8ValueImpl::kNull); }
CefRefPtr<CefV8Value> CefV8Value::CreateBool(bool value) {
    CefRefPtr<V8ValueImpl> v = new V8ValueImpl(V8ValueImpl::kBool);
    v->bool_ = value;
    // The returned pointer takes its own reference before v gives up its one, so the value
    // outlives this function.
    return v.get();
}
CefRefPtr<CefV8Value> CefV8Value::CreateInt(int value) {
    CefRefPtr<V8ValueImpl> v = new V8ValueImpl(V8ValueImpl::kInt);
    v->int_ = value;
    return v.get();
}
CefRefPtr<CefV8Value> CefV8Value::CreateDouble(double value) {
    CefRefPtr<V8ValueImpl> v = new V8ValueImpl(V8ValueImpl::kDouble);
    v->double_ = value;
    return v.get();
}
CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value) {
    CefRefPtr<V8ValueImpl> v = new V8ValueImpl(V8ValueImpl::kString);
    v->string_ = value.ToWString();
    return v.get();
}
CefRefPtr<CefV8Value> CefV8Value::CreateObject() { return new V8ValueImpl(V8ValueImpl::kObject); }
// Null items are not filtered out, and GetValue(index) then returns null for them although the
// index is valid.
CefRefPtr<CefV8Value> CefV8Value::CreateArray(const CefV8ValueList& items) {
    CefRefPtr<V8ValueImpl> v = new V8ValueImpl(V8ValueImpl::kArray);
    v->items_ = items;
    return v.get();
}

CefRefPtr<CefV8Value> cef_v8value_create_function(const CefString& name, CefRefPtr<CefV8Handler> handler) {
    if (name.empty() || !handler) return nullptr;
    return V8ValueImpl::Function(name, handler).get();
}

// Null when no CurrentContextScope is active on the calling thread.
CefRefPtr<CefV8Context> CefV8Context::GetCurrentContext() { return qelbrowser::t_current; }

// The first call measures and the second fills. Passing the length keeps embedded zero characters
// and adds no terminator. Empty input returns early because the API treats a length of 0 as an
// error.
std::wstring CefString::FromUtf8(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), &out[0], n);
    return out;
}

// Works like FromUtf8 in reverse. Sizes are in bytes here, so one surrogate pair, two wide
// characters, becomes four bytes.
std::string CefString::ToUtf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), &out[0], n, nullptr, nullptr);
    return out;
}
