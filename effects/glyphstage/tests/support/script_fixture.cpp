/*
 * Builds lyric scripts in memory, plain or scrambled, and moves bytes between memory and disk for
 * the tests. Timed lines become karaoke.add statements, which are converted to GBK and joined
 * under a header line; the result can be written as it is or scrambled first. Relative paths
 * depend on the working folder, so that has to be set before files are written or pictures
 * installed.
 */
#include "script_fixture.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace glyphstage_test {

std::wstring ScriptTime(int ms) {
    wchar_t text[32];
    // 83456 ms becomes 01:23.456.
    swprintf(text, 32, L"%02d:%02d.%03d", ms / 60000, ms / 1000 % 60, ms % 1000);
    return text;
}

std::wstring KaraokeAdd(const LyricLine& line) {
    return L"karaoke.add('" + ScriptTime(line.startMs) + L"', '" + ScriptTime(line.endMs) + L"', '" + line.text +
           L"', '" + line.durations + L"');";
}

std::string ToGbk(const std::wstring& text) {
    // WideCharToMultiByte fails on a length of zero, so empty text is answered here.
    if (text.empty()) return std::string();
    // The first call only measures. With an explicit length no terminator is counted: two Chinese
    // characters give 4 bytes.
    const int n = WideCharToMultiByte(936, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(936, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

std::string ScriptBytes(const std::vector<std::wstring>& statements) {
    std::string bytes = "// karaoke script\r\n";
    for (const std::wstring& s : statements) bytes += ToGbk(s) + "\r\n";
    return bytes;
}

std::string ScriptBytes(const std::vector<LyricLine>& lines) {
    std::vector<std::wstring> statements;
    for (const LyricLine& line : lines) statements.push_back(KaraokeAdd(line));
    return ScriptBytes(statements);
}

// The file starts with seven scrambled digits and the key itself, unscrambled, as the eighth byte;
// the payload follows. A payload of 5 bytes is stated as 0000005. Any negative statedLength means
// the real size.
std::string Scramble(const std::string& payload, unsigned char key, long statedLength) {
    char digits[16];
    snprintf(digits, sizeof(digits), "%07ld", statedLength < 0 ? static_cast<long>(payload.size()) : statedLength);
    std::string file;
    for (int i = 0; i < 7; ++i) file += static_cast<char>(digits[i] ^ key);
    file += static_cast<char>(key);
    for (char c : payload) file += static_cast<char>(c ^ key);
    return file;
}

void WriteFile(const std::wstring& path, const std::string& bytes) {
    // Binary mode keeps the CR LF ends and scrambled bytes unchanged.
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (f == nullptr) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::string ReadFile(const std::wstring& path) {
    std::string bytes;
    FILE* f = _wfopen(path.c_str(), L"rb");
    // A file that cannot be opened reads as empty, just like one with no content.
    if (f == nullptr) return bytes;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0) bytes.append(chunk, n);
    fclose(f);
    return bytes;
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void InstallPictures() {
    CreateDirectoryW(L"res", nullptr);
    const std::wstring source = GLYPHSTAGE_TEST_PICTURES;
    // FALSE lets the copy overwrite pictures left by an earlier run.
    for (const wchar_t* name : {L"Long.png", L"Short.png", L"xin.png"})
        CopyFileW((source + L"/" + name).c_str(), (std::wstring(L"res/") + name).c_str(), FALSE);
}

}  // namespace glyphstage_test
