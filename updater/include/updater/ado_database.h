// The version database's access: one connection and one query at a time, every
// row fetched into the object (so the record count is exact). Reaches the
// database through ODBC; values arrive as text.
#pragma once

#include <afx.h>

#include <memory>
#include <vector>

// The rows of one query, read from the first row to the end.
class CAdoRecordset {
public:
    CAdoRecordset(std::vector<CString> columns, std::vector<std::vector<CString>> rows);

    bool IsEOF() const { return m_position >= m_rows.size(); }
    void MoveNext();
    long GetRecordCount() const { return (long)m_rows.size(); }
    // Whether the query has a column of that name (compared without case).
    bool HasField(const wchar_t* name) const;
    // The value of the current row's column as text: empty for NULL, for a column
    // the query does not have, and past the last row.
    CString Collect(const wchar_t* name) const;

private:
    int ColumnOf(const wchar_t* name) const;

    std::vector<CString> m_columns;
    std::vector<std::vector<CString>> m_rows;
    size_t m_position;
};

class CAdoDatabase {
public:
    CAdoDatabase();
    ~CAdoDatabase();
    CAdoDatabase(const CAdoDatabase&) = delete;
    CAdoDatabase& operator=(const CAdoDatabase&) = delete;

    void SetConnectString(const CString& text);
    // Connects afresh and runs the SQL text with its "?" markers bound, in order, to
    // params (as text). FALSE on any failure of the database on the way.
    BOOL OpenQuery(const CString& sql, const std::vector<CString>& params = {});
    // Rows of the last opened query (0 when none is open).
    long GetRecordCount() const;
    // Closes the connection; nothing happens without one.
    void CloseConnection();

    // Handles of the connection (an ODBC environment and connection).
    void* m_pEnvironment;
    void* m_pConnection;
    std::unique_ptr<CAdoRecordset> m_pRecordset;
    CString m_strConnect;

private:
    void Release();
};
