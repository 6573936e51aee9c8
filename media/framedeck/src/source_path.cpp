/*
 * Sorts source paths by prefix and extension. ClassifySource matches prefixes with exact case and
 * passes any other path on unchanged as media. The extension checks ignore case. Nothing here
 * opens a file or keeps state.
 */
#include "source_path.h"

#include <cstring>

namespace vezevaruri {

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The extension as the file name splitter sees it: from the last '.' of the
// last path component.
std::string Extension(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    // In "c:\x.png\clip" the last dot is at 4 and the last slash at 8, so there is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    return path.substr(dot);
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

SourceName ClassifySource(const std::string& path, bool networkSources) {
    if (StartsWith(path, "encrypt:")) return {SourceKind::kEncrypted, "crypto:" + path.substr(8)};
    if (networkSources && StartsWith(path, "NDI:")) return {SourceKind::kNetwork, path.substr(4)};
    return {SourceKind::kMedia, path};
}

bool IsStillPicture(const std::string& path) {
    const std::string ext = Lower(Extension(path));
    return ext == ".bmp" || ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

bool IsAudioOnly(const std::string& openName) {
    const size_t dot = openName.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = Lower(openName.substr(dot + 1));
    // With the semicolons added below, "mp" cannot match "mp3"; an extension such as "mp3;wav"
    // would match across two entries, so it is refused here.
    if (ext.empty() || ext.find(';') != std::string::npos) return false;
    return std::strstr(";mp3;wav;wma;flac;m4a;", (";" + ext + ";").c_str()) != nullptr;
}

}  // namespace vezevaruri
