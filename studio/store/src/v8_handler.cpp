/*
 * Answers the native functions that page script calls, passing their values to the store tab's
 * window or acting on them directly. One table fixes each function's argument count and results.
 * Execute and GetFixedResult both read it, so an answer given ahead of the call agrees with the
 * one from the call itself. The tab is reached only through its published window handle, which may
 * be null.
 */
#include "store/v8_handler.h"

#include <shellapi.h>

#include "login_state.h"
#include "net/theme_info_record.h"
#include "store/page_input.h"
#include "store/store_messages.h"
#include "store/store_tab.h"

namespace {

void ShellOpen(const wchar_t* url) { ShellExecuteW(nullptr, nullptr, url, nullptr, nullptr, SW_SHOWNORMAL); }

ShellOpenFn g_shellOpen = &ShellOpen;

typedef V8handler::NativeFunction F;
// Columns: name, argument count, result for that count, result for any other count, then whether
// each case counts as handled. NativeLoadSource gives 0 with two arguments and 2 with one.
const F kNatives[] = {
    {L"NativeLoadSource", 2, F::kZero, F::kTwo, true, true},
    {L"NativeDownLoad", 6, F::kZero, F::kTwo, true, true},
    {L"NativeLoadSuccess", 1, F::kZero, F::kTwo, true, true},
    {L"NativePreLoad", 2, F::kZero, F::kTwo, true, true},
    {L"LoginSuccess", 3, F::kNone, F::kNone, false, false},
    {L"LoadJump", 1, F::kNone, F::kNone, false, false},
    {L"GetId", 0, F::k555, F::kNone, true, false},
};

// kNone becomes null, which leaves the page without a return value.
CefRefPtr<CefV8Value> Value(F::Result r) {
    switch (r) {
    case F::kZero: return CefV8Value::CreateInt(0);
    case F::kTwo: return CefV8Value::CreateInt(2);
    case F::k555: return CefV8Value::CreateString(L"555");
    default: return nullptr;
    }
}

// SendMessageW returns only after the window has dealt with the message, so callers may pass
// pointers to their local strings. With no window the answer is 0, which the download branch reads
// as not taken.
LRESULT SendToStore(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND store = StoreTabWindow();
    return store ? SendMessageW(store, message, wParam, lParam) : 0;
}

}  // namespace

// Null restores the real shell call.
void SetShellOpenForTesting(ShellOpenFn open) { g_shellOpen = open ? open : &ShellOpen; }

const V8handler::NativeFunction* V8handler::Find(const CefString& name) {
    for (const F& f : kNatives)
        if (name == f.name) return &f;
    return nullptr;
}

// Runs nothing and sends nothing. For an unknown name it returns false and leaves the outputs
// untouched.
bool V8handler::GetFixedResult(const CefString& name, size_t& expectedArguments, CefRefPtr<CefV8Value>& onExpected,
                               CefRefPtr<CefV8Value>& onOther) {
    const F* f = Find(name);
    if (f == nullptr) return false;
    expectedArguments = f->arguments;
    onExpected = f->handledOnValid ? Value(f->onValid) : nullptr;
    onOther = f->handledOnOther ? Value(f->onOther) : nullptr;
    return true;
}

bool V8handler::Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
                        CefRefPtr<CefV8Value>& retval, CefString& exception) {
    (void)object;
    (void)exception;
    const F* f = Find(name);
    if (f == nullptr) return false;
    // A wrong count ends here, before any argument is read or message sent.
    if (arguments.size() != f->arguments) {
        if (f->handledOnOther) retval = Value(f->onOther);
        return f->handledOnOther;
    }
    auto text = [&](size_t i) { return arguments[i]->GetStringValue().ToWString(); };
    auto number = [&](size_t i) { return arguments[i]->GetIntValue(); };
    if (name == L"NativeLoadSource") {
        // Named strings keep the text alive until the send returns.
        std::wstring category = text(0), file = text(1);
        SendToStore(WM_STORE_LOAD_SOURCE, (WPARAM)category.c_str(), (LPARAM)file.c_str());
    } else if (name == L"NativeDownLoad") {
        // On the heap because the tab may keep the record after the send returns.
        ThemeInfoRecord* record = new ThemeInfoRecord;
        record->classId = number(0);
        record->className = text(1).c_str();
        record->themeId = number(2);
        record->themeName = text(3).c_str();
        record->fileName = text(4).c_str();
        record->downloadUrl = text(5).c_str();
        // The tab answers 1 once it owns the record. Anything else (no tab, or its
        // window gone between the look-up and the send) leaves it here.
        if (SendToStore(WM_STORE_DOWNLOAD, (WPARAM)record, (LPARAM)record->classId) != 1) delete record;
    } else if (name == L"NativeLoadSuccess") {
        (void)number(0);
    } else if (name == L"NativePreLoad") {
        std::wstring first = text(0);
        SendToStore(WM_STORE_PRELOAD, (WPARAM)first.c_str(), (LPARAM)number(1));
    } else if (name == L"LoginSuccess") {
        // Set before the send, so the tab's handler already sees the new state. The first argument
        // is not used.
        LoginState = number(1);
        std::wstring picture = text(2);
        SendToStore(WM_STORE_LOGIN, (WPARAM)picture.c_str(), 0);
    } else if (name == L"LoadJump") {
        // Only web addresses go to the shell: it would run a program or open a file.
        CString url = text(0).c_str();
        if (IsWebUrl(url)) g_shellOpen(url);
    } else if (name == L"GetId") {
        // Each link can be null, so the script runs only when the whole chain exists. It runs in
        // the main frame, even if a subframe made the call.
        CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
        CefRefPtr<CefBrowser> browser = context ? context->GetBrowser() : nullptr;
        CefRefPtr<CefFrame> frame = browser ? browser->GetMainFrame() : nullptr;
        if (frame) frame->ExecuteJavaScript(L"alert('Hello, I came from native world12323.')", frame->GetURL(), 0);
    }
    // LoginSuccess and LoadJump do their work yet report unhandled, as their table rows say.
    if (f->handledOnValid) retval = Value(f->onValid);
    return f->handledOnValid;
}
