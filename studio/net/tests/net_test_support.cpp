/*
 * Gives the tests stored settings, repeatable bytes, whole-file access, scratch folders and a
 * window that records transfer messages. The settings go through the Windows profile calls into
 * the one file and section NetSettings names, so tests share them and have to clear them.
 * MessageSink keeps its own address in the window's user data, which lets the static window
 * procedure append to the right object's list. Its Download runs the transfer on a worker thread
 * while the caller pumps messages, and joins the worker before it judges the result.
 */
#include "net_test_support.h"

#include "net/curl_transfer.h"
#include "net/net_settings.h"
#include "test_windows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Null and empty text both reach the profile call as a null value, which deletes the key.
void SetNetSetting(const wchar_t* key, const wchar_t* value) {
    WritePrivateProfileStringW(NetSettings::kSection, key, value && *value ? value : nullptr, NetSettings::kFile);
}

// A null key name deletes the whole section.
void ClearNetSettings() { WritePrivateProfileStringW(NetSettings::kSection, nullptr, nullptr, NetSettings::kFile); }

// Equal size and seed give equal bytes, so a test can rebuild the expected content instead of
// keeping it. Unsigned arithmetic wraps by definition, and bits 16 to 23 are taken because the low
// bits of such a generator repeat quickly.
std::string PatternBytes(size_t size, unsigned seed) {
    std::string out(size, '\0');
    unsigned v = seed * 2654435761u + 12345u;
    for (size_t i = 0; i < size; ++i) {
        v = v * 1103515245u + 12345u;
        out[i] = (char)(v >> 16);
    }
    return out;
}

// A file that cannot be opened gives an empty string, just as an empty file does; PathExists tells
// the two apart.
std::string ReadFileBytes(const CString& path) {
    std::string out;
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return out;
    char buf[65536];
    DWORD n = 0;
    while (ReadFile(f, buf, sizeof(buf), &n, nullptr) && n > 0) out.append(buf, n);
    CloseHandle(f);
    return out;
}

void WriteFileBytes(const CString& path, const std::string& bytes) {
    HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    DWORD n = 0;
    if (!bytes.empty()) WriteFile(f, bytes.data(), (DWORD)bytes.size(), &n, nullptr);
    CloseHandle(f);
}

bool PathExists(const CString& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

ScratchFolder::ScratchFolder() {
    static LONG counter = 0;
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    // The process id separates test programs running at once from the same folder, and the counter
    // separates objects within one program.
    m_path.Format(L"%s\\scratch-%lu-%ld", cwd, GetCurrentProcessId(), InterlockedIncrement(&counter));
    CreateDirectoryW(m_path, nullptr);
}

ScratchFolder::~ScratchFolder() { RemoveFolderTree(m_path); }

MessageSink::MessageSink() {
    static ATOM atom = 0;
    // The window class is registered once per process; later sinks find the atom set and just
    // create a window.
    if (atom == 0) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"NetTestMessageSink";
        atom = RegisterClassW(&wc);
    }
    m_wnd = CreateWindowW(L"NetTestMessageSink", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
    // Messages sent while the window is being created still find null user data, so Proc passes
    // them to DefWindowProcW.
    SetWindowLongPtrW(m_wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

MessageSink::~MessageSink() {
    // Drain what is still queued (progress records are owned by the receiver).
    PumpUntil([] { return false; }, 0);
    DestroyWindow(m_wnd);
}

LRESULT CALLBACK MessageSink::Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MessageSink* self = reinterpret_cast<MessageSink*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (self != nullptr && msg >= WM_UPLOAD_NOT_NEEDED && msg <= WM_UPLOAD_ABORTED) {
        SinkMessage m = {msg, wParam, lParam, 0, 0};
        if (msg == WM_DOWNLOAD_PROGRESS) {
            // The message hands over ownership of the record. Its values are copied before the
            // delete, and the recorded wParam must not be dereferenced afterwards.
            DownloadProgressInfo* info = reinterpret_cast<DownloadProgressInfo*>(wParam);
            m.total = info->total;
            m.done = info->done;
            delete info;
        }
        self->messages.push_back(m);
        return 0;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

bool MessageSink::PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    return PumpMessagesUntil(done, timeoutMs);
}

bool MessageSink::WaitFor(UINT message, DWORD timeoutMs) {
    return PumpUntil([this, message] { return Count(message) > 0; }, timeoutMs);
}

int MessageSink::Count(UINT message) const {
    int n = 0;
    for (const SinkMessage& m : messages) n += m.message == message;
    return n;
}

int MessageSink::Results() const { return Count(WM_DOWNLOAD_FINISHED) + Count(WM_DOWNLOAD_FAILED); }

bool MessageSink::Download(const std::string& url, const CString& path, int resultParam,
                           const std::function<void(CurlTransfer&)>& configure) {
    CurlTransfer transfer;
    transfer.SetNotifyWindow(m_wnd);
    transfer.SetResultParam(resultParam);
    if (configure) configure(transfer);
    std::atomic<bool> finished{false};
    // A plain bool is enough here, because it is read after join().
    bool ok = false;
    CStringA ansiPath(path);
    std::thread worker([&] {
        ok = transfer.Download(url.c_str(), ansiPath.GetString());
        finished = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return finished.load(); }, 120000));
    worker.join();
    // The result message can still be queued when the worker has finished. Results() counts over
    // the sink's whole life, so a second Download needs messages cleared first.
    EXPECT_TRUE(PumpUntil([&] { return Results() > 0; }));
    EXPECT_EQ(Results(), 1);
    if (messages.empty()) return ok;
    const SinkMessage& last = messages.back();
    EXPECT_EQ(last.message, ok ? (UINT)WM_DOWNLOAD_FINISHED : (UINT)WM_DOWNLOAD_FAILED);
    EXPECT_EQ(last.wParam, 1u);
    EXPECT_EQ(last.lParam, resultParam);
    return ok;
}
