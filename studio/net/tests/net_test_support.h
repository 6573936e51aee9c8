// Helpers of the network and file tests: settings, scratch folders, file bytes and
// a hidden window that collects the transfers' messages.
#pragma once

#include <afx.h>

#include <functional>
#include <string>
#include <vector>

// Writes one key of the network settings; an empty value removes the key.
void SetNetSetting(const wchar_t* key, const wchar_t* value);
// Removes every network setting, so the defaults apply.
void ClearNetSettings();

// Deterministic bytes of the given length.
std::string PatternBytes(size_t size, unsigned seed = 1);
std::string ReadFileBytes(const CString& path);
void WriteFileBytes(const CString& path, const std::string& bytes);
bool PathExists(const CString& path);

// A new empty folder below the working folder, removed with its content at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // The folder's full path, without a trailing backslash.
    const CString& Path() const { return m_path; }
    CString operator/(const wchar_t* name) const { return m_path + L"\\" + name; }

private:
    CString m_path;
};

class CurlTransfer;

// One message received by a MessageSink.
struct SinkMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    double total;  // WM_DOWNLOAD_PROGRESS: the record's values (the record is freed)
    double done;
};

// A hidden window that records every message from WM_APP's range below 0x8000
// that the transfers use (2025 to 2032).
class MessageSink {
public:
    MessageSink();
    ~MessageSink();
    HWND Handle() const { return m_wnd; }
    // Pumps messages until the predicate holds or the time is up (generous limits only).
    bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 60000);
    // Pumps until a message with this number arrived.
    bool WaitFor(UINT message, DWORD timeoutMs = 60000);
    int Count(UINT message) const;
    std::vector<SinkMessage> messages;

    // Runs CurlTransfer::Download on a worker thread, as the store does, while this
    // thread receives the messages; checks that exactly one result message came
    // (tag 1, the given result param) and returns the download's result.
    // configure, when given, sets the transfer up further first.
    bool Download(const std::string& url, const CString& path, int resultParam = 5,
                  const std::function<void(CurlTransfer&)>& configure = nullptr);
    int Results() const;

private:
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    HWND m_wnd;
};
