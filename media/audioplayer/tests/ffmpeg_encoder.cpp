/*
 * Runs ffmpeg as a child process to turn a generated signal into an encoded song on disk.
 * EncodeToneSong builds a sine expression and hands it to EncodeExpressionSong, which wraps it in
 * a lavfi command line. RunFfmpeg starts the process, gathers its output through a pipe and judges
 * success by the exit code alone. Each run blocks until the process has ended.
 */
#include "ffmpeg_encoder.h"

#include <windows.h>

#include <cstdio>

namespace testsongs {

std::string FfmpegPath() {
    std::string path = std::string("Z:") + STUDIO_FFMPEG_EXE;
    // Turns /opt/ffmpeg.exe into Z:\opt\ffmpeg.exe.
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

bool RunFfmpeg(const std::string& arguments, std::string* log) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return false;
    // Both pipe ends are created inheritable, but the child needs just the write end, so the read
    // end is taken back.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process = {};
    const std::string program = FfmpegPath();
    std::string line = "\"" + program + "\" -hide_banner -nostdin -y " + arguments;
    const BOOL started = CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &process);
    // The child holds its own copy. If this one stayed open, ReadFile below would wait forever,
    // because the pipe would still have a writer.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return false;
    }
    char chunk[4096];
    DWORD got = 0;
    // Drain the pipe before waiting for the process: a child blocked on a full pipe would never
    // exit. Output is read even when no log is wanted.
    while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0)
        if (log != nullptr) log->append(chunk, got);
    WaitForSingleObject(process.hProcess, INFINITE);
    // Starts as a failure, so an exit code that can't be read doesn't pass for success.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(readEnd);
    return code == 0;
}

bool EncodeExpressionSong(const std::string& path, const std::string& expression, const std::string& layout,
                          double seconds, int sampleRate, const std::string& codecOptions) {
    char source[512];
    snprintf(source, sizeof source, "aevalsrc=%s:s=%d:d=%g:c=%s", expression.c_str(), sampleRate, seconds,
             layout.c_str());
    // No ID3v2 tag: the tests add the tags they want themselves.
    const std::string arguments =
        "-f lavfi -i \"" + std::string(source) + "\" " + codecOptions + " -id3v2_version 0 \"" + path + "\"";
    // On a loaded machine the encoder has failed once in a while without a
    // cause that repeats: try a second time, and log what it said.
    std::string log;
    for (int attempt = 0; attempt < 2; ++attempt) {
        log.clear();
        if (RunFfmpeg(arguments, &log)) return true;
        std::fprintf(stderr, "ffmpeg failed for %s:\n%s\n", path.c_str(), log.c_str());
    }
    return false;
}

bool EncodeToneSong(const std::string& path, double seconds, int sampleRate, const std::string& codecOptions,
                    double leftHz, double rightHz, bool mono) {
    char expression[256];
    // The bar separates the channels' expressions; a mono song ignores rightHz.
    if (mono)
        snprintf(expression, sizeof expression, "0.5*sin(2*PI*%g*t)", leftHz);
    else
        snprintf(expression, sizeof expression, "0.5*sin(2*PI*%g*t)|0.5*sin(2*PI*%g*t)", leftHz, rightHz);
    return EncodeExpressionSong(path, expression, mono ? "mono" : "stereo", seconds, sampleRate, codecOptions);
}

}  // namespace testsongs
