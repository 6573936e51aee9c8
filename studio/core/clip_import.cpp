// Bringing a clip into the program's folder: copied as it is when the media
// player takes it that way, else transcoded by ffmpeg.exe.
#include <algorithm>

#include "FFMediaInfoReader.h"
#include "closing_flag.h"
#include "media_import.h"
#include "process/command_line.h"
#include "program_job.h"

namespace {

const DWORD kTranscoderLimitMs = 200000;
// How often a waiting import looks whether the program is closing.
const DWORD kClosingPollMs = 100;
// The transcoder writes here first: the material lists show no unfinished clip.
const wchar_t kPartialSuffix[] = L".part";

struct ClipFacts {
    int width = 0;
    int height = 0;
    int channels = 0;
};

bool ProbeClip(const CString& source, ClipFacts* facts) {
    FFMediaInfoReader reader;
    // The wide path: a name outside the ANSI code page is found as well.
    if (reader.Open(source.GetString()) != 1) return false;
    facts->width = reader.GetWidth();
    facts->height = reader.GetHeight();
    facts->channels = reader.GetChannels();
    reader.Close();
    return true;
}

// The side computed by integer division, made even for the H.264 encoder.
int EvenSide(int side) { return side % 2 == 1 ? side + 1 : side; }

bool FileExists(const CString& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// destinationFolder + local time + ".mpg"; a name already taken (two imports
// in one second) gets "_2", "_3", ...
CString NewDestination(const CString& folder) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    CString name;
    name.Format(L"%04d%02d%02d%02d%02d%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                now.wSecond);
    CString destination = folder + name + L".mpg";
    for (int n = 2; FileExists(destination); ++n) destination.Format(L"%s%s_%d.mpg", folder.GetString(), name.GetString(), n);
    return destination;
}

// FFmpeg reads an argument starting with "-" as an option: a path like that is
// named through its file protocol.
CString AsFfmpegPath(const CString& path) { return path.Left(1) == L"-" ? L"file:" + path : path; }

CString WorkingDirectoryProgram(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, folder);
    CString program(folder, int(length));
    if (!program.IsEmpty() && program.Right(1) != L"\\") program += L"\\";
    return program + name;
}

// Unfinished clips left behind by a studio that ended while it transcoded.
void RemovePartialClips(const CString& folder) {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(folder + L"*.mpg" + kPartialSuffix, &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW(folder + found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

bool HasContent(const CString& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return false;
    return data.nFileSizeHigh != 0 || data.nFileSizeLow != 0;
}

}  // namespace

CString ClipScaleArgument(int width, int height) {
    CString argument;
    if (height < width && width > 1920)
        argument.Format(L" -vf scale=1920:%d", EvenSide(height * 1920 / width));
    else if (height >= width && height > 1080)
        argument.Format(L" -vf scale=%d:1080", EvenSide(width * 1080 / height));
    return argument;
}

CString QuoteArgument(const CString& argument) {
    return qelprocess::QuoteArgument(argument.GetString()).c_str();
}

BOOL RunTranscoder(const CString& commandLine, DWORD timeoutMs) {
    CString line = commandLine;
    PROCESS_INFORMATION process = {};
    const BOOL started = StartInProgramJob(line.GetBuffer(), &process);
    line.ReleaseBuffer();
    if (!started) return FALSE;
    // A program that is closing does not wait for the transcoder.
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    bool ended = false;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const DWORD step = now >= deadline ? 0 : DWORD(std::min<ULONGLONG>(deadline - now, kClosingPollMs));
        ended = WaitForSingleObject(process.hProcess, step) == WAIT_OBJECT_0;
        if (ended || step == 0 || IsProgramClosing()) break;
    }
    DWORD code = 1;
    if (ended) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 10000);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ended && code == 0;
}

CString ImportClip(CString source, CString destinationFolder) {
    ClipFacts facts;
    if (!ProbeClip(source, &facts)) return CString();

    CString extension;
    const int dot = source.ReverseFind(L'.');
    if (dot > source.ReverseFind(L'\\') && dot > source.ReverseFind(L'/')) extension = source.Mid(dot);
    extension.MakeLower();
    const CString destination = NewDestination(destinationFolder);

    if (extension == L".mpg" && facts.width <= 1920 && facts.height <= 1080 && facts.channels == 2)
        return CopyFileW(source, destination, FALSE) ? destination : CString();

    // The source is read where it lies: arguments are quoted, so no shell and
    // no copy with a safe name are needed.
    RemovePartialClips(destinationFolder);
    const CString partial = destination + kPartialSuffix;
    CString commandLine;
    commandLine.Format(L"%s -i %s -vcodec h264%s -r 15 -acodec libmp3lame -ac 2 -ar 22050 -f mp4 -y %s",
                       QuoteArgument(WorkingDirectoryProgram(L"ffmpeg.exe")).GetString(),
                       QuoteArgument(AsFfmpegPath(source)).GetString(),
                       ClipScaleArgument(facts.width, facts.height).GetString(),
                       QuoteArgument(AsFfmpegPath(partial)).GetString());
    if (RunTranscoder(commandLine, kTranscoderLimitMs) && !IsProgramClosing() && HasContent(partial) &&
        MoveFileW(partial, destination))
        return destination;
    DeleteFileW(partial);
    return CString();
}
