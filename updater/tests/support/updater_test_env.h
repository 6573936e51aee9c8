// What the updater's tests set up: a version database (a SQLite file reached
// through the host's ODBC driver), the version file, files and folders.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace updatertest {

// The host (Linux) path of a Windows path, as the host's ODBC driver needs it.
std::string HostPath(const std::wstring& windowsPath);
// The current folder, without a trailing backslash.
std::wstring CurrentFolder();

// A version database in a fresh SQLite file: the tables "version" and
// "VersionInfos" of the updater, filled through ODBC.
class TestDatabase {
public:
    // withMd5: the version table has the optional FileMD5 column.
    TestDatabase(const std::wstring& file, bool withMd5);
    // The "Connect" value of the version file.
    std::wstring ConnectString() const;
    // Runs statements; false (with a test failure) when one fails.
    bool Exec(const std::wstring& sql);

    void AddUrl(const std::wstring& baseUrl);
    // FileSize is written as text; md5 only when the table has the column.
    void AddFile(const std::wstring& product, const std::wstring& version, const std::wstring& localPath,
                 const std::wstring& fileSize, const std::wstring& md5 = L"");
    void AddNotes(const std::wstring& product, const std::wstring& version, const std::wstring& notes);

private:
    std::string m_hostPath;
};

// Writes ".//version" in the current folder (or in folder): section "Porject"
// and section "Database" with the connection string and no password.
void WriteVersionFile(const std::wstring& exeName, const std::wstring& version, const std::wstring& project,
                      const std::wstring& connect, const std::wstring& folder = L".");

std::string ReadBytes(const std::wstring& path);
void WriteBytes(const std::wstring& path, const std::string& bytes);
bool Exists(const std::wstring& path);
// A body of n bytes that differs from every other seed.
std::string Body(size_t n, char seed);
std::wstring Widen(const std::string& text);

}  // namespace updatertest
