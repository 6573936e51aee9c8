/*
 * Fetches a user's picture on a worker thread, turns it into a round bitmap and holds the one the
 * login area shows. Start launches FetchMain, which downloads to a file, decodes it through
 * MakeLoginPicture, stores the result under m_lock and then posts the caller's message. The
 * receiver collects the result with TakePicture and can pass it to SetLoginAreaPicture. The worker
 * uses the fetch object directly, so Stop must join it before that object goes away.
 */
#include "store/user_picture.h"

#include <objidl.h>
#include <gdiplus.h>

#include "closing_flag.h"
#include "net/curl_transfer.h"
#include "net/net_settings.h"
#include "qelbrowser/message_wait.h"
#include "store/picture_header.h"

namespace {

// Null until a picture is set. There is no lock here, so reads and replacements belong on one
// thread.
std::unique_ptr<LoginPicture> g_shown;

// The file's bytes, when it is no larger than the picture download allows.
bool ReadSmallFile(const CString& path, std::vector<unsigned char>* bytes) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    // An empty file fails here, so the header check gets at least one byte.
    bool read = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart <= NetSettings::PictureMaxBytes();
    if (read) {
        bytes->resize((size_t)size.QuadPart);
        DWORD got = 0;
        // A short read counts as failure, even though ReadFile itself succeeded.
        read = ReadFile(file, bytes->data(), (DWORD)bytes->size(), &got, nullptr) && got == bytes->size();
    }
    CloseHandle(file);
    return read;
}

}  // namespace

// Returns null on any failed check. GDI+ must already be started on entry.
std::unique_ptr<LoginPicture> MakeLoginPicture(const CString& path) {
    std::vector<unsigned char> bytes;
    int width = 0, height = 0;
    // The sides are read from the bytes and limited before GDI+ opens the file, so a small file
    // declaring huge sides is refused without a full decode.
    if (!ReadSmallFile(path, &bytes) || !ReadPictureSize(bytes.data(), bytes.size(), &width, &height) ||
        width > LoginPicture::kMaxSourceSide || height > LoginPicture::kMaxSourceSide)
        return nullptr;
    // GDI+ opens the file anew by path, so its sides must match those just checked.
    Gdiplus::Bitmap picture(path.GetString());
    if (picture.GetLastStatus() != Gdiplus::Ok || (int)picture.GetWidth() != width ||
        (int)picture.GetHeight() != height)
        return nullptr;
    const int side = LoginPicture::kSide;
    // The whole source fills the square: a 200 by 100 picture is stretched, not cropped.
    Gdiplus::Bitmap scaled(side, side, PixelFormat32bppPARGB);
    {
        Gdiplus::Graphics g(&scaled);
        g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHighQuality);
        g.DrawImage(&picture, Gdiplus::Rect(0, 0, side, side), 0, 0, width, height, Gdiplus::UnitPixel);
    }
    Gdiplus::Bitmap round(side, side, PixelFormat32bppPARGB);
    {
        // Filling an ellipse with a texture gives a smooth rim, since antialiasing applies to the
        // fill; the corners stay transparent.
        Gdiplus::Graphics cut(&round);
        cut.Clear(Gdiplus::Color(0, 0, 0, 0));
        cut.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        Gdiplus::TextureBrush texture(&scaled);
        cut.FillEllipse(&texture, 0, 0, side, side);
    }
    Gdiplus::Rect all(0, 0, side, side);
    Gdiplus::BitmapData data;
    if (round.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok) return nullptr;
    auto made = std::make_unique<LoginPicture>();
    made->pixels.resize((size_t)side * side * 4);
    // Stride may differ from the row's own length, so rows are copied one by one into a packed
    // buffer. With a side of 10, row 2 would start at byte 80.
    for (int y = 0; y < side; ++y)
        memcpy(&made->pixels[(size_t)y * side * 4], static_cast<const unsigned char*>(data.Scan0) + (ptrdiff_t)y * data.Stride,
               (size_t)side * 4);
    round.UnlockBits(&data);
    return made;
}

// The pointer is borrowed: the next SetLoginAreaPicture frees what it points to.
const LoginPicture* LoginAreaPicture() { return g_shown.get(); }

void SetLoginAreaPicture(std::unique_ptr<LoginPicture> picture) { g_shown = std::move(picture); }

// Holds the worker's own copies of the strings, so Start's arguments need not outlive the call.
struct UserPictureFetch::Job {
    CStringA url;
    CString path;
    HWND notify;
    UINT message;
    UserPictureFetch* fetch;
};

UserPictureFetch::~UserPictureFetch() { Stop(); }

bool UserPictureFetch::Start(const CString& url, const CString& path, HWND notify, UINT message) {
    Stop();
    DeleteFileW(path);
    DeleteFileW(path + L".part");  // an earlier login's bytes are no part of this picture
    // Cleared only after Stop has joined the old worker, which would otherwise miss its request to
    // end.
    m_stop = false;
    // Drops a result nobody collected, so it can't pass for the new one.
    TakePicture();
    Job* job = new Job{CStringA(url), path, notify, message, this};
    m_thread = CreateThread(nullptr, 0, &UserPictureFetch::FetchMain, job, 0, nullptr);
    // The thread owns the job only if it was created.
    if (m_thread == nullptr) delete job;
    return m_thread != nullptr;
}

void UserPictureFetch::Stop() {
    if (m_thread == nullptr) return;
    m_stop = true;
    WaitHandlingSentMessages(m_thread, INFINITE);
    CloseHandle(m_thread);
    m_thread = nullptr;
}

// The handle stays set after the worker ends, so a zero wait tells running from finished.
bool UserPictureFetch::Running() const { return m_thread != nullptr && WaitForSingleObject(m_thread, 0) == WAIT_TIMEOUT; }

// Moves the picture out: a second call gives null, as does a failed or unfinished fetch.
std::unique_ptr<LoginPicture> UserPictureFetch::TakePicture() {
    std::lock_guard<std::mutex> lock(m_lock);
    return std::move(m_picture);
}

DWORD WINAPI UserPictureFetch::FetchMain(LPVOID param) {
    std::unique_ptr<Job> job(static_cast<Job*>(param));
    UserPictureFetch* fetch = job->fetch;
    CurlTransfer transfer;
    transfer.SetMaxBytes(NetSettings::PictureMaxBytes());
    transfer.SetTimeLimit(NetSettings::PictureSeconds());
    std::atomic<bool>* stop = &fetch->m_stop;
    transfer.SetStopCheck([stop] { return stop->load() || IsProgramClosing(); });
    const CStringA path(job->path);
    bool ok = transfer.Download(job->url, path);
    // A picture cut short is no picture.
    if (!ok) DeleteFileA(path + ".part");
    // Decoded here, once: the window only paints what this made.
    std::unique_ptr<LoginPicture> picture = ok ? MakeLoginPicture(job->path) : nullptr;
    ok = picture != nullptr;
    {
        std::lock_guard<std::mutex> lock(fetch->m_lock);
        fetch->m_picture = std::move(picture);
    }
    // The picture is stored before this post, so the receiver finds it. wParam is 1 for a usable
    // picture and 0 for a failure; a stopped fetch posts nothing.
    if (!stop->load()) PostMessageW(job->notify, job->message, ok ? 1 : 0, 0);
    return 0;
}
