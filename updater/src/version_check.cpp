/*
 * Asks the version database whether newer files exist for the installed product, and later
 * collects the list of files to fetch. CheckUpdateThread repeats CheckForUpdate until it
 * completes, the dialog stops or the attempts run out; a newer version leads to notes and an
 * enabled button. CollectUpdateFiles reads the installed version afresh and fills the dialog's
 * base address, target version and file map. Results travel through the dialog's members, while
 * messages go through its thread-aware setters.
 */
#include "updater/version_check.h"

#include "updater/ado_database.h"
#include "updater/install_paths.h"
#include "updater/updater_dlg.h"
#include "updater/version_file.h"

namespace {

// With the pause below, 100 failures spend about 50 seconds waiting, plus the time the attempts
// take.
const int kCheckAttempts = 100;
const DWORD kCheckPauseMs = 500;

// The product id and the installed version go in as bound values, never as SQL.
const wchar_t kNewerFilesDesc[] =
    L"select * from version where  Name=? and VersionID>?  order by VersionID desc";
const wchar_t kNewerNotes[] = L"select * from VersionInfos where Name=? and VersionID>?  order by VersionID desc";
// The server's base address sits in the same table, in the LocalFilePath of the row named 'url'.
const wchar_t kServerAddress[] = L"select * from Version where  Name='url'";
// Ascending order matters: later rows replace earlier ones of the same file name, and the last row
// gives the target version.
const wchar_t kNewerFilesAsc[] = L"select * from version where  Name=? and VersionID>?  order by VersionID asc";

// Reads "version" and "porjectName"; false, with the status shown, when either is missing.
bool ReadInstalled(CQelUpdaterDlg* dialog, CString& version, CString& project) {
    version = version_file::ReadProjectValue(L"version");
    // ReadProjectValue returns this marker for an absent key, so a stored value equal to it counts
    // as missing too.
    if (version == version_file::kMissing) {
        dialog->SetStatusText(L"Read the local version information failed!", true);
        return false;
    }
    project = version_file::ReadProjectValue(L"porjectName");
    if (project == version_file::kMissing) {
        dialog->SetStatusText(L"Reading program ID information failed!", true);
        return false;
    }
    return true;
}

// Steps of the collection that the database can fail; false on such a failure.
bool QueryUpdateFiles(CQelUpdaterDlg* dialog, const CString& version, bool& found) {
    // A true result with found still false means that the status line already gives the reason,
    // and the caller must not replace it with the network message.
    found = false;
    CAdoDatabase db;
    db.SetConnectString(version_file::ConnectString());
    if (!db.OpenQuery(kServerAddress)) return false;
    if (db.GetRecordCount() < 1) {
        dialog->SetStatusText(L"Read the address of the server failed!", true);
        db.CloseConnection();
        return true;
    }
    dialog->m_strBaseUrl = db.m_pRecordset->Collect(L"LocalFilePath");
    db.CloseConnection();

    if (!db.OpenQuery(kNewerFilesAsc, {dialog->m_strProjectName, version})) return false;
    const long count = db.GetRecordCount();
    CAdoRecordset& rows = *db.m_pRecordset;
    // FileMD5 is not required here, because the checksum is optional and an entry may have an
    // empty one.
    if (count > 0 && (!rows.HasField(L"LocalFilePath") || !rows.HasField(L"FileSize") || !rows.HasField(L"VersionID")))
        return false;
    UpdateFileMap files;
    CString newest = version;
    for (long row = 1; !rows.IsEOF(); ++row, rows.MoveNext()) {
        const CString local = rows.Collect(L"LocalFilePath");
        // A path that leaves the program folder refuses the whole update.
        if (!install_paths::IsInsideProgramFolder(local)) return false;
        UpdateFileEntry entry;
        entry.strLocalPath = dialog->m_strCurDir + L"//" + local;
        entry.strFileSize = rows.Collect(L"FileSize");
        entry.strRelativePath = local;
        entry.strMD5 = rows.Collect(L"FileMD5");
        entry.strMD5.Trim();
        // The key is the bare file name: bin/a.dll from 1.1 and lib/a.dll from 1.2 share "a.dll",
        // and the 1.2 entry stays.
        files[install_paths::FileNameOf(entry.strLocalPath)] = entry;
        // Rows count from 1, so with three rows the third one supplies the version.
        if (row == count) newest = rows.Collect(L"VersionID");
    }
    db.CloseConnection();
    // The dialog gets the list only after every row has passed, so a refused path leaves its map
    // as it was.
    dialog->m_mapFiles = files;
    dialog->m_strVersion = newest;
    if (count <= 0) {
        dialog->SetStatusText(L"Version is the latest, don't need to be updated!", false);
        return true;
    }
    found = true;
    return true;
}

}  // namespace

UINT AFX_CDECL CheckUpdateThread(LPVOID param) {
    CQelUpdaterDlg* dialog = static_cast<CQelUpdaterDlg*>(param);
    for (int failures = 0; !dialog->IsStopping() && !CheckForUpdate(dialog);) {
        dialog->SetStatusText(L"Check the update failed!", true);
        // False means that the dialog is closing, so the worker leaves at once instead of sitting
        // out the pause.
        if (!dialog->WaitOrStop(kCheckPauseMs)) break;
        if (++failures == kCheckAttempts) {
            dialog->SetStatusText(L"Check the update timeout!", true);
            break;
        }
    }
    return 40;
}

// True means that the check was completed, whether or not something newer exists; false asks the
// worker to try again.
bool CheckForUpdate(CQelUpdaterDlg* dialog) {
    dialog->m_strExeName = version_file::ReadProjectValue(L"exeName");
    CString version, project;
    if (!ReadInstalled(dialog, version, project)) return false;

    CAdoDatabase db;
    db.SetConnectString(version_file::ConnectString());
    if (!db.OpenQuery(kNewerFilesDesc, {project, version})) {
        dialog->SetStatusText(L"Reading the remote version information failed!", true);
        return false;
    }
    if (db.GetRecordCount() == 0) {
        db.CloseConnection();
        dialog->SetStatusText(L"Version is the latest, don't need to be updated!", false);
        return true;
    }
    // The descending order puts the newest version in the first record.
    const CString newest = db.m_pRecordset->Collect(L"VersionID");
    dialog->SetStatusText(L"The current version:" + version + L"  The latest version:" + newest, false);
    db.CloseConnection();

    db.SetConnectString(version_file::ConnectString());
    // Notes are optional: if this query fails, the button is still enabled below.
    if (db.OpenQuery(kNewerNotes, {project, version})) {
        if (db.GetRecordCount() > 0) {
            CString notes;
            for (CAdoRecordset& rows = *db.m_pRecordset; !rows.IsEOF(); rows.MoveNext())
                notes += rows.Collect(L"VersionId") + L">" + L"\r\n" + rows.Collect(L"VersionInfo") + L"\r\n";
            dialog->SetNotes(notes);
        }
        db.CloseConnection();
    }
    dialog->ShowUpdateButton(true);
    return true;
}

bool CollectUpdateFiles(CQelUpdaterDlg* dialog) {
    CString version, project;
    if (!ReadInstalled(dialog, version, project)) return false;
    dialog->m_strVersion = version;
    // Must be set before QueryUpdateFiles, which binds this member in its query.
    dialog->m_strProjectName = project;
    bool found = false;
    if (!QueryUpdateFiles(dialog, version, found)) {
        dialog->SetStatusText(L"Update failed!Please check your network!", true);
        return false;
    }
    return found;
}
