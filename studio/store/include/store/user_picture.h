// The user's picture after a store login, fetched on a thread of its own so that
// the store page and the studio's frame clock go on meanwhile. The download has a
// whole-time limit and a size cap (network settings PictureSeconds and
// PictureMaxKB); the window that asked hears of its end by a posted message.
#pragma once

#include <afx.h>

#include <atomic>

class UserPictureFetch {
public:
    UserPictureFetch() = default;
    // Ends a running fetch and waits for it.
    ~UserPictureFetch();
    UserPictureFetch(const UserPictureFetch&) = delete;
    UserPictureFetch& operator=(const UserPictureFetch&) = delete;

    // Ends an earlier fetch, removes the picture at path (and a partial one) and
    // starts fetching url into path. When the fetch ends, `message` is posted to
    // notify with wParam 1 when the picture arrived, else 0. False when no
    // thread could be started (nothing will be posted).
    bool Start(const CString& url, const CString& path, HWND notify, UINT message);
    // Ends a running fetch promptly (its partial file is removed) and waits for it.
    void Stop();
    bool Running() const;

private:
    struct Job;
    static DWORD WINAPI FetchMain(LPVOID param);

    HANDLE m_thread = nullptr;
    std::atomic<bool> m_stop{false};
};
