// The version check and the file-list collection against a version database,
// in process, with the dialog showing what they report.
#include <gtest/gtest.h>

#include "dialog_host.h"
#include "updater/version_check.h"
#include "updater/version_file.h"
#include "updater_test_env.h"

using namespace updatertest;

namespace {

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// Gives each test a version database and, through Install, a version file that points to it. The
// dialog starts its check when it opens, so both must be in place before a DialogHost is created.
class VersionCheck : public ::testing::Test {
protected:
    void SetUp() override { db.reset(new TestDatabase(CurrentFolder() + L"\\versions.db", false)); }
    // The version file lies in the current folder that all tests share; left behind, it would
    // supply values to a test that expects none.
    void TearDown() override { ::DeleteFileW(L"version"); }

    void Install(const std::wstring& version, const std::wstring& project = L"studio") {
        WriteVersionFile(L"Qelmora.exe", version, project, db->ConnectString());
    }

    std::unique_ptr<TestDatabase> db;
};

TEST_F(VersionCheck, InstalledIsNewestLeavesTheButtonDisabled) {
    // The same version as the installed one: the query asks for strictly greater versions, so this
    // row is not found.
    db->AddFile(L"studio", L"1.0", L"bin/a.dll", L"10");
    Install(L"1.0");
    DialogHost host;
    ASSERT_TRUE(host.WaitForCheck());
    EXPECT_EQ(L"Version is the latest, don't need to be updated!", host.Status());
    EXPECT_EQ(kBlue, host.StatusColour());
    EXPECT_FALSE(host.ButtonEnabled());
    // The program name is read before the database is asked, so it is set even when there is
    // nothing to update.
    EXPECT_EQ(CString(L"Qelmora.exe"), host.Dialog().m_strExeName);
}

TEST_F(VersionCheck, NewerVersionsShowNotesNewestFirstAndEnableTheButton) {
    db->AddFile(L"studio", L"1.0", L"a.dll", L"1");
    db->AddFile(L"studio", L"1.1", L"a.dll", L"2");
    db->AddFile(L"studio", L"1.2", L"b.dll", L"3");
    // A higher version of another product, which must not show up as the latest one.
    db->AddFile(L"other", L"9.0", L"c.dll", L"4");
    db->AddNotes(L"studio", L"1.1", L"first fixes");
    db->AddNotes(L"studio", L"1.2", L"second fixes");
    // Notes of the installed version itself, which the strict comparison leaves out of the
    // expected text.
    db->AddNotes(L"studio", L"1.0", L"installed");
    Install(L"1.0");
    DialogHost host;
    ASSERT_TRUE(host.WaitForCheck());
    EXPECT_EQ(L"The current version:1.0  The latest version:1.2", host.Status());
    EXPECT_EQ(kBlue, host.StatusColour());
    EXPECT_EQ(L"1.2>\r\nsecond fixes\r\n1.1>\r\nfirst fixes\r\n", host.Notes());
    EXPECT_TRUE(host.ButtonVisible());
    EXPECT_TRUE(host.ButtonEnabled());
}

TEST_F(VersionCheck, ComparesVersionsAsTextAndBindsTheValues) {
    // At the third character '1' sorts before '9', so 1.10 does not count as newer than 1.9.
    db->AddFile(L"studio", L"1.10", L"a.dll", L"1");
    struct Case {
        const wchar_t* version;
        const wchar_t* project;
    } cases[] = {
        {L"1.9", L"studio"},           // "1.10" < "1.9" as text
        {L"0", L"' or '1'='1"},        // a value, never SQL: no such product
        {L"9' or '1'='1", L"studio"},  // likewise for the version (above "1.10" as text)
    };
    // Each case needs a new dialog, since the worker checks once the dialog opens and ends after a
    // completed check.
    for (const Case& c : cases) {
        Install(c.version, c.project);
        DialogHost host;
        ASSERT_TRUE(host.WaitForCheck());
        EXPECT_EQ(L"Version is the latest, don't need to be updated!", host.Status()) << c.version << c.project;
        EXPECT_FALSE(host.ButtonEnabled());
    }
}

TEST_F(VersionCheck, NullColumnsReadAsEmptyText) {
    // The path and size are NULL, but the version is present, so the check still reports 2.0 as
    // newer.
    db->Exec(L"insert into version values ('studio', '2.0', NULL, NULL)");
    db->Exec(L"insert into VersionInfos values ('studio', '2.0', NULL)");
    Install(L"1.0");
    DialogHost host;
    ASSERT_TRUE(host.WaitForCheck());
    EXPECT_EQ(L"The current version:1.0  The latest version:2.0", host.Status());
    // The version line and its line break come first, then the empty note with its own line break.
    EXPECT_EQ(L"2.0>\r\n\r\n", host.Notes());
}

TEST_F(VersionCheck, MissingValuesAndDatabaseFailuresAreRedAndRepeated) {
    db->AddFile(L"studio", L"2.0", L"a.dll", L"1");
    {
        DialogHost host;  // no version file: the worker repeats its attempts
        ASSERT_TRUE(host.WaitFor([&] { return host.Status() == L"Check the update failed!"; }));
        EXPECT_EQ(kRed, host.StatusColour());
        // The worker is still alive here, as one failure is far below the limit of 100 attempts.
        EXPECT_TRUE(host.Dialog().IsChecking());
    }  // closing the dialog stops the worker

    Install(L"1.0");
    DialogHost host;
    // The worker must have ended before the direct calls below, or two checks would write to the
    // same dialog members at once.
    ASSERT_TRUE(host.WaitForCheck());
    ::DeleteFileW(L"version");
    // Called on the dialog's own thread, so the status is applied before the call returns and can
    // be compared straight away.
    EXPECT_FALSE(CheckForUpdate(&host.Dialog()));
    EXPECT_EQ(L"Read the local version information failed!", host.Status());
    EXPECT_EQ(kRed, host.StatusColour());

    // The key exists, but its value equals the marker for a missing one, so the product id is
    // reported as unreadable.
    Install(L"1.0", L"NO");
    EXPECT_FALSE(CheckForUpdate(&host.Dialog()));
    EXPECT_EQ(L"Reading program ID information failed!", host.Status());

    // The local values are valid here, which takes the check past ReadInstalled to the query that
    // fails.
    WriteVersionFile(L"Qelmora.exe", L"1.0", L"studio", L"Driver={SQLite3};Database=/no/such/folder/x.db");
    EXPECT_FALSE(CheckForUpdate(&host.Dialog()));
    EXPECT_EQ(L"Reading the remote version information failed!", host.Status());

    Install(L"1.0");
    // The same dialog recovers: a completed check turns the status blue again and enables the
    // button.
    EXPECT_TRUE(CheckForUpdate(&host.Dialog()));
    EXPECT_EQ(kBlue, host.StatusColour());
    EXPECT_TRUE(host.ButtonEnabled());
}

class FileCollection : public VersionCheck {
protected:
    // The dialog after a check that found the installed version current (so
    // its worker has ended), then the collection on the test's thread.
    bool Collect(DialogHost& host) {
        // Uses EXPECT because the fatal ASSERT macros need a function that returns void.
        EXPECT_TRUE(host.WaitForCheck());
        return CollectUpdateFiles(&host.Dialog());
    }
};

TEST_F(FileCollection, KeepsEachFileOnceWithItsNewestPathAndSize) {
    db->AddUrl(L"http://127.0.0.1:9/files");
    db->AddFile(L"studio", L"1.1", L"bin/a.dll", L"100");
    // Same file name as the row above but a newer version and another folder, so its path and size
    // are the ones kept.
    db->AddFile(L"studio", L"1.2", L"lib/a.dll", L"120");
    db->AddFile(L"studio", L"1.1", L"b.txt", L"7");
    db->AddFile(L"studio", L"1.2", L"res/", L"0");
    // Not newer than the installed 1.0, so it stays out of the list.
    db->AddFile(L"studio", L"1.0", L"old.txt", L"1");
    Install(L"1.0");
    DialogHost host;
    ASSERT_TRUE(Collect(host));
    CQelUpdaterDlg& d = host.Dialog();
    EXPECT_EQ(CString(L"http://127.0.0.1:9/files"), d.m_strBaseUrl);
    EXPECT_EQ(CString(L"studio"), d.m_strProjectName);
    EXPECT_EQ(CString(L"1.2"), d.m_strVersion);
    // Four newer rows give three entries, because both a.dll rows share one key.
    ASSERT_EQ(3u, d.m_mapFiles.size());
    // The checks below rely on the map running in ascending key order, with the folder's entry
    // first.
    auto it = d.m_mapFiles.begin();
    EXPECT_EQ(CString(L""), it->first);  // "res/" names no file
    EXPECT_EQ(d.m_strCurDir + L"//res/", it->second.strLocalPath);
    ++it;
    EXPECT_EQ(CString(L"a.dll"), it->first);
    EXPECT_EQ(d.m_strCurDir + L"//lib/a.dll", it->second.strLocalPath);
    EXPECT_EQ(CString(L"120"), it->second.strFileSize);
    EXPECT_TRUE(it->second.strMD5.IsEmpty());  // the table has no FileMD5 column
    ++it;
    EXPECT_EQ(CString(L"b.txt"), it->first);
}

TEST_F(FileCollection, PathsOutsideTheProgramFolderRefuseTheUpdate) {
    // Covers parent steps with either separator, rooted paths, drive letters with and without a
    // slash, a colon inside a name and a parent step followed by a blank. In bin/../../evil.dll
    // one step down and two up end one level above the program folder.
    const wchar_t* unsafe[] = {L"../evil.dll", L"bin/../../evil.dll", L"bin\\..\\..\\evil.dll", L"/etc/evil",
                               L"\\evil.dll", L"C:/evil.dll", L"c:evil.dll", L"a.dll:stream", L"bin/.. /x.dll"};
    for (const wchar_t* path : unsafe) {
        db.reset(new TestDatabase(CurrentFolder() + L"\\versions.db", false));
        db->AddUrl(L"http://127.0.0.1:9/files");
        // An acceptable file next to the refused one: the map must stay empty all the same, as one
        // bad path rejects the whole list.
        db->AddFile(L"studio", L"1.1", L"good.dll", L"1");
        db->AddFile(L"studio", L"1.1", path, L"1");
        Install(L"1.0");
        DialogHost host;
        // The opening check passes, since it does not look at paths; the refusal comes from the
        // collection.
        EXPECT_FALSE(Collect(host)) << path;
        EXPECT_TRUE(host.Dialog().m_mapFiles.empty()) << path;
        EXPECT_EQ(L"Update failed!Please check your network!", host.Status());
        EXPECT_EQ(kRed, host.StatusColour());
    }
}

TEST_F(FileCollection, ReadsTheOptionalChecksum) {
    // The second argument gives the table its FileMD5 column, which the fixture's default database
    // lacks.
    db.reset(new TestDatabase(CurrentFolder() + L"\\versions.db", true));
    db->AddUrl(L"http://127.0.0.1:9/files");
    db->AddFile(L"studio", L"1.1", L"a.dll", L"1", L"0123456789ABCDEF0123456789abcdef");
    db->AddFile(L"studio", L"1.1", L"b.dll", L"1");
    Install(L"1.0");
    DialogHost host;
    ASSERT_TRUE(Collect(host));
    // The mixed case shows that the checksum is stored as written, without changing its letters.
    EXPECT_EQ(CString(L"0123456789ABCDEF0123456789abcdef"), host.Dialog().m_mapFiles[L"a.dll"].strMD5);
    // A row without a checksum is still collected, with an empty value.
    EXPECT_TRUE(host.Dialog().m_mapFiles[L"b.dll"].strMD5.IsEmpty());
}

TEST_F(FileCollection, NoServerAddressOrNoNewerFile) {
    db->AddFile(L"studio", L"1.1", L"a.dll", L"1");
    Install(L"1.0");
    DialogHost host;
    EXPECT_FALSE(Collect(host));
    // The missing address is noticed before any files are queried, and its own message stays
    // instead of the general network one.
    EXPECT_EQ(L"Read the address of the server failed!", host.Status());
    EXPECT_EQ(kRed, host.StatusColour());

    db->AddUrl(L"http://127.0.0.1:9/files");
    Install(L"1.1");
    // Called directly, as the worker of this dialog has already ended. The address is now found,
    // but 1.1 is not greater than the installed 1.1, so the result is still false.
    EXPECT_FALSE(CollectUpdateFiles(&host.Dialog()));
    EXPECT_EQ(L"Version is the latest, don't need to be updated!", host.Status());
    EXPECT_EQ(kBlue, host.StatusColour());
}

TEST(VersionFileTest, PasswordJoinsTheConnectionString) {
    ::DeleteFileW(L"version");
    // Without a version file, both the connection text and the password come from the built-in
    // defaults.
    EXPECT_EQ(CString(L"Driver={SQL Server};Server=update-db.example.com;Database=QelmoraUpdate;UID=qelmora_update;"
                      L"PWD={GRAVpin@508}"),
              version_file::ConnectString());
    ::WritePrivateProfileStringW(L"Database", L"Connect", L"Driver={X};Server=s;", L".\\version");
    ::WritePrivateProfileStringW(L"Database", L"Password", L"p}w;d", L".\\version");
    // The trailing ";" of the stored text is trimmed and p}w;d becomes p}}w;d; inside the braces
    // its ";" does not end the value.
    EXPECT_EQ(CString(L"Driver={X};Server=s;PWD={p}}w;d}"), version_file::ConnectString());
    ::DeleteFileW(L"version");
}

}  // namespace
