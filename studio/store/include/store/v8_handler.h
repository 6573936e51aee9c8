// The native-function bridge: the store page's seven window functions and the
// extension function app.GetId all reach this one handler, on the browser's
// renderer thread. Valid calls become messages sent to the store tab (which the
// renderer thread waits for) or are done here.
#pragma once

#include <afx.h>

#include "qelbrowser/cef_app.h"

// Opens an address with the shell (ShellExecuteW, no verb, SW_SHOWNORMAL).
typedef void (*ShellOpenFn)(const wchar_t* url);
// Replaces the shell for tests; null restores it.
void SetShellOpenForTesting(ShellOpenFn open);

class V8handler : public CefV8Handler {
public:
    // Part of the table of native functions: what a call gives the page.
    struct NativeFunction {
        const wchar_t* name;
        size_t arguments;         // the count a valid call has
        enum Result { kNone, kZero, kTwo, k555 } onValid, onOther;
        bool handledOnValid;      // Execute's result for a valid call
        bool handledOnOther;      // and for any other count
    };
    // The function of that name; null for any other (including "Nativeclassfree").
    static const NativeFunction* Find(const CefString& name);

    bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
                 CefRefPtr<CefV8Value>& retval, CefString& exception) override;
    bool GetFixedResult(const CefString& name, size_t& expectedArguments, CefRefPtr<CefV8Value>& onExpected,
                        CefRefPtr<CefV8Value>& onOther) override;

private:
    IMPLEMENT_REFCOUNTING(V8handler);
};
