// libwaveprocess: clean-up of a presenter's microphone before it is recorded.
//
// CWaveProcess takes 16-bit interleaved stereo PCM and hands back PCM of the
// same format, sample rate and amount (it adds no delay): what goes in with
// put_frame can be taken out at once with get_frame. On the way it
//
//   - gates noise: below about -50 dBFS (room hum, fans, breathing between
//     sentences) the sound is turned down by 24 dB, opening within 2 ms when
//     the voice returns and closing gently over 150 ms after a 200 ms hold;
//   - controls the level gently: while the gate is open a slow loudness
//     estimate steers the gain towards -20 dBFS, within -6 dB and +12 dB and
//     by at most 6 dB a second, so a quiet or distant voice comes up and a
//     loud one comes down without pumping;
//   - limits peaks softly above -1 dBFS, so the raised gain never clips.
//
// Both channels get the same gain, so the stereo picture stays as it was.
// The processing costs a few operations per sample: far faster than real time.
//
// Calls may come from any thread (they are serialised inside).
#pragma once

#ifdef LIBWAVEPROCESS_BUILD
#define LIBWAVEPROCESS_API __declspec(dllexport)
#else
#define LIBWAVEPROCESS_API __declspec(dllimport)
#endif

class LIBWAVEPROCESS_API CWaveProcess {
public:
    // `sample_rate` is the rate of the PCM that will be put (the time constants
    // above follow it).
    explicit CWaveProcess(int sample_rate = 44100);
    ~CWaveProcess();
    CWaveProcess(const CWaveProcess&) = delete;
    CWaveProcess& operator=(const CWaveProcess&) = delete;

    // Starts accepting PCM. 0.
    int start_process();

    // Processes `length` bytes of 16-bit interleaved stereo PCM. A trailing part
    // of a sample frame is kept for the next call. Processed PCM that nobody
    // takes is kept for at most 10 seconds (the oldest goes first). Returns the
    // bytes accepted, or -1 before start_process, after stop_process and for a
    // null buffer with a positive length.
    long put_frame(unsigned char* pcm, long length);

    // Copies processed PCM into `out`: whole sample frames, at most `capacity`
    // bytes, in the order it was put. Returns the bytes copied; 0 when nothing
    // is ready or the capacity holds no sample frame, -1 for a null buffer or
    // when not started.
    long get_frame(unsigned char* out, long capacity);

    // Forgets pending PCM and the adapted levels (the next recording starts
    // afresh); stays started. 0.
    int reset_process();

    // Stops accepting PCM and forgets pending PCM. 0.
    int stop_process();

private:
    struct State;
    State* state_;
};
