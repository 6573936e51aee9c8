// Lyric scripts written by the tests: ".ksc" lines as GBK bytes, and scrambled
// ".hrt" files holding them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glyphstage_test {

struct LyricLine {
    int startMs;
    int endMs;
    std::wstring text;
    std::wstring durations;
};

// "mm:ss.mmm"
std::wstring ScriptTime(int ms);
// karaoke.add('start', 'end', 'text', 'durations');
std::wstring KaraokeAdd(const LyricLine& line);
// Text in the Chinese ANSI code page.
std::string ToGbk(const std::wstring& text);

// The statements of a script, with a header line, as GBK text with CR LF line ends.
std::string ScriptBytes(const std::vector<LyricLine>& lines);
std::string ScriptBytes(const std::vector<std::wstring>& statements);

// A scrambled script: the length (stated as `statedLength` when it is not -1)
// and the payload XORed with `key`.
std::string Scramble(const std::string& payload, unsigned char key, long statedLength = -1);

void WriteFile(const std::wstring& path, const std::string& bytes);
std::string ReadFile(const std::wstring& path);
bool FileExists(const std::wstring& path);

// The renderer's pictures copied from the source tree into "res/" of the working
// folder, where the renderer looks for them.
void InstallPictures();

// Whether the test program works in its own folder beside it in the build tree
// (entered before main), so that no test writes where it was started.
bool InWorkFolder();

}  // namespace glyphstage_test
