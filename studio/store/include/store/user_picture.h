// The user's picture after a store login, fetched on a thread of its own so that
// the store page and the studio's frame clock go on meanwhile. The download has a
// whole-time limit and a size cap (network settings PictureSeconds and
// PictureMaxKB); the same thread decodes the picture once, into what the main
// window's login area shows, and the window that asked hears of the end by a
// posted message.
#pragma once

#include <afx.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// The picture as the login area shows it: cut to a circle, kSide x kSide,
// 32-bit premultiplied BGRA rows top down.
struct LoginPicture {
    static constexpr int kSide = 36;
    // The largest picture decoded, per side: a few kilobytes can hold a picture
    // of billions of pixels, which no decoder should be asked to make room for.
    static constexpr int kMaxSourceSide = 4096;
    std::vector<unsigned char> pixels;
};

// Reads the picture file (its header first: a side over kMaxSourceSide, or a
// form other than PNG, JPEG, GIF and BMP, is refused before decoding) and makes
// its login-area form. Null when the picture is refused or cannot be read.
// GDI+ must be started; any thread.
std::unique_ptr<LoginPicture> MakeLoginPicture(const CString& path);

// What the main window's login area shows while somebody is logged in: the last
// login's picture once it arrived, null before and when it was refused. UI thread.
const LoginPicture* LoginAreaPicture();
void SetLoginAreaPicture(std::unique_ptr<LoginPicture> picture);

class UserPictureFetch {
public:
    UserPictureFetch() = default;
    // Ends a running fetch and waits for it.
    ~UserPictureFetch();
    UserPictureFetch(const UserPictureFetch&) = delete;
    UserPictureFetch& operator=(const UserPictureFetch&) = delete;

    // Ends an earlier fetch, removes the picture at path (and a partial one) and
    // starts fetching url into path. When the fetch ends, `message` is posted to
    // notify with wParam 1 when the picture arrived and was decoded (TakePicture
    // hands it over), else 0.
    // False when no thread could be started (nothing will be posted).
    bool Start(const CString& url, const CString& path, HWND notify, UINT message);
    // Ends a running fetch promptly (its partial file is removed) and waits for it.
    void Stop();
    bool Running() const;
    // The decoded picture of the fetch that ended; null when there is none (or
    // it was taken already).
    std::unique_ptr<LoginPicture> TakePicture();

private:
    struct Job;
    static DWORD WINAPI FetchMain(LPVOID param);

    HANDLE m_thread = nullptr;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::unique_ptr<LoginPicture> m_picture;  // under m_lock
};
