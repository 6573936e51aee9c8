/*
 * Builds MPEG audio frames, VBR headers and tags as byte vectors, and reads frame headers back. A
 * FrameSpec drives the frame side: its fields pick table indices for the header and give the frame
 * length, and the VBR builders write their fields over a zero-filled frame. ReadHeader reverses
 * the header using the same tables, and WalkFrames steps from frame to frame with it. The builders
 * don't check that their fields fit the frame, so the caller must choose a large enough one.
 */
#include "mp3_bytes.h"

#include <cstdio>
#include <cstring>

namespace mp3bytes {

namespace {

// Tables are indexed by the header's four bitrate bits, in kbit/s. Entry 0 is the free format, and
// value 15 is invalid and has no entry. Outside MPEG 1, layers II and III share a table.
const int* BitrateTable(const FrameSpec& f) {
    static const int l1[] = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448};
    static const int l2[] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    static const int l3[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int lsf1[] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256};
    static const int lsf23[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    return f.version == 3 ? (f.layer == 1 ? l1 : f.layer == 2 ? l2 : l3) : (f.layer == 1 ? lsf1 : lsf23);
}

// Rows follow the header's version bits; row 1 is the reserved version.
const int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

int BitrateIndex(const FrameSpec& f) {
    const int* table = BitrateTable(f);
    for (int i = 1; i < 15; ++i)
        if (table[i] == f.kbps) return i;
    // A bitrate not in the table becomes the invalid index, which ReadHeader refuses. RateIndex
    // does the same with 3.
    return 15;
}

int RateIndex(const FrameSpec& f) {
    for (int i = 0; i < 3; ++i)
        if (kRates[f.version][i] == f.sampleRate) return i;
    return 3;
}

// Big-endian, as in MPEG, Xing, VBRI and ID3v2 fields: 1000 in two bytes is 03 E8. PutLE writes E8
// 03.
void PutBE(Bytes& b, size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = uint8_t(v >> (8 * (n - 1 - i)));
}

void PutLE(Bytes& b, size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Length of the layer III side information, which lies between the frame header and the Xing
// header.
int SideInfo(const FrameSpec& f) {
    if (f.version == 3) return f.mono ? 17 : 32;
    return f.mono ? 9 : 17;
}

}  // namespace

int FrameBytes(const FrameSpec& f) {
    const bool lsf = f.version != 3;
    int coefficient = f.layer == 1 ? 12 : (f.layer == 2 ? 144 : (lsf ? 72 : 144));
    int slot = f.layer == 1 ? 4 : 1;
    return (coefficient * f.kbps * 1000 / f.sampleRate + (f.padding ? 1 : 0)) * slot;
}

Bytes Header(const FrameSpec& f) {
    Bytes h(4);
    h[0] = 0xFF;
    // Sync bits, version, layer and a final 1 for no checksum. The default spec gives FF FB 90 00.
    h[1] = uint8_t(0xE0 | (f.version << 3) | ((4 - f.layer) << 1) | 1);
    h[2] = uint8_t((BitrateIndex(f) << 4) | (RateIndex(f) << 2) | (f.padding ? 2 : 0));
    h[3] = uint8_t(f.mono ? 0xC0 : 0x00);
    return h;
}

Bytes Frame(const FrameSpec& f, uint8_t fill) {
    Bytes b = Header(f);
    b.resize(FrameBytes(f), fill);
    return b;
}

Bytes Frames(const FrameSpec& f, int count) {
    Bytes all;
    // Fill bytes run from 0x10 to 0x4F, so a body never looks like a sync, and neighbouring frames
    // differ.
    for (int i = 0; i < count; ++i) Append(all, Frame(f, uint8_t(0x10 + i % 64)));
    return all;
}

Bytes XingFrame(const FrameSpec& f, const char* id, long frames, long bytes, bool toc, long quality,
                const std::string& lame) {
    Bytes b = Frame(f, 0);
    size_t at = 4 + SideInfo(f);
    const size_t start = at;
    memcpy(&b[at], id, 4);
    // One bit for each optional field. Fields left out take no space, so the later ones move up.
    uint32_t flags = (frames >= 0 ? 1 : 0) | (bytes >= 0 ? 2 : 0) | (toc ? 4 : 0) | (quality >= 0 ? 8 : 0);
    PutBE(b, at + 4, flags, 4);
    at += 8;
    if (frames >= 0) PutBE(b, at, uint32_t(frames), 4), at += 4;
    if (bytes >= 0) PutBE(b, at, uint32_t(bytes), 4), at += 4;
    if (toc) {
        // Entry i is the position at i percent, in 256ths of the file: 50 gives 128.
        for (int i = 0; i < 100; ++i) b[at + i] = uint8_t(i * 256 / 100);
        at += 100;
    }
    if (quality >= 0) PutBE(b, at, uint32_t(quality), 4), at += 4;
    // 120 is the length of a header with all its fields (8 + 4 + 4 + 100 + 4). The tag stays there
    // even when fields are left out.
    if (!lame.empty()) memcpy(&b[start + 120], lame.data(), lame.size());
    return b;
}

Bytes VbriFrame(const FrameSpec& f, uint32_t bytes, uint32_t frames, int entries) {
    Bytes b = Frame(f, 0);
    // VBRI sits 32 bytes after the frame header, whatever the version or channel mode.
    size_t at = 36;
    memcpy(&b[at], "VBRI", 4);
    PutBE(b, at + 4, 1, 2);          // version
    PutBE(b, at + 6, 1000, 2);       // delay
    PutBE(b, at + 8, 75, 2);         // quality
    PutBE(b, at + 10, bytes, 4);
    PutBE(b, at + 14, frames, 4);
    PutBE(b, at + 18, uint32_t(entries), 2);
    PutBE(b, at + 20, 1, 2);         // scale
    PutBE(b, at + 22, 2, 2);         // entry size
    // Frames per table entry. 600 frames with 10 entries make 11 table entries of 54 frames each.
    // Both divisions round down, and each result must fit in 16 bits.
    PutBE(b, at + 24, frames / (entries + 1), 2);
    for (int i = 0; i <= entries; ++i) PutBE(b, at + 26 + 2 * i, bytes / (entries + 1), 2);
    return b;
}

Bytes Id3v1(bool v11) {
    Bytes b(128, ' ');
    memcpy(b.data(), "TAG", 3);
    // A zero here marks version 1.1 and makes the next byte the track number.
    b[125] = v11 ? 0 : ' ';
    b[126] = v11 ? 7 : ' ';
    b[127] = 12;
    return b;
}

Bytes Id3v2(int major, int revision, int payload, bool footer) {
    Bytes b(10 + payload + (footer ? 10 : 0), 0);
    memcpy(b.data(), "ID3", 3);
    b[3] = uint8_t(major);
    b[4] = uint8_t(revision);
    b[5] = footer ? 0x10 : 0;
    // Seven bits a byte keep the size free of sync patterns: 500 becomes 00 00 03 74. It leaves
    // out the header and footer.
    for (int i = 0; i < 4; ++i) b[6 + i] = uint8_t((payload >> (7 * (3 - i))) & 0x7F);
    for (int i = 0; i < payload; ++i) b[10 + i] = uint8_t('a' + i % 26);
    if (footer) {
        size_t f = 10 + payload;
        memcpy(&b[f], "3DI", 3);
        // The footer repeats the header's version, flags and size.
        memcpy(&b[f + 3], &b[3], 7);
    }
    return b;
}

Bytes ApeTag(int version, int items, bool header) {
    const int itemBytes = items * 24;
    Bytes b((header ? 32 : 0) + itemBytes + 32, 0);
    auto block = [&](size_t at, bool isHeader) {
        memcpy(&b[at], "APETAGEX", 8);
        PutLE(b, at + 8, uint32_t(version), 4);
        // The size covers items and footer but not the header: three items give 72 + 32 = 104.
        PutLE(b, at + 12, uint32_t(itemBytes + 32), 4);
        PutLE(b, at + 16, uint32_t(items), 4);
        // The top bit says the tag has a header; bit 29 marks the block that is the header.
        PutLE(b, at + 20, (header ? 0x80000000u : 0) | (isHeader ? 0x20000000u : 0), 4);
    };
    if (header) block(0, true);
    for (int i = 0; i < itemBytes; ++i) b[(header ? 32 : 0) + i] = uint8_t('A' + i % 26);
    block(b.size() - 32, false);
    return b;
}

Bytes Lyrics3v2(int fieldBytes) {
    std::string body = "LYRICSBEGIN" + std::string(fieldBytes, 'x');
    char size[7];
    // Counts LYRICSBEGIN and the fields, not these digits or the end mark: 300 field bytes give
    // 000311.
    snprintf(size, sizeof size, "%06d", int(body.size()));
    body += size;
    body += "LYRICS200";
    return Bytes(body.begin(), body.end());
}

Bytes Lyrics3v1(int lyricBytes) {
    std::string body = "LYRICSBEGIN" + std::string(lyricBytes, 'y') + "LYRICSEND";
    return Bytes(body.begin(), body.end());
}

Bytes MusicMatch(const std::string& version, int imageBytes, int metadataBytes, bool header) {
    const uint32_t base = 100000;  // where the tag pretends to start in its file
    Bytes b;
    if (header) {
        Bytes h(256, ' ');
        memcpy(h.data(), "18273645", 8);
        Append(b, h);
    }
    // Each section's address is taken just before the section is appended. The addresses include
    // base, so only their differences give section lengths within these bytes.
    const uint32_t imageExtension = base + uint32_t(b.size());
    Append(b, Bytes{'j', 'p', 'g', ' '});
    const uint32_t imageBinary = base + uint32_t(b.size());
    Append(b, Bytes(imageBytes, 0x5A));
    const uint32_t unused = base + uint32_t(b.size());
    Append(b, Bytes(4, 0));
    const uint32_t versionInfo = base + uint32_t(b.size());
    Bytes vi(256, ' ');
    memcpy(vi.data(), "18273645", 8);
    Append(b, vi);
    const uint32_t metadata = base + uint32_t(b.size());
    Append(b, Bytes(version == "3.00" ? 7868 : metadataBytes, 'm'));
    Bytes offsets(20);
    PutLE(offsets, 0, imageExtension, 4);
    PutLE(offsets, 4, imageBinary, 4);
    PutLE(offsets, 8, unused, 4);
    PutLE(offsets, 12, versionInfo, 4);
    PutLE(offsets, 16, metadata, 4);
    Append(b, offsets);
    // The footer is 32 + 4 + 12 = 48 bytes, which needs a version of at least four characters.
    std::string footer = "Brava Software Inc.             " + version.substr(0, 4) + std::string(12, ' ');
    Append(b, Bytes(footer.begin(), footer.end()));
    return b;
}

// Needs four readable bytes. Reserved versions, layers and rates are refused, as are free-format
// and invalid bitrates; *f may be partly changed by then.
bool ReadHeader(const uint8_t* p, FrameSpec* f) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
    f->version = (p[1] >> 3) & 3;
    f->layer = 4 - ((p[1] >> 1) & 3);
    int bitrate = p[2] >> 4, rate = (p[2] >> 2) & 3;
    if (f->version == 1 || f->layer == 4 || bitrate == 0 || bitrate == 15 || rate == 3) return false;
    f->kbps = BitrateTable(*f)[bitrate];
    f->sampleRate = kRates[f->version][rate];
    f->padding = (p[2] & 2) != 0;
    f->mono = (p[3] >> 6) == 3;
    return true;
}

std::vector<size_t> WalkFrames(const Bytes& file, size_t from, size_t end) {
    std::vector<size_t> offsets;
    FrameSpec f;
    // The length test comes first so that no header is read past end, and a frame that doesn't fit
    // whole ends the walk. end must not exceed the file's size.
    while (from + 4 <= end && ReadHeader(&file[from], &f) && from + FrameBytes(f) <= end) {
        offsets.push_back(from);
        from += FrameBytes(f);
    }
    return offsets;
}

void Append(Bytes& to, const Bytes& more) {
    to.insert(to.end(), more.begin(), more.end());
}

}  // namespace mp3bytes
