#include "store/user_picture.h"

#include "closing_flag.h"
#include "net/curl_transfer.h"
#include "net/net_settings.h"
#include "qelbrowser/message_wait.h"

struct UserPictureFetch::Job {
    CStringA url;
    CStringA path;
    HWND notify;
    UINT message;
    std::atomic<bool>* stop;
};

UserPictureFetch::~UserPictureFetch() { Stop(); }

bool UserPictureFetch::Start(const CString& url, const CString& path, HWND notify, UINT message) {
    Stop();
    DeleteFileW(path);
    DeleteFileW(path + L".part");  // an earlier login's bytes are no part of this picture
    m_stop = false;
    Job* job = new Job{CStringA(url), CStringA(path), notify, message, &m_stop};
    m_thread = CreateThread(nullptr, 0, &UserPictureFetch::FetchMain, job, 0, nullptr);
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

bool UserPictureFetch::Running() const { return m_thread != nullptr && WaitForSingleObject(m_thread, 0) == WAIT_TIMEOUT; }

DWORD WINAPI UserPictureFetch::FetchMain(LPVOID param) {
    Job* job = static_cast<Job*>(param);
    CurlTransfer transfer;
    transfer.SetMaxBytes(NetSettings::PictureMaxBytes());
    transfer.SetTimeLimit(NetSettings::PictureSeconds());
    std::atomic<bool>* stop = job->stop;
    transfer.SetStopCheck([stop] { return stop->load() || IsProgramClosing(); });
    const bool ok = transfer.Download(job->url, job->path);
    // A picture cut short is no picture.
    if (!ok) DeleteFileA(job->path + ".part");
    if (!stop->load()) PostMessageW(job->notify, job->message, ok ? 1 : 0, 0);
    delete job;
    return 0;
}
