#include "updater/update_workflow.h"

#include <stdlib.h>

#include "updater/file_check.h"
#include "updater/file_download.h"
#include "updater/file_replacer.h"
#include "updater/install_paths.h"
#include "updater/process_control.h"
#include "updater/updater_dlg.h"
#include "updater/version_check.h"

namespace {

const int kAttempts = 101;
const DWORD kAfterQuitMs = 3000;
const int kWriteTries = 10;
const DWORD kWriteRetryMs = 1000;

const wchar_t kTempFolder[] = L"UpdateTemp";  // in the program folder

CString TempFolder(const CQelUpdaterDlg* dialog) { return dialog->m_strCurDir + L"//" + kTempFolder; }

// Downloads the file into "UpdateTemp" and checks status, size and MD5; false,
// with the row and the status set, when any of it fails.
bool FetchAndVerify(CQelUpdaterDlg* dialog, const CString& name, UpdateFileEntry& entry, int row) {
    dialog->ShowRow(row);
    dialog->SetStatusText(L"file: " + name, false);
    const CString temp = TempFolder(dialog) + L"//" + name;
    const CString url = dialog->m_strBaseUrl + L"//" + dialog->m_strProjectName + L"//" + name + L".zip";
    const long expected = atol(CStringA(entry.strFileSize));
    int status = -1;
    if (DownloadFile(temp, url, dialog, row, &status, expected < 0 ? 0 : (unsigned long long)expected) != 1) {
        dialog->SetRowText(row, 2, L"failed!");
        if (!dialog->IsStopping()) dialog->SetStatusText(L"failed!", true);
        return false;
    }
    bool ok = status == 200 && QueryFileSize(temp) == (int)expected;
    if (ok && !entry.strMD5.IsEmpty()) ok = FileMD5(temp).CompareNoCase(entry.strMD5) == 0;
    if (!ok) {
        dialog->SetRowText(row, 2, L"failed!");
        dialog->SetStatusText(L"Failed to check file!", true);
        return false;
    }
    entry.bVerified = true;
    return true;
}

void ShowWriteFailed(CQelUpdaterDlg* dialog, const CString& name, int row) {
    dialog->SetRowText(row, 2, L"Write failed!");
    dialog->SetStatusText(L"filename:" + name + L" Write failed, please hand over the process!", true);
}

// False, with the row and the status set, when a file's destination or the
// place it is downloaded to is a folder or lies behind a reparse point: such an
// attempt fails before anything is downloaded or touched.
bool DestinationsReplaceable(CQelUpdaterDlg* dialog) {
    int row = 0;
    for (const auto& file : dialog->m_mapFiles) {
        if (!install_paths::IsReplaceableDestination(dialog->m_strCurDir, file.second.strRelativePath) ||
            !install_paths::IsReplaceableDestination(dialog->m_strCurDir, CString(kTempFolder) + L"\\" + file.first)) {
            ShowWriteFailed(dialog, file.first, row);
            return false;
        }
        ++row;
    }
    return true;
}

// Replaces one file, trying a blocked destination kWriteTries times a second apart.
bool ReplaceWithRetries(CQelUpdaterDlg* dialog, FileReplacer& replacer, const CString& name,
                        const UpdateFileEntry& entry, int row) {
    const CString temp = TempFolder(dialog) + L"//" + name;
    for (int tries = 1;; ++tries) {
        const FileReplacer::Result result = replacer.Replace(temp, entry.strRelativePath);
        if (result == FileReplacer::Result::Replaced) return true;
        ShowWriteFailed(dialog, name, row);
        if (result == FileReplacer::Result::Refused || tries == kWriteTries || !dialog->WaitOrStop(kWriteRetryMs))
            return false;
    }
}

}  // namespace

UINT AFX_CDECL UpdateThread(LPVOID param) {
    CQelUpdaterDlg* dialog = static_cast<CQelUpdaterDlg*>(param);
    dialog->SetStatusText(L"Is to test whether the main program exit！", false);
    if (KillProcessByName(dialog->m_strExeName, dialog->m_strCurDir) != 0) {
        dialog->SetStatusText(L"The main program is quit！", false);
        dialog->WaitOrStop(kAfterQuitMs);
    }
    dialog->SetStatusText(L"Detection in the network!", false);
    for (int attempt = 1; attempt <= kAttempts && !dialog->IsStopping(); ++attempt) {
        if (DownloadAllFiles(dialog)) {
            g_bUpdating = false;
            return 0;
        }
    }
    // The flag first: a click on the button shown again must start a new worker.
    g_bUpdating = false;
    if (!dialog->IsStopping()) {
        dialog->SetStatusText(L"Download the connection timeout has quit!", true);
        dialog->ShowUpdateButton(true);
    }
    return 0;
}

bool DownloadAllFiles(CQelUpdaterDlg* dialog) {
    if (!dialog->m_bFilesListed) {
        if (!CollectUpdateFiles(dialog)) return false;
        for (const auto& file : dialog->m_mapFiles) dialog->AddFileRow(file.first);
        dialog->m_bFilesListed = true;
    }
    if (!DestinationsReplaceable(dialog)) return false;
    const CString temp = TempFolder(dialog);
    ::CreateDirectoryW(temp, nullptr);
    ::SetFileAttributesW(temp, FILE_ATTRIBUTE_HIDDEN);
    dialog->SetStatusText(L"Start the download", false);

    // Every file is downloaded and checked before any installed file is touched.
    int row = 0;
    for (auto& file : dialog->m_mapFiles) {
        if (dialog->IsStopping()) return false;
        if (!file.second.bVerified && !FetchAndVerify(dialog, file.first, file.second, row)) return false;
        ++row;
    }

    FileReplacer replacer(dialog->m_strCurDir, CString(kTempFolder) + L"\\backup");
    row = 0;
    for (const auto& file : dialog->m_mapFiles) {
        if (dialog->IsStopping() || !ReplaceWithRetries(dialog, replacer, file.first, file.second, row)) {
            // All or nothing: what this attempt replaced goes back, ready for the next.
            replacer.RestoreAll();
            for (int done = 0; done < row; ++done) dialog->SetRowText(done, 2, L"completed");
            return false;
        }
        dialog->SetRowText(row, 2, L"success!");
        ++row;
    }
    DeleteDirectoryTree(temp);
    dialog->PostMessage(WM_UPDATE_FINISHED, 0, 0);
    return true;
}

BOOL DeleteDirectoryTree(CString folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW(folder + L"\\*.*", &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const CString name = found.cFileName;
            const CString path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                // A link or junction: removed itself, never what it leads to.
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    ::RemoveDirectoryW(path);
                } else {
                    ::DeleteFileW(path);
                }
            } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (name != L"." && name != L"..") DeleteDirectoryTree(path);
            } else {
                if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ::SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW(path);
            }
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::SetFileAttributesW(folder, FILE_ATTRIBUTE_NORMAL);
    ::RemoveDirectoryW(folder);
    return TRUE;
}
