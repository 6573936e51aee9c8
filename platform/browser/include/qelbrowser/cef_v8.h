// Script values, contexts and native functions. The page's script runs in the
// browser program; these objects stand for it on the engine's renderer thread.
// A native function is called without the page waiting for Execute: what the page
// gets at once is what the function's handler states beforehand (GetFixedResult).
#pragma once

#include <vector>

#include "qelbrowser/cef_base.h"

class CefBrowser;
class CefFrame;
class CefV8Value;
class CefV8Context;

typedef std::vector<CefRefPtr<CefV8Value>> CefV8ValueList;

enum cef_v8_propertyattribute_t {
    V8_PROPERTY_ATTRIBUTE_NONE = 0,
    V8_PROPERTY_ATTRIBUTE_READONLY = 1 << 0,
    V8_PROPERTY_ATTRIBUTE_DONTENUM = 1 << 1,
    V8_PROPERTY_ATTRIBUTE_DONTDELETE = 1 << 2,
};

class CefV8Handler : public virtual CefBase {
public:
    // Runs the native function `name` on the renderer thread. A true result means
    // the call was handled (retval holds its value).
    virtual bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
                         CefRefPtr<CefV8Value>& retval, CefString& exception) = 0;

    // The one addition to the engine's shape: the value the page's call returns at
    // once, stated per function before any call: `onExpected` for a call with
    // exactly `expectedArguments` arguments, `onOther` for any other count (null:
    // undefined). False: the function returns undefined.
    virtual bool GetFixedResult(const CefString& name, size_t& expectedArguments, CefRefPtr<CefV8Value>& onExpected,
                                CefRefPtr<CefV8Value>& onOther) {
        (void)name;
        (void)expectedArguments;
        (void)onExpected;
        (void)onOther;
        return false;
    }
};

class CefV8Value : public virtual CefBase {
public:
    static CefRefPtr<CefV8Value> CreateUndefined();
    static CefRefPtr<CefV8Value> CreateNull();
    static CefRefPtr<CefV8Value> CreateBool(bool value);
    static CefRefPtr<CefV8Value> CreateInt(int value);
    static CefRefPtr<CefV8Value> CreateDouble(double value);
    static CefRefPtr<CefV8Value> CreateString(const CefString& value);
    static CefRefPtr<CefV8Value> CreateObject();
    static CefRefPtr<CefV8Value> CreateArray(const CefV8ValueList& items);

    virtual bool IsUndefined() = 0;
    virtual bool IsNull() = 0;
    virtual bool IsBool() = 0;
    virtual bool IsInt() = 0;
    virtual bool IsDouble() = 0;
    virtual bool IsString() = 0;
    virtual bool IsObject() = 0;
    virtual bool IsArray() = 0;
    virtual bool IsFunction() = 0;

    // A value of another type reads as false, 0 or an empty string.
    virtual bool GetBoolValue() = 0;
    virtual int GetIntValue() = 0;
    virtual double GetDoubleValue() = 0;
    virtual CefString GetStringValue() = 0;

    // Objects: properties in the order set. On a context's global object the
    // properties set while the context is being created become the page's.
    virtual bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value, cef_v8_propertyattribute_t attribute) = 0;
    virtual CefRefPtr<CefV8Value> GetValue(const CefString& key) = 0;
    virtual bool HasValue(const CefString& key) = 0;
    // Arrays.
    virtual int GetArrayLength() = 0;
    virtual CefRefPtr<CefV8Value> GetValue(int index) = 0;

    // Functions.
    virtual CefString GetFunctionName() = 0;
    virtual CefRefPtr<CefV8Handler> GetFunctionHandler() = 0;
};

class CefV8Context : public virtual CefBase {
public:
    // On the renderer thread while a native function runs: the caller's context.
    static CefRefPtr<CefV8Context> GetCurrentContext();

    virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
    virtual CefRefPtr<CefFrame> GetFrame() = 0;
    virtual CefRefPtr<CefV8Value> GetGlobal() = 0;
    virtual bool IsSame(CefRefPtr<CefV8Context> that) = 0;
};

// Registers script code run first in every page; each "native function NAME();"
// in it calls the handler's Execute with NAME. Extensions apply to browsers that
// are created after the registration.
bool cef_register_extension(const CefString& extension_name, const CefString& javascript_code,
                            CefRefPtr<CefV8Handler> handler);
// A function value whose calls reach the handler's Execute with `name`.
CefRefPtr<CefV8Value> cef_v8value_create_function(const CefString& name, CefRefPtr<CefV8Handler> handler);
