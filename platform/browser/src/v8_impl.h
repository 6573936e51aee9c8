// The engine's script values and contexts: plain copies of what crosses to and
// from the page as JSON.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "qelbrowser/cef_app.h"

namespace qelbrowser {

class V8ValueImpl : public CefV8Value {
public:
    enum Kind { kUndefined, kNull, kBool, kInt, kDouble, kString, kObject, kArray, kFunction };
    struct Property {
        std::wstring key;
        CefRefPtr<CefV8Value> value;
        cef_v8_propertyattribute_t attribute;
    };

    explicit V8ValueImpl(Kind kind) : kind_(kind) {}
    static CefRefPtr<V8ValueImpl> Function(const CefString& name, CefRefPtr<CefV8Handler> handler);
    // A JSON value as the page would hand it over (numbers without a fraction that
    // fit an int become ints).
    static CefRefPtr<CefV8Value> FromJson(const nlohmann::json& value);
    // The value as [kind, value] for the page script: ["u"] for undefined (and for
    // functions and objects, which do not cross), ["j", json] otherwise.
    static nlohmann::json ToWire(CefRefPtr<CefV8Value> value);

    bool IsUndefined() override { return kind_ == kUndefined; }
    bool IsNull() override { return kind_ == kNull; }
    bool IsBool() override { return kind_ == kBool; }
    bool IsInt() override { return kind_ == kInt; }
    bool IsDouble() override { return kind_ == kDouble || kind_ == kInt; }
    bool IsString() override { return kind_ == kString; }
    bool IsObject() override { return kind_ == kObject || kind_ == kArray || kind_ == kFunction; }
    bool IsArray() override { return kind_ == kArray; }
    bool IsFunction() override { return kind_ == kFunction; }
    bool GetBoolValue() override { return kind_ == kBool && bool_; }
    int GetIntValue() override { return kind_ == kInt ? int_ : 0; }
    double GetDoubleValue() override { return kind_ == kDouble ? double_ : kind_ == kInt ? (double)int_ : 0.0; }
    CefString GetStringValue() override { return kind_ == kString ? CefString(string_) : CefString(); }
    bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value, cef_v8_propertyattribute_t attribute) override;
    CefRefPtr<CefV8Value> GetValue(const CefString& key) override;
    bool HasValue(const CefString& key) override;
    int GetArrayLength() override { return kind_ == kArray ? (int)items_.size() : 0; }
    CefRefPtr<CefV8Value> GetValue(int index) override;
    CefString GetFunctionName() override { return kind_ == kFunction ? CefString(string_) : CefString(); }
    CefRefPtr<CefV8Handler> GetFunctionHandler() override { return handler_; }

    const std::vector<Property>& Properties() const { return properties_; }

    Kind kind_;
    bool bool_ = false;
    int int_ = 0;
    double double_ = 0;
    std::wstring string_;  // string value, or the function's name
    std::vector<Property> properties_;
    CefV8ValueList items_;
    CefRefPtr<CefV8Handler> handler_;

    IMPLEMENT_REFCOUNTING(V8ValueImpl);
};

class V8ContextImpl : public CefV8Context {
public:
    V8ContextImpl(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame)
        : browser_(browser), frame_(frame), global_(new V8ValueImpl(V8ValueImpl::kObject)) {}
    CefRefPtr<CefBrowser> GetBrowser() override { return browser_; }
    CefRefPtr<CefFrame> GetFrame() override { return frame_; }
    CefRefPtr<CefV8Value> GetGlobal() override { return global_.get(); }
    bool IsSame(CefRefPtr<CefV8Context> that) override { return that.get() == this; }
    V8ValueImpl* Global() { return global_.get(); }

private:
    CefRefPtr<CefBrowser> browser_;
    CefRefPtr<CefFrame> frame_;
    CefRefPtr<V8ValueImpl> global_;

    IMPLEMENT_REFCOUNTING(V8ContextImpl);
};

// Makes `context` the current one on this thread for the scope (native calls).
class CurrentContextScope {
public:
    explicit CurrentContextScope(CefRefPtr<CefV8Context> context);
    ~CurrentContextScope();

private:
    CefRefPtr<CefV8Context> held_;
    CefV8Context* previous_;
};

}  // namespace qelbrowser
