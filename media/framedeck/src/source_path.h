// How a source path names what FFmpeg opens.
#pragma once

#include <string>

namespace vezevaruri {

enum class SourceKind { kMedia, kEncrypted, kNetwork };

struct SourceName {
    SourceKind kind = SourceKind::kMedia;
    std::string open_name;  // what FFmpeg opens (for a network source: its name)
};

// "encrypt:" + path opens "crypto:" + path; "NDI:" + name is a network source
// (only when networkSources is true, as get_file_info does not know them).
SourceName ClassifySource(const std::string& path, bool networkSources);

// ".bmp", ".png", ".jpg" or ".jpeg" in any case.
bool IsStillPicture(const std::string& path);

// The open name's extension is one of mp3, wav, wma, flac, m4a (any case).
bool IsAudioOnly(const std::string& openName);

}  // namespace vezevaruri
