/*
 * Recognises the tag formats and works out where each one starts and how long it is. The FindTag
 * functions return null when their signature is absent and a new tag, owned by the caller, when it
 * is found; several throw when the signature is there but the size is impossible. Searches at the
 * end work backwards from end, those at the start forwards from begin. The LAME finder differs in
 * reading bytes already in memory instead of searching the stream.
 */
#include "tags.h"

#include "mpa_exception.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Bytes at offset, or null when the stream has fewer.
const BYTE* TryRead(CMPAStream* stream, DWORD offset, DWORD count) {
    try {
        // The pointer refers to the stream's cache, so callers must finish with these bytes or
        // copy them before the next read.
        return stream->ReadBytes(count, offset, false);
    } catch (CMPAEndOfFileException&) {
        return nullptr;
    }
}

bool TextAt(CMPAStream* stream, DWORD offset, const char* text) {
    // Text that would run past the data counts as not present instead of raising an error.
    DWORD n = static_cast<DWORD>(strlen(text));
    const BYTE* p = TryRead(stream, offset, n);
    return p != nullptr && memcmp(p, text, n) == 0;
}

// 28-bit size stored in four bytes of 7 bits each.
DWORD SynchsafeValue(const BYTE* p) {
    // The top bit of each byte is masked off: 00 00 02 01 gives 2 x 128 + 1 = 257.
    return (static_cast<DWORD>(p[0] & 0x7F) << 21) | (static_cast<DWORD>(p[1] & 0x7F) << 14) |
           (static_cast<DWORD>(p[2] & 0x7F) << 7) | (p[3] & 0x7F);
}

// Whether a tag of `size` bytes fits inside [begin, end).
bool Fits(DWORD size, DWORD begin, DWORD end) {
    // Testing end against begin first keeps the subtraction from wrapping, and comparing with the
    // difference avoids overflow in begin + size. Refusing size 0 means that an accepted tag takes
    // up some bytes.
    return size > 0 && end >= begin && size <= end - begin;
}

const char kMusicMatchSignature[] = "Brava Software Inc.             ";  // 32 bytes
const char kMusicMatchMarker[] = "18273645";
const DWORD kMusicMatchFooter = 48;
const DWORD kMusicMatchOffsets = 20;
const DWORD kMusicMatchVersionInfo = 256;
const DWORD kMusicMatchHeader = 256;
const DWORD kMusicMatchFixed = kMusicMatchVersionInfo + kMusicMatchOffsets + kMusicMatchFooter;  // 324

const char* const kVBRMethodNames[] = {"Unknown", "CBR", "ABR", "VBR1", "VBR2", "VBR3", "VBR4", "Reserved",
                                      "CBR2Pass", "ABR2Pass"};

}  // namespace

// --- ID3v1 -----------------------------------------------------------------------

CID3V1Tag* CID3V1Tag::FindTag(CMPAStream* stream, bool appended, DWORD begin, DWORD end) {
    if (!appended || !Fits(128, begin, end)) return nullptr;
    if (!TextAt(stream, end - 128, "TAG")) return nullptr;
    return new CID3V1Tag(stream, end - 128);
}

CID3V1Tag::CID3V1Tag(CMPAStream* stream, DWORD offset) : CTag(stream, "ID3", true, offset, 128) {
    DWORD at = offset + 125;
    const BYTE* p = stream->ReadBytes(2, at, false);
    // Version 1.1 shortens the comment field: a zero at byte 125 followed by a nonzero byte 126 is
    // a track number. Otherwise both bytes belong to the comment.
    m_fVersion = (p[0] == 0 && p[1] != 0) ? 1.1f : 1.0f;
}

// --- ID3v2 -----------------------------------------------------------------------

CID3V2Tag* CID3V2Tag::FindTag(CMPAStream* stream, bool appended, DWORD begin, DWORD end) {
    if (!Fits(10, begin, end)) return nullptr;
    // At the end of the file the footer is read, which has the header's layout but the signature
    // reversed.
    DWORD at = appended ? end - 10 : begin;
    const BYTE* p = TryRead(stream, at, 10);
    if (p == nullptr || memcmp(p, appended ? "3DI" : "ID3", 3) != 0) return nullptr;
    float version = 2.0f + p[3] / 10.0f + p[4] / 100.0f;
    // The stored size leaves out the 10-byte header and the footer, so a stored 257 means 267
    // bytes, or 277 with a footer.
    DWORD size = 10 + SynchsafeValue(p + 6);
    if (p[5] & 0x10) size += 10;  // with a footer
    if (!Fits(size, begin, end)) throw CMPAException(CMPAException::HeaderCorrupt, stream->GetFilename());
    return new CID3V2Tag(stream, appended, appended ? end - size : begin, size, version);
}

CID3V2Tag::CID3V2Tag(CMPAStream* stream, bool appended, DWORD offset, DWORD size, float version)
    : CTag(stream, "ID3", appended, offset, size) {
    m_fVersion = version;
}

// --- Lyrics3 ---------------------------------------------------------------------

CLyrics3Tag* CLyrics3Tag::FindTag(CMPAStream* stream, bool appended, DWORD begin, DWORD end) {
    if (!appended || !Fits(9, begin, end)) return nullptr;
    const DWORD marker = end - 9;
    if (TextAt(stream, marker, "LYRICS200")) {
        if (!Fits(15, begin, end)) return nullptr;
        const BYTE* p = TryRead(stream, marker - 6, 6);
        if (p == nullptr) return nullptr;
        char digits[7] = {};
        memcpy(digits, p, 6);
        for (char c : std::string(digits))
            if (c < '0' || c > '9') throw CMPAException(CMPAException::CorruptLyricsTag, stream->GetFilename());
        // The six digits do not count themselves or the 9-byte marker, hence the 15: "000250"
        // makes a tag of 265 bytes.
        DWORD size = static_cast<DWORD>(atol(digits)) + 15;
        if (!Fits(size, begin, end)) throw CMPAException(CMPAException::CorruptLyricsTag, stream->GetFilename());
        return new CLyrics3Tag(stream, end - size, size, 2.0f);
    }
    if (TextAt(stream, marker, "LYRICSEND")) {
        // Version 1 has no size: find its start at most 5100 bytes before the end marker.
        const DWORD searchFrom = marker - begin > 5100 ? marker - 5100 : begin;
        const DWORD span = marker - searchFrom;
        const BYTE* p = TryRead(stream, searchFrom, span);
        if (p != nullptr) {
            // The bound keeps the 11-byte comparison inside the span, and a span shorter than that
            // skips the loop and ends in the exception below.
            for (DWORD i = 0; i + 11 <= span; ++i) {
                if (memcmp(p + i, "LYRICSBEGIN", 11) == 0)
                    return new CLyrics3Tag(stream, searchFrom + i, end - (searchFrom + i), 1.0f);
            }
        }
        throw CMPAException(CMPAException::CorruptLyricsTag, stream->GetFilename());
    }
    return nullptr;
}

CLyrics3Tag::CLyrics3Tag(CMPAStream* stream, DWORD offset, DWORD size, float version)
    : CTag(stream, "Lyrics3", true, offset, size) {
    m_fVersion = version;
}

// --- APE -------------------------------------------------------------------------

CAPETag* CAPETag::FindTag(CMPAStream* stream, bool appended, DWORD begin, DWORD end) {
    if (!Fits(32, begin, end)) return nullptr;
    DWORD at = appended ? end - 32 : begin;
    const BYTE* p = TryRead(stream, at, 32);
    if (p == nullptr || memcmp(p, "APETAGEX", 8) != 0) return nullptr;
    DWORD versionNumber = CMPAStream::ReadLEValue(p + 8, 4);
    DWORD size = CMPAStream::ReadLEValue(p + 12, 4);
    DWORD flags = CMPAStream::ReadLEValue(p + 20, 4);
    float version = versionNumber / 1000.0f;
    // The stored size covers the items and the footer but not the header, whose presence bit 31
    // tells: 500 becomes 532. Version 1 tags have no header.
    if (version > 1.0f && (flags & 0x80000000u)) size += 32;  // the header in front
    if (!Fits(size, begin, end)) throw CMPAException(CMPAException::HeaderCorrupt, stream->GetFilename());
    return new CAPETag(stream, appended, appended ? end - size : begin, size, version);
}

CAPETag::CAPETag(CMPAStream* stream, bool appended, DWORD offset, DWORD size, float version)
    : CTag(stream, "APE", appended, offset, size) {
    m_fVersion = version;
}

// --- MusicMatch ------------------------------------------------------------------

CMusicMatchTag* CMusicMatchTag::FindTag(CMPAStream* stream, bool appended, DWORD begin, DWORD end) {
    if (!appended || !Fits(kMusicMatchFooter + kMusicMatchOffsets, begin, end)) return nullptr;
    // The tag is read from its end: a 48-byte footer with signature and version, before it 20
    // bytes of section offsets, and before those the sections themselves.
    const DWORD footer = end - kMusicMatchFooter;
    const BYTE* p = TryRead(stream, footer, kMusicMatchFooter);
    if (p == nullptr || memcmp(p, kMusicMatchSignature, 32) != 0) return nullptr;
    char versionText[5] = {};
    memcpy(versionText, p + 32, 4);
    float version = static_cast<float>(atof(versionText));

    const BYTE* offsets = TryRead(stream, footer - kMusicMatchOffsets, kMusicMatchOffsets);
    if (offsets == nullptr) return nullptr;
    DWORD imageExtension = CMPAStream::ReadLEValue(offsets, 4);
    DWORD versionInfo = CMPAStream::ReadLEValue(offsets + 12, 4);
    // Out-of-order offsets would wrap the subtraction below into a huge length.
    if (versionInfo < imageExtension) return nullptr;
    const DWORD leading = versionInfo - imageExtension;

    // The metadata section has grown over the versions; its size shows where
    // the version section's marker stands.
    DWORD metadata = 0;
    if (version <= 3.0f) {
        metadata = 7868;
    } else {
        for (DWORD candidate : {7936u, 8004u, 8132u}) {
            // The marker is expected at the start of the version section, so each candidate is
            // tested from there: 7936 + 324 puts it 8260 bytes before end. Candidates larger than
            // the span are passed over.
            DWORD needed = kMusicMatchOffsets + kMusicMatchFooter + candidate + kMusicMatchVersionInfo;
            if (!Fits(needed, begin, end)) continue;
            if (TextAt(stream, end - needed, kMusicMatchMarker)) {
                metadata = candidate;
                break;
            }
        }
        if (metadata == 0) return nullptr;
    }
    // With 4 leading bytes and the 7868-byte metadata, this is 4 + 324 + 7868 = 8196.
    DWORD size = leading + kMusicMatchFixed + metadata;
    if (!Fits(size, begin, end)) return nullptr;
    // The 256-byte header is optional and counted only if its marker stands right before the
    // sections; 8196 would then become 8452.
    if (Fits(size + kMusicMatchHeader, begin, end) && TextAt(stream, end - size - kMusicMatchHeader, kMusicMatchMarker))
        size += kMusicMatchHeader;
    return new CMusicMatchTag(stream, end - size, size, version);
}

CMusicMatchTag::CMusicMatchTag(CMPAStream* stream, DWORD offset, DWORD size, float version)
    : CTag(stream, "MM", true, offset, size) {
    m_fVersion = version;
}

// --- LAME ------------------------------------------------------------------------

CLAMETag* CLAMETag::FindTag(CMPAStream* stream, DWORD offset, const BYTE* bytes, DWORD count) {
    if (count < kTagBytes || memcmp(bytes, "LAME", 4) != 0) return nullptr;
    auto* tag = new CLAMETag(stream, offset);
    // The version follows "LAME": major, a dot and the minor number ("3.100").
    // The numbers are read from a terminated copy: the tag's bytes may be
    // digits up to its last one.
    char terminated[kTagBytes + 1];
    memcpy(terminated, bytes, kTagBytes);
    terminated[kTagBytes] = 0;
    const char* text = terminated + 4;
    char* rest = nullptr;
    // For "LAME3.100" major becomes 3 and rest stops at the dot, giving minor 100. The float
    // version becomes 3.1, which would sort below 3.90, so comparisons use the two integers.
    tag->m_dwMajor = strtoul(text, &rest, 10);
    tag->m_dwMinor = (rest != nullptr && *rest == '.') ? strtoul(rest + 1, nullptr, 10) : 0;
    tag->m_fVersion = static_cast<float>(tag->m_dwMajor) + static_cast<float>(atof(rest != nullptr && *rest == '.' ? rest : "0"));

    // Before 3.90 only a 20-character encoder text is taken, and the detailed fields are not
    // filled in.
    if (!tag->IsVersionAtLeast(3, 90)) {
        tag->m_strEncoder.assign(reinterpret_cast<const char*>(bytes), 20);
        tag->m_bSimpleTag = true;
        return tag;
    }
    std::string encoder(reinterpret_cast<const char*>(bytes), 9);
    // A two-digit minor leaves a dot as the ninth character: "LAME3.90." is stored as "LAME3.90",
    // while "LAME3.100" fills all nine.
    if (!encoder.empty() && encoder.back() == '.') encoder.pop_back();
    tag->m_strEncoder = encoder;
    tag->m_bSimpleTag = false;
    // One byte holds two values: 0x03 is revision 0 with method 3, named VBR1.
    tag->m_dwTagRevision = bytes[9] >> 4;
    tag->m_dwVBRMethod = bytes[9] & 0x0F;
    // The byte counts in steps of 100 Hz, so 195 means 19500 Hz.
    tag->m_dwLowpassFilterHz = bytes[10] * 100;
    tag->m_dwBitrate = bytes[20];
    return tag;
}

bool CLAMETag::IsVersionAtLeast(DWORD major, DWORD minor) const {
    // The minor number matters only when the majors are equal: 4.0 passes a test for 3.90, and so
    // does 3.100, as 100 >= 90.
    return m_dwMajor > major || (m_dwMajor == major && m_dwMinor >= minor);
}

const char* CLAMETag::GetVBRMethodName() const {
    // The method is a 4-bit value and can reach 15, but the table has ten names; 10 and above give
    // "Unknown".
    return m_dwVBRMethod < sizeof(kVBRMethodNames) / sizeof(kVBRMethodNames[0]) ? kVBRMethodNames[m_dwVBRMethod]
                                                                                  : kVBRMethodNames[0];
}
