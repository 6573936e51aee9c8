/*
 * Runs one parameterised SQL query through ODBC and keeps the whole result in memory as text.
 * OpenQuery drops what an earlier query left, connects with the string given to SetConnectString,
 * binds the parameters and copies the rows into a CAdoRecordset. That recordset is stored only
 * once the last row has been read, so a failed query leaves none. Reading it needs neither the
 * statement nor the connection, so CloseConnection may come before the rows are used.
 */
#include "updater/ado_database.h"

#include <windows.h>
#include <sql.h>
#include <sqlext.h>

namespace {

// A warning counts as success: ODBC reports cut text as SQL_SUCCESS_WITH_INFO, and ReadColumn
// relies on that to go on reading.
bool Succeeded(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }

// Frees a statement handle when the query ends, however it ends.
class Statement {
public:
    // A failed allocation leaves the null handle, which OpenQuery tests before it prepares
    // anything.
    explicit Statement(SQLHDBC connection) {
        if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, connection, &m_handle))) m_handle = SQL_NULL_HSTMT;
    }
    ~Statement() {
        if (m_handle != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
    }
    // A copy would free the same handle twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    SQLHSTMT Get() const { return m_handle; }

private:
    SQLHSTMT m_handle = SQL_NULL_HSTMT;
};

// One column of the current row as text, read in pieces (values have no fixed
// length); false on a failure of the driver.
bool ReadColumn(SQLHSTMT statement, SQLUSMALLINT column, CString& value) {
    value.Empty();
    SQLWCHAR piece[512];
    for (;;) {
        SQLLEN indicator = 0;
        SQLRETURN r = SQLGetData(statement, column, SQL_C_WCHAR, piece, sizeof(piece), &indicator);
        if (r == SQL_NO_DATA) return true;
        if (!Succeeded(r)) return false;
        // NULL leaves the value empty, so callers cannot tell it from an empty string.
        if (indicator == SQL_NULL_DATA) return true;
        // A piece holds at most the buffer less its terminator.
        const size_t room = sizeof(piece) / sizeof(piece[0]) - 1;
        // The indicator gives the bytes left before this call, not those in the piece, so it
        // counts only when below the room of 511 characters. A value of 1300 characters reports
        // 2600, 1578 and 556 bytes and is added as 511 + 511 + 278.
        size_t chars = room;
        if (indicator != SQL_NO_TOTAL && (size_t)indicator / sizeof(SQLWCHAR) < room)
            chars = (size_t)indicator / sizeof(SQLWCHAR);
        value += CString(reinterpret_cast<const wchar_t*>(piece), (int)chars);
        if (r == SQL_SUCCESS) return true;  // the last piece
    }
}

}  // namespace

CAdoRecordset::CAdoRecordset(std::vector<CString> columns, std::vector<std::vector<CString>> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows)), m_position(0) {}

// Stops one past the last row, however often it is called.
void CAdoRecordset::MoveNext() {
    if (m_position < m_rows.size()) ++m_position;
}

// Ignores case; of two columns with the same name the first wins. -1 for null or an unknown name.
int CAdoRecordset::ColumnOf(const wchar_t* name) const {
    if (name == nullptr) return -1;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].CompareNoCase(name) == 0) return (int)i;
    return -1;
}

bool CAdoRecordset::HasField(const wchar_t* name) const { return ColumnOf(name) >= 0; }

// Empty for an unknown column, past the last row and for NULL; HasField tells the first case from
// the others.
CString CAdoRecordset::Collect(const wchar_t* name) const {
    const int column = ColumnOf(name);
    if (column < 0 || IsEOF()) return CString();
    return m_rows[m_position][column];
}

CAdoDatabase::CAdoDatabase() : m_pEnvironment(nullptr), m_pConnection(nullptr) {}

CAdoDatabase::~CAdoDatabase() { Release(); }

void CAdoDatabase::SetConnectString(const CString& text) { m_strConnect = text; }

// ODBC wants the connection closed before its handle is freed, and that handle freed before the
// environment. The null checks and resets let it run again, or after an OpenQuery that stopped
// halfway.
void CAdoDatabase::Release() {
    m_pRecordset.reset();
    if (m_pConnection != nullptr) {
        SQLDisconnect((SQLHDBC)m_pConnection);
        SQLFreeHandle(SQL_HANDLE_DBC, (SQLHDBC)m_pConnection);
        m_pConnection = nullptr;
    }
    if (m_pEnvironment != nullptr) {
        SQLFreeHandle(SQL_HANDLE_ENV, (SQLHENV)m_pEnvironment);
        m_pEnvironment = nullptr;
    }
}

BOOL CAdoDatabase::OpenQuery(const CString& sql, const std::vector<CString>& params) {
    Release();
    SQLHENV environment = SQL_NULL_HENV;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment))) return FALSE;
    m_pEnvironment = environment;
    // Must come before the connection handle is allocated, which ODBC refuses while no version is
    // set.
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
    SQLHDBC connection = SQL_NULL_HDBC;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection))) return FALSE;
    SQLWCHAR completed[1024];
    SQLSMALLINT completedLength = 0;
    CString connect = m_strConnect;
    if (!Succeeded(SQLDriverConnectW(connection, nullptr, (SQLWCHAR*)connect.GetBuffer(), (SQLSMALLINT)connect.GetLength(),
                                     completed, (SQLSMALLINT)(sizeof(completed) / sizeof(completed[0])),
                                     &completedLength, SQL_DRIVER_NOPROMPT))) {
        // Freed here because m_pConnection takes only a connected handle, the kind Release
        // disconnects.
        SQLFreeHandle(SQL_HANDLE_DBC, connection);
        return FALSE;
    }
    SecureZeroMemory(completed, sizeof(completed));  // it holds the password
    m_pConnection = connection;

    Statement statement(connection);
    if (statement.Get() == SQL_NULL_HSTMT) return FALSE;
    CString text = sql;
    if (!Succeeded(SQLPrepareW(statement.Get(), (SQLWCHAR*)text.GetBuffer(), SQL_NTS))) return FALSE;
    // The values stay put until the statement has run.
    std::vector<CString> values(params);
    // Binding stores addresses that the driver reads at SQLExecute, so this vector gets its full
    // size now and must not grow afterwards.
    std::vector<SQLLEN> lengths(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        lengths[i] = SQL_NTS;
        // An empty value declares size 1, since drivers may refuse a size of 0; SQL_NTS still
        // passes it as empty.
        const SQLULEN size = (SQLULEN)(values[i].GetLength() > 0 ? values[i].GetLength() : 1);
        if (!Succeeded(SQLBindParameter(statement.Get(), (SQLUSMALLINT)(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR,
                                        SQL_WVARCHAR, size, 0, (SQLPOINTER)values[i].GetBuffer(), 0, &lengths[i])))
            return FALSE;
    }
    if (!Succeeded(SQLExecute(statement.Get()))) return FALSE;

    SQLSMALLINT columnCount = 0;
    if (!Succeeded(SQLNumResultCols(statement.Get(), &columnCount))) return FALSE;
    std::vector<CString> columns;
    for (SQLSMALLINT c = 1; c <= columnCount; ++c) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!Succeeded(SQLDescribeColW(statement.Get(), c, name, 256, &nameLength, &type, &size, &digits, &nullable)))
            return FALSE;
        columns.emplace_back(reinterpret_cast<const wchar_t*>(name));
    }
    std::vector<std::vector<CString>> rows;
    for (;;) {
        SQLRETURN r = SQLFetch(statement.Get());
        if (r == SQL_NO_DATA) break;
        if (!Succeeded(r)) return FALSE;
        std::vector<CString> row(columns.size());
        // ODBC counts columns from 1, the row vector from 0. Going left to right matters: many
        // drivers allow SQLGetData only in rising column order.
        for (SQLSMALLINT c = 1; c <= columnCount; ++c)
            if (!ReadColumn(statement.Get(), (SQLUSMALLINT)c, row[c - 1])) return FALSE;
        rows.push_back(std::move(row));
    }
    m_pRecordset.reset(new CAdoRecordset(std::move(columns), std::move(rows)));
    return TRUE;
}

long CAdoDatabase::GetRecordCount() const { return m_pRecordset ? m_pRecordset->GetRecordCount() : 0; }

// Keeps the handle for Release to free, and leaves the recordset readable.
void CAdoDatabase::CloseConnection() {
    if (m_pConnection != nullptr) SQLDisconnect((SQLHDBC)m_pConnection);
}
