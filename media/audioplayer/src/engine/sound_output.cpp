/*
 * Plays PCM through a looping DirectSound buffer that a writer refills segment by segment. SetUp
 * builds the device, buffer, notification events and effects; Start must follow before Write
 * accepts data. Write collects bytes in the staging buffer, waits for a segment to come free and
 * copies it under m_lock. Abort wakes a waiting writer through the stop flag and event, and
 * Release relies on that before it frees what the writer uses.
 */
#include "engine/sound_output.h"

#include "dshowbase/com_release.h"

#include <math.h>
#include <string.h>

namespace engine {

namespace {

// CTRLFX, CTRLPOSITIONNOTIFY and CTRLVOLUME are needed for SetFX, the notify interface and
// SetVolume to work on this buffer; GLOBALFOCUS keeps it audible when another window has the
// focus.
const DWORD kBufferFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLFX |
                           DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_CTRLVOLUME;
const DWORD kWaitSliceMs = 50;
// Without a notification for this long while playing, the play cursor decides.
const DWORD kNotifyMissingMs = 600;

// DirectSound counts volume in hundredths of a decibel below full: 50 gives -602 and 10 gives
// -2000. Zero has no logarithm, so it maps to the minimum directly.
LONG VolumeToMillibels(int volume) {
    if (volume >= 100) return DSBVOLUME_MAX;
    if (volume <= 0) return DSBVOLUME_MIN;
    return static_cast<LONG>(log10(volume / 100.0) * 2000.0);
}

// Counts a writer in for as long as it runs.
class WriterScope {
public:
    // Release polls this count; the destructor lowers it on whichever path Write returns.
    explicit WriterScope(std::atomic<int>& count) : m_count(count) { ++m_count; }
    ~WriterScope() { --m_count; }

private:
    std::atomic<int>& m_count;
};

}  // namespace

const EffectChain& StandardEffects() {
    static const EffectChain chain = {GUID_DSFX_STANDARD_PARAMEQ, GUID_DSFX_STANDARD_I3DL2REVERB};
    return chain;
}

// The stop event is manual-reset, so once set it keeps ending waits until Start resets it.
SoundOutput::SoundOutput() : m_stopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_staging(kBufferBytes) {
    InitializeCriticalSection(&m_lock);
}

SoundOutput::~SoundOutput() {
    Release();
    CloseHandle(m_stopEvent);
    DeleteCriticalSection(&m_lock);
}

// A failed step returns with the earlier objects still held and m_initialised false; the next
// Release frees them. Since Release also sets m_stop, writes return at once after a successful
// set-up until Start clears it.
int SoundOutput::SetUp(DWORD sampleRate, const EffectChain& effects) {
    Release();
    if (FAILED(DirectSoundCreate8(nullptr, &m_device, nullptr))) {
        m_device = nullptr;
        return kNoDevice;
    }
    if (FAILED(m_device->SetCooperativeLevel(GetDesktopWindow(), DSSCL_PRIORITY))) return kNoCooperativeLevel;

    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = sampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = sampleRate * 4;
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = kBufferFlags;
    desc.dwBufferBytes = kBufferBytes;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* plain = nullptr;
    if (FAILED(m_device->CreateSoundBuffer(&desc, &plain, nullptr)) || plain == nullptr) return kNoBuffer;
    HRESULT hr = plain->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&m_buffer));
    // The version 8 interface holds its own reference, so this one is dropped whether or not the
    // query succeeded.
    plain->Release();
    if (FAILED(hr)) {
        m_buffer = nullptr;
        return kNoBuffer8;
    }
    IDirectSoundNotify* notify = nullptr;
    if (FAILED(m_buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)))) return kNoNotify;
    DSBPOSITIONNOTIFY positions[kSegments];
    for (DWORD i = 0; i < kSegments; ++i) {
        // Auto-reset events: a wait that returns for one consumes it, so one notification lets one
        // segment through. The offsets are 0, 44,100, 88,200 and 132,300.
        m_notify[i] = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        positions[i].dwOffset = i * kSegmentBytes;
        positions[i].hEventNotify = m_notify[i];
    }
    notify->SetNotificationPositions(kSegments, positions);
    notify->Release();

    SetEffects(effects);
    // Start plays from offset 0, so the writer begins one segment ahead of the play cursor.
    m_writeCursor = kSegmentBytes;
    m_staged = 0;
    m_initialised = true;
    return kOk;
}

// count may be at most kEqualiserBands + 1, the size of both arrays.
bool SoundOutput::SetChain(const GUID* kinds, DWORD count) {
    DSEFFECTDESC descs[kEqualiserBands + 1] = {};
    DWORD results[kEqualiserBands + 1] = {};
    for (DWORD i = 0; i < count; ++i) {
        descs[i].dwSize = sizeof(DSEFFECTDESC);
        descs[i].guidDSFXClass = kinds[i];
    }
    return SUCCEEDED(m_buffer->SetFX(count, descs, results));
}

void SoundOutput::SetEffects(const EffectChain& effects) {
    GUID chain[kEqualiserBands + 1];
    for (int i = 0; i < kEqualiserBands; ++i) chain[i] = effects.equaliser;
    chain[kEqualiserBands] = effects.reverb;
    // The whole chain, else whichever part the system has: a missing effect
    // leaves the song playing without it.
    bool set = SetChain(chain, kEqualiserBands + 1) || SetChain(chain, kEqualiserBands) ||
               SetChain(&chain[kEqualiserBands], 1);
    if (!set) return;
    // The bands share one class GUID, so the index tells them apart. A band that cannot be fetched
    // stays null, and SetEqualiserBand then ignores it.
    for (int i = 0; i < kEqualiserBands; ++i) {
        if (FAILED(m_buffer->GetObjectInPath(effects.equaliser, i, IID_IDirectSoundFXParamEq8,
                                             reinterpret_cast<void**>(&m_eq[i]))))
            m_eq[i] = nullptr;
    }
    if (FAILED(m_buffer->GetObjectInPath(effects.reverb, 0, IID_IDirectSoundFXI3DL2Reverb8,
                                         reinterpret_cast<void**>(&m_reverb))))
        m_reverb = nullptr;
    if (m_reverb != nullptr) {
        DSFXI3DL2Reverb params;
        // SetAllParameters replaces the whole structure, so the current values are read first and
        // the members not set here keep theirs.
        if (SUCCEEDED(m_reverb->GetAllParameters(&params))) {
            params.flDecayTime = 0.1f;
            params.flDecayHFRatio = 2.0f;
            params.lReflections = 1000;
            params.flReflectionsDelay = 0.0f;
            params.lReverb = -10000;
            params.flReverbDelay = 0.0f;
            params.flHFReference = 20000.0f;
            m_reverb->SetAllParameters(&params);
        }
    }
}

void SoundOutput::Start() {
    if (m_buffer == nullptr) return;
    m_buffer->SetVolume(VolumeToMillibels(m_volume));
    m_buffer->SetCurrentPosition(0);
    m_buffer->Play(0, 0, DSBPLAY_LOOPING);
    m_stop = false;
    m_paused = false;
    ResetEvent(m_stopEvent);
}

// Free means that the play cursor is outside the segment to be written: with the write cursor at
// 44,100, a play position of 50,000 is refused and 90,000 accepted. An unreadable position counts
// as not free.
bool SoundOutput::SegmentIsFree() {
    DWORD play = 0, write = 0;
    if (FAILED(m_buffer->GetCurrentPosition(&play, &write))) return false;
    return play < m_writeCursor || play >= m_writeCursor + kSegmentBytes;
}

bool SoundOutput::WaitForSegment() {
    HANDLE handles[kSegments + 1];
    for (DWORD i = 0; i < kSegments; ++i) handles[i] = m_notify[i];
    handles[kSegments] = m_stopEvent;
    DWORD quiet = 0;
    for (;;) {
        DWORD w = WaitForMultipleObjects(kSegments + 1, handles, FALSE, kWaitSliceMs);
        // The flag is tested before the wait result because the stop event is last in the array,
        // and a segment event signalled at the same time would be reported instead.
        if (m_stop) return false;
        if (w < WAIT_OBJECT_0 + kSegments) return true;
        // A failed wait, or a stop event still set after m_stop was cleared, returns at once; the
        // sleep keeps the loop from spinning.
        if (w != WAIT_TIMEOUT) Sleep(kWaitSliceMs);
        if (m_paused) {
            // No notifications are due while paused, so that time must not count as missing ones.
            quiet = 0;
            continue;
        }
        // Twelve slices of 50 ms without a notification reach the 600 ms limit; after that the
        // play cursor is checked on each pass.
        quiet += kWaitSliceMs;
        if (quiet >= kNotifyMissingMs && SegmentIsFree()) return true;
    }
}

// The caller holds m_lock and has at least one full segment staged; with less, the unsigned
// subtraction below would wrap. If the lock on the buffer fails, the segment is still dropped and
// the cursor moves on.
void SoundOutput::CopySegment() {
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0, secondBytes = 0;
    if (SUCCEEDED(m_buffer->Lock(m_writeCursor, kSegmentBytes, &first, &firstBytes, &second, &secondBytes, 0))) {
        memcpy(first, m_staging.data(), firstBytes);
        if (second != nullptr) memcpy(second, m_staging.data() + firstBytes, secondBytes);
        m_buffer->Unlock(first, firstBytes, second, secondBytes);
    }
    // The ranges can overlap, hence memmove: with 100,000 bytes staged, 55,900 move down by
    // 44,100.
    memmove(m_staging.data(), m_staging.data() + kSegmentBytes, m_staged - kSegmentBytes);
    m_staged -= kSegmentBytes;
    // The buffer is a whole number of segments, so the last one, at 132,300, wraps exactly to 0.
    m_writeCursor = (m_writeCursor + kSegmentBytes) % kBufferBytes;
}

void SoundOutput::Write(const BYTE* data, DWORD bytes) {
    // Counted in before m_stop is read: Release sets the flag first and then looks at the count,
    // so either it sees this writer or the writer sees the stop.
    WriterScope scope(m_writers);
    if (m_stop || !m_initialised || m_staging.empty()) return;
    if (bytes > kSegmentBytes - 1) bytes = kSegmentBytes - m_staged;
    if (bytes > m_staging.size() - m_staged) bytes = static_cast<DWORD>(m_staging.size() - m_staged);
    memcpy(m_staging.data() + m_staged, data, bytes);
    m_staged += bytes;
    // With 40,000 bytes staged, a frame of 4,608 makes 44,608: one segment goes out and 508 bytes
    // wait for the next call.
    while (!m_stop && m_staged >= kSegmentBytes) {
        if (!WaitForSegment()) return;
        EnterCriticalSection(&m_lock);
        // The wait runs outside the lock, so Release may have come in between; the stop flag and
        // buffer are checked again.
        if (!m_stop && m_buffer != nullptr) CopySegment();
        LeaveCriticalSection(&m_lock);
    }
}

void SoundOutput::Pause() {
    if (!m_initialised || m_paused || m_buffer == nullptr) return;
    m_buffer->GetCurrentPosition(&m_savedPosition, nullptr);
    m_buffer->Stop();
    m_paused = true;
}

void SoundOutput::Resume() {
    if (!m_paused || m_buffer == nullptr) return;
    m_buffer->SetCurrentPosition(m_savedPosition);
    m_buffer->Play(0, 0, DSBPLAY_LOOPING);
    m_paused = false;
}

void SoundOutput::Abort() {
    // The flag goes before the event, because a woken writer decides by the flag.
    m_stop = true;
    SetEvent(m_stopEvent);
}

// Waits for writers for at most 200 × 10 ms, about two seconds. The lock then keeps CopySegment
// away while the buffer goes.
void SoundOutput::Release() {
    Abort();
    // A writer leaves at once on the stop event; wait for it before the
    // buffer and the events it waits on go away.
    for (int i = 0; i < 200 && m_writers > 0; ++i) Sleep(10);
    EnterCriticalSection(&m_lock);
    if (m_buffer != nullptr) {
        if (m_paused) m_buffer->SetVolume(DSBVOLUME_MIN);
        m_buffer->Stop();
    }
    m_paused = false;
    for (HANDLE& e : m_notify) {
        if (e != nullptr) CloseHandle(e);
        e = nullptr;
    }
    // Effect interfaces go before the buffer they were obtained from, and the device goes last.
    for (auto& eq : m_eq) ReleaseAndClear(eq);
    ReleaseAndClear(m_wavesReverb);
    ReleaseAndClear(m_reverb);
    ReleaseAndClear(m_buffer);
    ReleaseAndClear(m_device);
    m_initialised = false;
    LeaveCriticalSection(&m_lock);
}

void SoundOutput::FreeStaging() {
    Release();
    // Swapping with an empty vector gives the memory back, which clear() would not. Write returns
    // at once while the vector is empty, until AllocateStaging.
    std::vector<BYTE>().swap(m_staging);
    m_staged = 0;
}

void SoundOutput::SetEqualiserBand(int band, float centerHz, float bandwidth, float gainDb) {
    if (!HasEqualiserBand(band)) return;
    DSFXParamEq params = {centerHz, bandwidth, gainDb};
    m_eq[band]->SetAllParameters(&params);
}

void SoundOutput::SetEnvironment(int preset) {
    if (m_reverb == nullptr) return;
    m_reverb->SetPreset(static_cast<DWORD>(preset));
    DSFXI3DL2Reverb params;
    if (SUCCEEDED(m_reverb->GetAllParameters(&params))) {
        // A preset overwrites all the settings, so the reflections level from SetEffects is put
        // back.
        params.lReflections = 1000;
        m_reverb->SetAllParameters(&params);
    }
}

void SoundOutput::SetWavesReverb(float reverbMix, float reverbTime, float highFreqRatio, float inputGain) {
    if (m_wavesReverb == nullptr) return;
    // The structure takes the input gain first, unlike the parameter list; time and ratio are
    // raised to at least 0.001.
    DSFXWavesReverb params = {inputGain, reverbMix, reverbTime < 0.001f ? 0.001f : reverbTime,
                              highFreqRatio < 0.001f ? 0.001f : highFreqRatio};
    m_wavesReverb->SetAllParameters(&params);
}

bool SoundOutput::GetReverbParameters(DSFXI3DL2Reverb* params) const {
    return m_reverb != nullptr && SUCCEEDED(m_reverb->GetAllParameters(params));
}

}  // namespace engine
