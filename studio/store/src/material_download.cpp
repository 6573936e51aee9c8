#include <memory>

#include "closing_flag.h"
#include "net/curl_transfer.h"
#include "net/net_settings.h"
#include "net/zip_utility.h"
#include "qelbrowser/message_wait.h"
#include "store/page_input.h"
#include "store/store_messages.h"
#include "store/store_tab.h"

namespace {

// Removes an earlier package and its partial download, so the transfer starts at
// the first byte.
void DeletePackage(const CString& package) {
    DeleteFileW(package);
    DeleteFileW(package + L".part");
}

}  // namespace

LRESULT CChlidSetView_TabDlg_Cef::OnNativeDownLoad(WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    ThemeInfoRecord* record = reinterpret_cast<ThemeInfoRecord*>(wParam);
    if (record == nullptr) return 0;
    // From here on the record is this tab's: 1 tells the bridge so.
    // One package at a time, until it is unpacked too.
    if (m_downloading || IsUnpacking()) {
        delete record;
        return 1;
    }
    // Names become files and folders in "Mould", and the credentials go with the URL.
    const bool acceptable = IsPlainFileName(record->className) && IsPlainFileName(record->fileName) &&
                            IsWebUrl(record->downloadUrl);
    if (!acceptable) {
        delete record;
        RunScript(L"tempercent(-1)");
        return 1;
    }
    m_curRequest = *record;
    delete record;
    m_runningThemeId = m_curRequest.themeId;
    m_downloading = true;
    // The earlier download has reported its end already: its thread is finishing.
    if (m_downloadThread != nullptr) {
        WaitHandlingSentMessages(m_downloadThread, INFINITE);
        CloseHandle(m_downloadThread);
        m_downloadThread = nullptr;
    }
    m_stopDownload = false;
    DownloadJob* job = new DownloadJob{GetSafeHwnd(), m_strWorkDir, m_curRequest, &m_stopDownload};
    m_downloadThread = CreateThread(nullptr, 0, &CChlidSetView_TabDlg_Cef::MaterialDownloadThread, job, 0, nullptr);
    if (m_downloadThread == nullptr) {
        delete job;
        m_downloading = false;
        m_runningThemeId = -1;
        RunScript(L"tempercent(-1)");
    }
    return 1;
}

DWORD WINAPI CChlidSetView_TabDlg_Cef::MaterialDownloadThread(LPVOID param) {
    DownloadJob* job = static_cast<DownloadJob*>(param);
    DownloadMaterial(*job);
    delete job;
    return 0;
}

void CChlidSetView_TabDlg_Cef::DownloadMaterial(const DownloadJob& job) {
    const CString package = job.workDir + L"/Mould/" + job.request.fileName;
    DeletePackage(package);
    CStringA localPath(package), url(job.request.downloadUrl);
    CurlTransfer transfer;
    transfer.SetNotifyWindow(job.notify);
    transfer.SetResultParam(job.request.themeId);
    transfer.SetReportTag();
    transfer.SetMaxBytes(NetSettings::PackageMaxBytes());
    std::atomic<bool>* stop = job.stop;
    transfer.SetStopCheck([stop] { return stop->load() || IsProgramClosing(); });
    transfer.Download(url, localPath);
}

LRESULT CChlidSetView_TabDlg_Cef::OnDownloadProgress(WPARAM wParam, LPARAM lParam) {
    DownloadProgressInfo* info = reinterpret_cast<DownloadProgressInfo*>(wParam);
    if (info == nullptr) return 0;
    const double total = info->total, done = info->done;
    delete info;
    if (lParam != 1 || total <= 0) return 0;
    CString script;
    script.Format(L"tempercent(%d)", (int)(done * 100.0 / total));
    RunScript(script);
    return 0;
}

LRESULT CChlidSetView_TabDlg_Cef::OnDownloadFinished(WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    RunScript(L"tempercent(100)");
    if (!m_downloading || (int)lParam != m_runningThemeId) return 1;
    const CString package = MouldPath(m_curRequest.fileName);
    const CString folder = MouldPath(m_curRequest.className);
    m_downloading = false;
    m_runningThemeId = -1;
    // A package may take minutes to unpack: a thread of its own does it, and the
    // request is listed when it reports (OnPackageUnpacked).
    m_stopUnpack = false;
    UnpackJob* job = new UnpackJob{GetSafeHwnd(), package, folder, &m_stopUnpack};
    m_unpackThread = CreateThread(nullptr, 0, &CChlidSetView_TabDlg_Cef::UnpackThread, job, 0, nullptr);
    if (m_unpackThread == nullptr) {
        delete job;
        MessageBoxW(L"解压失败!", nullptr, MB_OK);
        DeletePackage(package);
        return 0;
    }
    return 1;
}

DWORD WINAPI CChlidSetView_TabDlg_Cef::UnpackThread(LPVOID param) {
    std::unique_ptr<UnpackJob> job(static_cast<UnpackJob*>(param));
    std::atomic<bool>* stop = job->stop;
    // Within the UnpackMaxMB and UnpackMaxEntries limits: a package over them,
    // or one whose unpacking the exit ends, leaves nothing.
    const bool unpacked =
        UnzipToFolder(job->package, job->folder, L"", -1, [stop] { return stop->load() || IsProgramClosing(); });
    DeletePackage(job->package);
    // An unpacking the exit ended is no failure to tell.
    if (!stop->load() && !IsProgramClosing()) ::PostMessageW(job->notify, WM_STORE_UNPACKED, unpacked ? 1 : 0, 0);
    return 0;
}

void CChlidSetView_TabDlg_Cef::EndUnpackThread() {
    if (m_unpackThread == nullptr) return;
    WaitHandlingSentMessages(m_unpackThread, INFINITE);
    CloseHandle(m_unpackThread);
    m_unpackThread = nullptr;
}

LRESULT CChlidSetView_TabDlg_Cef::OnPackageUnpacked(WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    if (!IsUnpacking()) return 0;
    EndUnpackThread();
    if (wParam != 1) {
        MessageBoxW(L"解压失败!", nullptr, MB_OK);
        return 0;
    }
    m_themeList.push_back(m_curRequest);
    WriteThemeList(MouldPath(L"TrivoxTheme.xml"));
    return 1;
}

LRESULT CChlidSetView_TabDlg_Cef::OnDownloadFailed(WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    (void)lParam;
    RunScript(L"tempercent(-1)");
    m_downloading = false;
    m_runningThemeId = -1;
    return 0;
}
