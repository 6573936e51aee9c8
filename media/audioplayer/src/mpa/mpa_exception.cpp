/*
 * Builds readable messages for parser errors from a fixed text table, the file and function names
 * and, on request, the system's own description. The constructor captures the error state, and the
 * text is put together only when GetErrorDescription is called.
 */
#include "mpa_exception.h"

namespace {

// The order must match ErrorIDs followed by HeaderNameIDs: the 11 error texts fill 0 to 10, so
// "Layer I" sits at TextLayer1, 11. A new entry has to go into both at the same place.
const char* const kTexts[CMPAException::NumTexts] = {
    "Can't open the file.",
    "Can't set file position.",
    "Can't read from file.",
    "No VBR Header found.",
    "Incomplete VBR Header.",
    "No frame found within tolerance range.",
    "No frame found before end of file was reached.",
    "Header corrupt",
    "Free Bitrate currently not supported",
    "Incompatible Header",
    "Corrupt Lyrics3 Tag",
    "Layer I", "Layer II", "Layer III",
    "MPEG 2.5", "MPEG 2", "MPEG 1",
    "Stereo", "Joint Stereo", "Dual Channel", "Single Channel",
    "None", "50/15ms", "CCIT J.17",
};

std::string Narrow(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    // The length includes the terminator, so 1 is an empty text and 0 a failed conversion; "abc"
    // gives 4 and is cut to 3 below.
    if (n <= 1) return std::string();
    std::string out(n, '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    out.resize(n - 1);
    return out;
}

}  // namespace

CMPAException::CMPAException(ErrorIDs errorID, const wchar_t* fileName, const char* functionName, bool showLastError)
    : m_errorID(errorID),
      m_bGetLastError(showLastError),
      m_lastError(showLastError ? GetLastError() : 0),
      m_fileName(fileName != nullptr ? fileName : L""),
      m_functionName(functionName != nullptr ? functionName : "") {}

const char* CMPAException::GetText(int id) {
    return id >= 0 && id < NumTexts ? kTexts[id] : "";
}

std::string CMPAException::GetErrorDescription() const {
    std::string text;
    if (!m_functionName.empty()) text += m_functionName + ": ";
    if (!m_fileName.empty()) text += "'" + Narrow(m_fileName) + "'\n";
    text += GetText(m_errorID);
    if (m_bGetLastError) {
        char* system = nullptr;
        // The system allocates this buffer, so it is released with LocalFree once copied.
        // IGNORE_INSERTS is needed because no arguments are passed for placeholders in the
        // message.
        DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, m_lastError, 0, reinterpret_cast<char*>(&system), 0, nullptr);
        if (n > 0 && system != nullptr) text += std::string("\n") + system;
        if (system != nullptr) LocalFree(system);
    }
    if (text.size() > 255) text.resize(255);
    return text;
}
