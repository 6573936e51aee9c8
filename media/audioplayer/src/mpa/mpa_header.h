// One MPEG audio frame header (ISO/IEC 11172-3 and 13818-3, with MPEG 2.5):
// version, layer, bit rate, sample rate, padding, channel mode and the rest,
// and the frame size that follows from them.
#pragma once

#include <windows.h>

class CMPAHeader {
public:
    enum MPAVersion { MPEG25 = 0, MPEGReserved, MPEG2, MPEG1 };
    enum MPALayer { Layer1 = 0, Layer2, Layer3, LayerReserved };
    enum ChannelMode { Stereo = 0, JointStereo, DualChannel, SingleChannel };
    enum Emphasis { EmphNone = 0, Emph5015, EmphReserved, EmphCCITJ17 };

    static constexpr DWORD kHeaderBytes = 4;

    // Decodes four header bytes; when compare is given, version, layer, sample
    // rate, single-channel-or-not and emphasis must agree with it. Throws
    // CMPAException (7 corrupt, 8 free format, 9 incompatible).
    CMPAHeader(const BYTE* header, const CMPAHeader* compare = nullptr, const wchar_t* fileName = nullptr);
    CMPAHeader() = default;

    // The same decoding without throwing: -1 for a valid header, else the
    // CMPAException code.
    static int Decode(const BYTE* header, CMPAHeader* out);
    // 0xFF, then a byte whose top three bits are set, then a third byte below
    // 0xF0 (bit-rate index 15 excluded).
    static bool IsSyncCandidate(const BYTE* header);

    bool IsLSF() const { return m_Version != MPEG1; }
    bool IsMono() const { return m_ChannelMode == SingleChannel; }
    bool IsCompatible(const CMPAHeader& other) const;
    // Bytes of the frame this header starts (header included).
    DWORD CalcFrameSize() const;
    // Layer III side information after the header (and its CRC).
    DWORD GetSideInfoSize() const;
    DWORD GetChannels() const { return IsMono() ? 1 : 2; }

    const char* GetVersionName() const;
    const char* GetLayerName() const;
    const char* GetChannelModeName() const;
    const char* GetEmphasisName() const;

    MPAVersion m_Version = MPEG1;
    MPALayer m_Layer = Layer3;
    bool m_bCRC = false;
    DWORD m_dwBitrate = 0;        // bit/s
    DWORD m_dwSamplesPerSec = 0;  // Hz
    DWORD m_dwSamplesPerFrame = 0;
    DWORD m_dwPaddingSize = 0;    // 0 or 1 slot
    ChannelMode m_ChannelMode = Stereo;
    DWORD m_dwModeExt = 0;
    Emphasis m_Emphasis = EmphNone;
    bool m_bPrivate = false;
    bool m_bCopyright = false;
    bool m_bOriginal = false;
};
