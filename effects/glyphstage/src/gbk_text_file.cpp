/*
 * Reads raw bytes, gathers them into whole lines and converts each finished line to wide text.
 */
#include "gbk_text_file.h"

#include <string>

namespace glyphstage {
namespace {
constexpr UINT kGbkCodePage = 936;
}

CString GbkToWide(const char* bytes, int length) {
    if (length <= 0) return CString();
    // This call only counts the characters; the second one fills a buffer of that size.
    const int wide = MultiByteToWideChar(kGbkCodePage, 0, bytes, length, nullptr, 0);
    CString text;
    if (wide <= 0) return text;
    MultiByteToWideChar(kGbkCodePage, 0, bytes, length, text.GetBuffer(wide), wide);
    text.ReleaseBuffer(wide);
    return text;
}

GbkTextFile::~GbkTextFile() {
    if (file_ != nullptr) fclose(file_);
}

bool GbkTextFile::Open(const CString& path) {
    if (file_ != nullptr) fclose(file_);
    file_ = _wfopen(path.GetString(), L"rt");
    return file_ != nullptr;
}

bool GbkTextFile::ReadLine(CString& line) {
    if (file_ == nullptr) return false;
    // GBK trail bytes are never line ends, so lines split on the raw bytes.
    std::string bytes;
    char chunk[512];
    bool any = false;
    // Each read takes up to 511 bytes, so a 1200-byte line needs three; converting after the last
    // one keeps a two-byte character split between reads whole.
    while (fgets(chunk, sizeof(chunk), file_) != nullptr) {
        any = true;
        bytes += chunk;
        if (!bytes.empty() && bytes.back() == '\n') break;
    }
    // A last line without a line end still counts; the call after it returns false.
    if (!any || ferror(file_)) return false;
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
    line = GbkToWide(bytes.data(), static_cast<int>(bytes.size()));
    return true;
}

}  // namespace glyphstage
