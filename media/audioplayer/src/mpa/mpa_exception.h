// Errors of the MPEG audio parser, and the parser's table of texts (error
// texts by code, then the names used when printing frame headers).
#pragma once

#include <windows.h>
#include <string>

class CMPAException {
public:
    enum ErrorIDs {
        ErrOpenFile = 0,
        ErrSetPosition,
        ErrReadFile,
        NoVBRHeader,
        IncompleteVBRHeader,
        NoFrameInTolerance,
        EndOfFile,
        HeaderCorrupt,
        FreeBitrate,
        IncompatibleHeader,
        CorruptLyricsTag,
        NumIDs  // first entry of the header-name texts
    };
    // Entries of the text table after the error texts.
    enum HeaderNameIDs {
        TextLayer1 = NumIDs, TextLayer2, TextLayer3,
        TextMPEG25, TextMPEG2, TextMPEG1,
        TextStereo, TextJointStereo, TextDualChannel, TextSingleChannel,
        TextEmphasisNone, TextEmphasis5015, TextEmphasisCCIT,
        NumTexts
    };

    // A system error keeps the thread's last error for the message.
    CMPAException(ErrorIDs errorID, const wchar_t* fileName = nullptr, const char* functionName = nullptr,
                  bool showLastError = false);
    virtual ~CMPAException() = default;

    ErrorIDs GetErrorID() const { return m_errorID; }
    // "<function>: '<file>'\n<text>[\n<system description>]", at most 255 characters.
    std::string GetErrorDescription() const;

    static const char* GetText(int id);

private:
    ErrorIDs m_errorID;
    bool m_bGetLastError;
    DWORD m_lastError;
    std::wstring m_fileName;
    std::string m_functionName;
};

class CMPAEndOfFileException : public CMPAException {
public:
    explicit CMPAEndOfFileException(const wchar_t* fileName = nullptr)
        : CMPAException(EndOfFile, fileName) {}
};
