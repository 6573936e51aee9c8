/*
 * Builds what an updater test runs against: a database filled through ODBC, a version file that
 * points to it, and files with repeatable contents. The TestDatabase constructor creates the
 * tables, so rows can be added right after it, and its ConnectString is what WriteVersionFile
 * takes as connect. Failed SQL is reported as a test failure inside Exec, which is why the Add
 * methods return nothing.
 */
#include "updater_test_env.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <fstream>
#include <sstream>

namespace updatertest {
namespace {

// Doubles each quote inside the text, as SQL needs it: O'Neil becomes 'O''Neil'.
std::wstring Quoted(const std::wstring& text) {
    std::wstring out = L"'";
    for (wchar_t c : text) {
        out += c;
        if (c == L'\'') out += c;
    }
    return out + L"'";
}

bool Ok(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }

}  // namespace

// Turns each char into one wchar_t without decoding, so it fits ASCII text only.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Gives an empty string where kernel32 lacks Wine's conversion function or the conversion fails.
// The converted name comes from the process heap, so it is copied before it is freed.
std::string HostPath(const std::wstring& windowsPath) {
    typedef char*(CDECL * UnixName)(const wchar_t*);
    // Through the generic function type, which converts to any other.
    const FARPROC found = ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
    const UnixName convert = reinterpret_cast<UnixName>(reinterpret_cast<void (*)()>(found));
    if (convert == nullptr) return std::string();
    wchar_t full[MAX_PATH];
    ::GetFullPathNameW(windowsPath.c_str(), MAX_PATH, full, nullptr);
    char* name = convert(full);
    if (name == nullptr) return std::string();
    std::string out = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return out;
}

std::wstring CurrentFolder() {
    wchar_t folder[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, folder);
    std::wstring out = folder;
    while (!out.empty() && out.back() == L'\\') out.pop_back();
    return out;
}

TestDatabase::TestDatabase(const std::wstring& file, bool withMd5) {
    ::DeleteFileW(file.c_str());
    // Has to be set before the first Exec, which builds its connection string from it.
    m_hostPath = HostPath(file);
    EXPECT_FALSE(m_hostPath.empty()) << "no host path for the database";
    Exec(L"create table version (Name text, VersionID text, LocalFilePath text, FileSize text" +
         std::wstring(withMd5 ? L", FileMD5 text" : L"") + L")");
    Exec(L"create table VersionInfos (Name text, VersionID text, VersionInfo text)");
}

std::wstring TestDatabase::ConnectString() const {
    return L"Driver={SQLite3};Database=" + Widen(m_hostPath);
}

// Opens and closes a connection of its own for each call, so none is held between statements. The
// steps are chained with &&: after a failure the later handles stay null, and the cleanup frees
// just those that were allocated.
bool TestDatabase::Exec(const std::wstring& sql) {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    bool ok = Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)) &&
              Ok(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0)) &&
              Ok(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc));
    std::wstring connect = ConnectString();
    ok = ok && Ok(SQLDriverConnectW(dbc, nullptr, (SQLWCHAR*)connect.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                    SQL_DRIVER_NOPROMPT));
    // Kept apart from ok, which a failing statement clears, because an open connection must still
    // be disconnected before its handle is freed.
    const bool connected = ok;
    ok = ok && Ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)) &&
         Ok(SQLExecDirectW(stmt, (SQLWCHAR*)sql.c_str(), SQL_NTS));
    if (stmt != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    if (connected) SQLDisconnect(dbc);
    if (dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    if (env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env);
    EXPECT_TRUE(ok) << "SQL failed: " << std::string(sql.begin(), sql.end());
    return ok;
}

void TestDatabase::AddUrl(const std::wstring& baseUrl) {
    Exec(L"insert into version (Name, VersionID, LocalFilePath, FileSize) values ('url', '', " + Quoted(baseUrl) +
         L", '0')");
}

void TestDatabase::AddFile(const std::wstring& product, const std::wstring& version, const std::wstring& localPath,
                           const std::wstring& fileSize, const std::wstring& md5) {
    // Without md5 the column is not named, so this form works with both table layouts. Giving md5
    // to a table made without the column fails the statement and the test.
    if (md5.empty())
        Exec(L"insert into version (Name, VersionID, LocalFilePath, FileSize) values (" + Quoted(product) + L", " +
             Quoted(version) + L", " + Quoted(localPath) + L", " + Quoted(fileSize) + L")");
    else
        Exec(L"insert into version (Name, VersionID, LocalFilePath, FileSize, FileMD5) values (" + Quoted(product) +
             L", " + Quoted(version) + L", " + Quoted(localPath) + L", " + Quoted(fileSize) + L", " + Quoted(md5) +
             L")");
}

void TestDatabase::AddNotes(const std::wstring& product, const std::wstring& version, const std::wstring& notes) {
    // No columns are named here, so the values must keep the order of the create table statement.
    Exec(L"insert into VersionInfos values (" + Quoted(product) + L", " + Quoted(version) + L", " + Quoted(notes) +
         L")");
}

void WriteVersionFile(const std::wstring& exeName, const std::wstring& version, const std::wstring& project,
                      const std::wstring& connect, const std::wstring& folder) {
    // The folder part matters: the profile functions look for a bare file name in the Windows
    // folder. The old file is deleted so that keys left out this time do not survive from an
    // earlier call.
    const std::wstring file = folder + L"\\version";
    ::DeleteFileW(file.c_str());
    ::WritePrivateProfileStringW(L"Porject", L"exeName", exeName.c_str(), file.c_str());
    // The text NO leaves the key out altogether, which differs from a key with an empty value.
    if (version != L"NO") ::WritePrivateProfileStringW(L"Porject", L"version", version.c_str(), file.c_str());
    if (project != L"NO") ::WritePrivateProfileStringW(L"Porject", L"porjectName", project.c_str(), file.c_str());
    ::WritePrivateProfileStringW(L"Database", L"Connect", connect.c_str(), file.c_str());
    ::WritePrivateProfileStringW(L"Database", L"Password", L"", file.c_str());
}

// A file that cannot be opened gives an empty string, the same as an empty file; Exists tells them
// apart.
std::string ReadBytes(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
}

// True for folders as well as files.
bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Body(size_t n, char seed) {
    std::string body(n, '\0');
    // The unsigned arithmetic wraps at 32 bits, so the same seed gives the same bytes on each run,
    // and a shorter body is the start of a longer one. For seed 0 the state starts at 1 and
    // becomes 1103527590; shifted right by 16 that is 16838, whose low byte 0xC6 comes first.
    unsigned state = (unsigned char)seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        state = state * 1103515245u + 12345u;
        body[i] = (char)(state >> 16);
    }
    return body;
}

}  // namespace updatertest
