#include "log_file.h"

#include <cstdio>
#include <ctime>

#include "ansi_text.h"

namespace {

const wchar_t kLogFileName[] = L"QelProjectOpen.log";

}  // namespace

int CLogFile::WriteLog(CString text) {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    char time[16] = "00:00:00";
    if (local) std::strftime(time, sizeof time, "%H:%M:%S", local);

    // The line ends in CR LF exactly: the stream is binary, nothing translates it.
    CStringA line(time);
    line += ": ";
    line += ToThreadAnsi(text);
    line += "\r\n";

    // Appending creates the file when it is missing and never truncates it.
    FILE* file = _wfopen(kLogFileName, L"ab");
    if (!file) return 1;
    std::fwrite(line.GetString(), 1, size_t(line.GetLength()), file);
    std::fclose(file);
    return 1;
}
