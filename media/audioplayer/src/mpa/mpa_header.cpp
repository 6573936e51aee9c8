/*
 * Turns four header bytes into the properties of a frame. Decode extracts the bit fields, rejects
 * reserved values and looks up the rates in tables indexed by MPEG version group and layer; the
 * throwing constructor builds on it and adds the comparison with another header. Frame size and
 * side information size are then computed from the decoded fields. The name getters map those
 * fields to texts kept with the exception class.
 */
#include "mpa_header.h"

#include "mpa_exception.h"

namespace {

// Bit rates in kbit/s by [MPEG 2/2.5?][layer][index 0..15]; 0 is free format.
const DWORD kBitrates[2][3][15] = {
    {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    },
    {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    },
};

// Sample rates by [version][index], versions in header order (2.5, reserved, 2, 1).
const DWORD kSampleRates[4][3] = {
    {11025, 12000, 8000},
    {0, 0, 0},
    {22050, 24000, 16000},
    {44100, 48000, 32000},
};

// Indexed by [MPEG 2/2.5?][layer], like the two tables' uses of lsf below. The coefficients follow
// from these numbers: samples / 8 bits / slot size, so 1152 / 8 / 1 = 144 and 384 / 8 / 4 = 12.
const DWORD kSamplesPerFrame[2][3] = {{384, 1152, 1152}, {384, 1152, 576}};
const DWORD kCoefficients[2][3] = {{12, 144, 144}, {12, 144, 72}};
const DWORD kSlotSizes[3] = {4, 1, 1};
// Side information of layer III by [MPEG 2/2.5?][single channel?].
const DWORD kSideInfoSizes[2][2] = {{32, 17}, {17, 9}};

}  // namespace

bool CMPAHeader::IsSyncCandidate(const BYTE* h) {
    // A cheap filter that lets most offsets be dropped without decoding; a match can still turn
    // out to be corrupt.
    return h[0] == 0xFF && (h[1] & 0xE0) == 0xE0 && h[2] < 0xF0;
}

int CMPAHeader::Decode(const BYTE* h, CMPAHeader* out) {
    // Fields are gathered in a local, so out stays untouched unless the whole header is valid. For
    // example, FF FB 90 64 decodes to MPEG 1 layer III without CRC, 128 kbit/s, 44100 Hz, joint
    // stereo.
    CMPAHeader r;
    int version = (h[1] >> 3) & 0x03;
    if (version == MPEGReserved) return CMPAException::HeaderCorrupt;
    r.m_Version = static_cast<MPAVersion>(version);
    int layerBits = (h[1] >> 1) & 0x03;
    if (layerBits == 0) return CMPAException::HeaderCorrupt;
    r.m_Layer = static_cast<MPALayer>(3 - layerBits);
    r.m_bCRC = (h[1] & 0x01) == 0;

    int lsf = r.IsLSF() ? 1 : 0;
    int bitrateIndex = (h[2] >> 4) & 0x0F;
    // The table rows end at index 14, so this test also keeps the lookup in bounds; the same holds
    // for sample rate index 3 below.
    if (bitrateIndex == 0x0F) return CMPAException::HeaderCorrupt;
    if (bitrateIndex == 0) return CMPAException::FreeBitrate;
    r.m_dwBitrate = kBitrates[lsf][r.m_Layer][bitrateIndex] * 1000;

    int rateIndex = (h[2] >> 2) & 0x03;
    if (rateIndex == 3) return CMPAException::HeaderCorrupt;
    r.m_dwSamplesPerSec = kSampleRates[version][rateIndex];
    r.m_dwPaddingSize = (h[2] >> 1) & 0x01;
    r.m_bPrivate = (h[2] & 0x01) != 0;
    r.m_dwSamplesPerFrame = kSamplesPerFrame[lsf][r.m_Layer];

    r.m_ChannelMode = static_cast<ChannelMode>((h[3] >> 6) & 0x03);
    r.m_dwModeExt = (h[3] >> 4) & 0x03;
    r.m_bCopyright = (h[3] & 0x08) != 0;
    r.m_bOriginal = (h[3] & 0x04) != 0;
    int emphasis = h[3] & 0x03;
    if (emphasis == EmphReserved) return CMPAException::HeaderCorrupt;
    r.m_Emphasis = static_cast<Emphasis>(emphasis);

    // MPEG 1 layer II allows only some bit rates with each channel mode.
    if (r.m_Version == MPEG1 && r.m_Layer == Layer2) {
        DWORD kbit = r.m_dwBitrate / 1000;
        bool lowRate = kbit == 32 || kbit == 48 || kbit == 56 || kbit == 80;
        // At 32 kbit/s a stereo header is refused, at 224 kbit/s a mono one, while 64 kbit/s
        // passes with either.
        if (lowRate && !r.IsMono()) return CMPAException::HeaderCorrupt;
        if (kbit >= 224 && r.IsMono()) return CMPAException::HeaderCorrupt;
    }
    if (out != nullptr) *out = r;
    return -1;
}

CMPAHeader::CMPAHeader(const BYTE* header, const CMPAHeader* compare, const wchar_t* fileName) {
    int error = Decode(header, this);
    // Decode reports success as -1, so any code from 0 up is an error to throw.
    if (error >= 0) throw CMPAException(static_cast<CMPAException::ErrorIDs>(error), fileName);
    if (compare != nullptr && !IsCompatible(*compare))
        throw CMPAException(CMPAException::IncompatibleHeader, fileName);
}

bool CMPAHeader::IsCompatible(const CMPAHeader& other) const {
    // Bit rate, padding and the stereo variant are left out because they may change from frame to
    // frame within one song.
    return m_Version == other.m_Version && m_Layer == other.m_Layer &&
           m_dwSamplesPerSec == other.m_dwSamplesPerSec && IsMono() == other.IsMono() &&
           m_Emphasis == other.m_Emphasis;
}

DWORD CMPAHeader::CalcFrameSize() const {
    int lsf = IsLSF() ? 1 : 0;
    return (kCoefficients[lsf][m_Layer] * m_dwBitrate / m_dwSamplesPerSec + m_dwPaddingSize) * kSlotSizes[m_Layer];
}

DWORD CMPAHeader::GetSideInfoSize() const {
    return kSideInfoSizes[IsLSF() ? 1 : 0][IsMono() ? 1 : 0];
}

const char* CMPAHeader::GetVersionName() const {
    switch (m_Version) {
    case MPEG25: return CMPAException::GetText(CMPAException::TextMPEG25);
    case MPEG2: return CMPAException::GetText(CMPAException::TextMPEG2);
    default: return CMPAException::GetText(CMPAException::TextMPEG1);
    }
}

const char* CMPAHeader::GetLayerName() const {
    // Adding the enum value requires the layer texts to have consecutive numbers in enum order;
    // the channel mode texts need the same.
    return CMPAException::GetText(CMPAException::TextLayer1 + m_Layer);
}

const char* CMPAHeader::GetChannelModeName() const {
    return CMPAException::GetText(CMPAException::TextStereo + m_ChannelMode);
}

const char* CMPAHeader::GetEmphasisName() const {
    switch (m_Emphasis) {
    case Emph5015: return CMPAException::GetText(CMPAException::TextEmphasis5015);
    case EmphCCITJ17: return CMPAException::GetText(CMPAException::TextEmphasisCCIT);
    default: return CMPAException::GetText(CMPAException::TextEmphasisNone);
    }
}
