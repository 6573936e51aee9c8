#include "closing_flag.h"
#include "net/curl_transfer.h"
#include "net/net_settings.h"
#include "net/zip_utility.h"
#include "qelbrowser/message_wait.h"
#include "store/page_input.h"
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
    if (m_downloading) {
        delete record;
        return 0;
    }
    // Names become files and folders in "Mould", and the credentials go with the URL.
    const bool acceptable = IsPlainFileName(record->className) && IsPlainFileName(record->fileName) &&
                            IsWebUrl(record->downloadUrl);
    if (!acceptable) {
        delete record;
        RunScript(L"tempercent(-1)");
        return 0;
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
    return 0;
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
    // Within the UnpackMaxMB limit: a package that unpacks to more leaves nothing.
    if (!UnzipToFolder(package, folder, L"")) {
        MessageBoxW(L"解压失败!", nullptr, MB_OK);
        DeletePackage(package);
        return 0;
    }
    DeletePackage(package);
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
