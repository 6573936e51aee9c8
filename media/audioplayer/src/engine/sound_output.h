// The player's DirectSound output: a looping 176,400-byte buffer in four
// segments of 44,100 bytes, refilled one segment each time the play cursor
// reaches a segment start (position notifications), with the staging buffer
// that collects decoded frames until a segment is full, and the effect chain
// (ten parametric-equaliser bands and a room reverb).
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <dsound.h>

#include <atomic>
#include <vector>

namespace engine {

// The effects the output asks DirectSound for. Where the system lacks one, the
// output plays without it.
struct EffectChain {
    GUID equaliser;
    GUID reverb;
};
const EffectChain& StandardEffects();

class SoundOutput {
public:
    static constexpr DWORD kSegmentBytes = 44100;
    static constexpr DWORD kSegments = 4;
    static constexpr DWORD kBufferBytes = kSegmentBytes * kSegments;
    static constexpr int kEqualiserBands = 10;

    // Set-up results.
    enum SetUpResult { kOk = 0, kNoDevice, kNoCooperativeLevel, kNoBuffer, kNoBuffer8, kNoNotify };

    SoundOutput();
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Creates the device, buffer, notifications and effects for 16-bit stereo
    // at the sample rate (releasing an earlier set-up first).
    int SetUp(DWORD sampleRate, const EffectChain& effects = StandardEffects());
    // Plays the buffer looping from its start.
    void Start();
    // Appends to the staging buffer and hands full segments to the sound buffer,
    // waiting for the play cursor; returns early once the output is stopped.
    void Write(const BYTE* data, DWORD bytes);
    // Stops the buffer, remembering where it played.
    void Pause();
    // Plays on from where Pause left it.
    void Resume();
    // Makes a waiting or later Write return at once (the set-up stays).
    void Abort();
    // Stops and releases everything the set-up created.
    void Release();
    // Frees the staging buffer (the output is not used after this) / allocates it again.
    void FreeStaging();
    void AllocateStaging() { m_staging.resize(kBufferBytes); }

    bool IsInitialised() const { return m_initialised; }
    bool IsPaused() const { return m_paused; }

    void SetEqualiserBand(int band, float centerHz, float bandwidth, float gainDb);
    void SetEnvironment(int preset);
    void SetWavesReverb(float reverbMix, float reverbTime, float highFreqRatio, float inputGain);

    // For tests: which effects the set-up obtained, and the reverb's settings.
    bool HasEqualiserBand(int band) const { return band >= 0 && band < kEqualiserBands && m_eq[band] != nullptr; }
    bool HasReverb() const { return m_reverb != nullptr; }
    bool GetReverbParameters(DSFXI3DL2Reverb* params) const;
    DWORD StagedBytes() const { return m_staged; }

private:
    void SetEffects(const EffectChain& effects);
    bool SetChain(const GUID* kinds, DWORD count);
    // Waits until the segment at the write cursor may be filled; false when stopped.
    bool WaitForSegment();
    bool SegmentIsFree();
    void CopySegment();

    IDirectSound8* m_device = nullptr;
    IDirectSoundBuffer8* m_buffer = nullptr;
    IDirectSoundFXParamEq8* m_eq[kEqualiserBands] = {};
    IDirectSoundFXWavesReverb8* m_wavesReverb = nullptr;  // no waves reverb is in the chain
    IDirectSoundFXI3DL2Reverb8* m_reverb = nullptr;
    HANDLE m_notify[kSegments] = {};
    HANDLE m_stopEvent;
    std::atomic<bool> m_initialised{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_paused{false};
    DWORD m_savedPosition = 0;
    int m_volume = 100;  // the buffer always plays at full volume
    std::vector<BYTE> m_staging;
    DWORD m_staged = 0;
    DWORD m_writeCursor = 0;
    std::atomic<int> m_writers{0};
    CRITICAL_SECTION m_lock;  // the sound buffer between the writer and the release
};

}  // namespace engine
