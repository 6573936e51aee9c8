/*
 * Converts MP3 data to a stored form and back, in memory and between files. Storing walks the MPEG
 * audio frames, re-encodes the start and body of each one and copies the bytes between them
 * unchanged. Restoring takes no frame list, since the stream decoder has to recognise the frame
 * starts in the stored bytes themselves. For that reason storing first restores its own result in
 * memory and writes the file only when the input comes back exactly. The file-level functions
 * report failure as false with a text in the error string.
 */
#include "stored_file.h"

#include "mpa/mpa_exception.h"
#include "mpa/mpa_file.h"
#include "stored_form.h"

#include <memory>
#include <string>

namespace storedform {

// The frames must be in ascending order, free of overlap and inside the data, because the copy
// position only moves forward. With frames (10, 100) and (110, 100) in 215 bytes, bytes 0-9 and
// 210-214 are copied as they are.
std::vector<BYTE> StoreBytes(const std::vector<BYTE>& mp3, const FrameList& frames) {
    std::vector<BYTE> stored;
    stored.reserve(mp3.size() + frames.size() * kFrameGrowth);
    DWORD at = 0;
    for (const auto& frame : frames) {
        stored.insert(stored.end(), mp3.begin() + at, mp3.begin() + frame.first);
        BYTE start[kStartBytes];
        EncodeFrameStart(&mp3[frame.first], start);
        stored.insert(stored.end(), start, start + kStartBytes);
        // Starts at 4 because the encoded start already stands for the frame's first four bytes.
        for (DWORD i = 4; i < frame.second; ++i) stored.push_back(EncodeBodyByte(mp3[frame.first + i]));
        at = frame.first + frame.second;
    }
    stored.insert(stored.end(), mp3.begin() + at, mp3.end());
    return stored;
}

std::vector<BYTE> RestoreBytes(const std::vector<BYTE>& stored) {
    std::vector<BYTE> mp3(stored.size() + kStartBytes);
    StreamDecoder decoder;
    DWORD n = stored.empty() ? 0 : decoder.Decode(stored.data(), static_cast<DWORD>(stored.size()), mp3.data());
    // Flush hands out what the decoder still holds once the input ends, so it goes behind the n
    // bytes already written.
    n += decoder.Flush(mp3.data() + n);
    mp3.resize(n);
    return mp3;
}

bool ListFrames(const wchar_t* mp3Path, FrameList* frames, std::string* error) {
    frames->clear();
    try {
        CMPAFile file(mp3Path);
        const DWORD end = file.GetEnd();
        CMPAFrame* frame = file.GetFrame(CMPAFile::First);
        // A frame reaching past the end stops the walk unlisted: at offset 900 with 417 bytes and
        // an end of 1000, its bytes are later copied unchanged.
        while (frame != nullptr && frame->m_dwOffset + frame->m_dwFrameSize <= end) {
            // The walk tolerates a frame up to 3 bytes early: such a frame
            // overlaps the one before, and its bytes could not be stored twice.
            if (!frames->empty() && frame->m_dwOffset < frames->back().first + frames->back().second) {
                *error = "MPEG audio frames overlap at byte " + std::to_string(frame->m_dwOffset);
                delete frame;
                frames->clear();
                return false;
            }
            frames->emplace_back(frame->m_dwOffset, frame->m_dwFrameSize);
            frame = file.GetFrame(CMPAFile::Next, frame, true);
        }
        // Either null, which delete accepts, or the frame that reached past the end.
        delete frame;
    } catch (CMPAException& e) {
        *error = e.GetErrorDescription();
        return false;
    }
    if (frames->empty()) {
        *error = "no MPEG audio frame found";
        return false;
    }
    return true;
}

bool StoreFile(const wchar_t* mp3Path, const wchar_t* storedPath, std::string* error) {
    std::vector<BYTE> mp3;
    if (!ReadWholeFile(mp3Path, &mp3)) {
        *error = "cannot read the MP3 file";
        return false;
    }
    FrameList frames;
    if (!ListFrames(mp3Path, &frames, error)) return false;
    std::vector<BYTE> stored = StoreBytes(mp3, frames);
    // Bytes outside the frames that happen to read as a stored frame start
    // would not come back unchanged.
    if (RestoreBytes(stored) != mp3) {
        *error = "the song holds bytes outside its frames that read as a stored frame start";
        return false;
    }
    if (!WriteWholeFile(storedPath, stored)) {
        *error = "cannot write the stored file";
        return false;
    }
    return true;
}

bool RestoreFile(const wchar_t* storedPath, const wchar_t* mp3Path, std::string* error) {
    std::vector<BYTE> stored;
    if (!ReadWholeFile(storedPath, &stored)) {
        *error = "cannot read the stored file";
        return false;
    }
    if (!WriteWholeFile(mp3Path, RestoreBytes(stored))) {
        *error = "cannot write the MP3 file";
        return false;
    }
    return true;
}

bool ReadWholeFile(const wchar_t* path, std::vector<BYTE>* bytes) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    // The limit keeps the size within the DWORD that ReadFile takes.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < 0x7FFFFFFF;
    if (ok) {
        bytes->resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        // An empty file succeeds without a read, while a short read counts as failure.
        ok = bytes->empty() || (ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr) &&
                                read == bytes->size());
    }
    CloseHandle(file);
    return ok;
}

bool WriteWholeFile(const wchar_t* path, const std::vector<BYTE>& bytes) {
    // CREATE_ALWAYS empties an existing file here, before the first byte is written.
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = bytes.empty() ||
              (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size());
    CloseHandle(file);
    return ok;
}

}  // namespace storedform
