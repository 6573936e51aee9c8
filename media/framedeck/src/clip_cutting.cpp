/*
 * Cuts a clip by building an argument list, quoting it into one command line and running the
 * FFmpeg program with that line. The streams are copied, not encoded again. The call blocks until
 * the program has ended, and its output is read only to keep it running.
 */
#include "clip_cutting.h"

#include <windows.h>

#include <cstdio>

#include "framedeck/DEruzir.h"

namespace vezevaruri {

namespace {

constexpr size_t kCommandLineLimit = 1023;

// FFmpeg reads an argument starting with '-' as an option, so a path that
// starts with one goes through the file protocol.
std::string PathArgument(const std::string& path) {
    return !path.empty() && path[0] == '-' ? "file:" + path : path;
}

// Runs the program hidden, reads its output until it ends and discards it.
void RunDiscardingOutput(const std::string& commandLine) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return;
    // Both pipe ends were created inheritable; the child should get only the write end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    HANDLE input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = input == INVALID_HANDLE_VALUE ? nullptr : input;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process = {};
    // CreateProcessA takes a writable, zero-terminated command line, hence the copy.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    // The program is looked up as a file name: the working directory's copy.
    const BOOL started = CreateProcessA("ffmpeg.exe", line.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    // This copy of the write end must go before reading starts. While it is open the pipe still
    // has a writer, and ReadFile would never report the end.
    CloseHandle(writeEnd);
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    if (started) {
        char chunk[4095];
        DWORD got = 0;
        // Reading on keeps the program from blocking on a full pipe.
        while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        }
        // The pipe can close slightly before the process ends, so its end is awaited separately.
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
}

}  // namespace

std::string ClipTime(long ms) {
    const long hours = ms / 3600000;
    // For 3,723,045 ms: 1 hour, 3723 - 3600 = 123 seconds left, so the text is 1:2:3.045.
    const long seconds = ms / 1000 - hours * 3600;
    char text[64];
    std::snprintf(text, sizeof text, "%ld:%ld:%ld.%03ld", hours, seconds / 60, seconds % 60, ms % 1000);
    return text;
}

std::vector<std::string> ClipArguments(const std::string& source, const std::string& target, long startMs,
                                       long endMs) {
    // -ss and -to stand before -i, so both are positions in the source. -y overwrites an existing
    // target instead of asking, which matters because nobody can answer a hidden program.
    return {"ffmpeg", "-ss", ClipTime(startMs), "-to", ClipTime(endMs), "-accurate_seek", "-i",
            PathArgument(source), "-vcodec", "copy", "-acodec", "copy", PathArgument(target), "-y"};
}

std::string QuoteArgument(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and the quote escaped.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, '\\');  // before the closing quote
    quoted.push_back('"');
    return quoted;
}

std::string ClipCommandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line.push_back(' ');
        line += QuoteArgument(argument);
    }
    // A line of exactly 1023 characters still passes. An overlong line is refused as a whole,
    // because a shortened one could name a different target.
    return line.size() > kCommandLineLimit ? std::string() : line;
}

int DEruzir::clip_media_file(const char* source, const char* target, long startMs, long endMs) {
    if (!source || !target) return 0;
    const std::string line = ClipCommandLine(ClipArguments(source, target, startMs, endMs));
    if (!line.empty()) RunDiscardingOutput(line);
    return 0;
}

}  // namespace vezevaruri
