"""The sound of a catalogue song: a plucked melody that follows the words note
by note over a bass, and the singer's voice (espeak-ng saying each word at its
time, cut to its length). Written as one 22,050 Hz WAV file of three channels
(voice, melody, bass); the encoder mixes them into the karaoke song's two
tracks, the original and the accompaniment.
"""

import math
import os
import subprocess
import tempfile
import wave
from array import array

RATE = 22050  # espeak-ng's own rate
SCALE = (0, 2, 4, 7, 9)  # major pentatonic, in semitones


def _note_hz(root_hz, degree):
    octave, step = divmod(degree, len(SCALE))
    return root_hz * 2 ** (octave + SCALE[step] / 12)


_beats = {}  # songs share keys and tempos: their beats are computed once


def _beat(samples, hz, level, decay):
    """One beat of a plucked note (silence for 0 Hz)."""
    key = (samples, round(hz, 2), level, decay)
    if key not in _beats:
        out = array("h", bytes(2 * samples))
        w = 2 * math.pi * hz / RATE
        for i in range(samples if hz else 0):
            value = math.sin(w * i) + 0.3 * math.sin(2 * w * i)
            out[i] = int(32767 * level * math.exp(-i * decay / RATE) * min(1.0, i / 60.0) * value)
        _beats[key] = out
    return _beats[key]


def accompaniment(song):
    """The melody and the bass, each a track of its own."""
    beat = song.beat_ms * RATE // 1000
    melody_at = {}  # beat index -> scale degree of the word sung there
    degrees = iter(song.melody)
    for line in song.lines:
        for word in line.words:
            degree = next(degrees)
            first = word.start_ms // song.beat_ms
            for b in range(first, first + word.duration_ms // song.beat_ms):
                melody_at[b] = degree
    melody, bass = array("h"), array("h")
    for b in range(song.length_ms // song.beat_ms):
        degree = melody_at.get(b)
        melody.extend(_beat(beat, _note_hz(song.root_hz, degree) if degree is not None else 0, 0.16, 6.0))
        # The bass walks root, fifth, sixth, fourth, a bar of four beats each.
        bass.extend(_beat(beat, song.root_hz / 2 * 2 ** ((0, 7, 9, 5)[b // 4 % 4] / 12), 0.14, 3.0))
    return melody, bass


class VoiceBank:
    """Spoken words from espeak-ng, trimmed of silence, kept per voice and word."""

    def __init__(self, espeak="espeak-ng"):
        self.espeak = espeak
        self.cache = {}

    def say(self, voice, text):
        key = (voice, text)
        if key not in self.cache:
            with tempfile.TemporaryDirectory() as tmp:
                path = os.path.join(tmp, "word.wav")
                subprocess.run([self.espeak, "-v", voice.name, "-p", str(voice.pitch), "-s", str(voice.speed),
                                "-w", path, text], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                with wave.open(path) as w:
                    if w.getframerate() != RATE or w.getsampwidth() != 2 or w.getnchannels() != 1:
                        raise RuntimeError("espeak-ng gave %d Hz, %d bytes, %d channels"
                                           % (w.getframerate(), w.getsampwidth(), w.getnchannels()))
                    samples = array("h", w.readframes(w.getnframes()))
            self.cache[key] = _trimmed(samples)
        return self.cache[key]


def _trimmed(samples, threshold=400):
    loud = [i for i in range(0, len(samples), 32) if abs(samples[i]) > threshold]
    if not loud:
        return array("h")
    return samples[max(0, loud[0] - 64):loud[-1] + 64]


def _fitted(clip, max_samples):
    """The clip cut to max_samples with a short fade at its end."""
    clip = clip[:max_samples]
    fade = min(len(clip), RATE // 100)
    for k in range(fade):
        i = len(clip) - fade + k
        clip[i] = int(clip[i] * (fade - k) / fade)
    return clip


def voice_track(song, bank):
    track = array("h", bytes(2 * (song.length_ms * RATE // 1000)))
    for line in song.lines:
        for word in line.words:
            start = word.start_ms * RATE // 1000
            room = word.duration_ms * RATE // 1000 - RATE // 50
            clip = _fitted(array("h", bank.say(song.voice, word.sound)), room)
            track[start:start + len(clip)] = clip
    return track


def write_song_wav(song, bank, path):
    tracks = (voice_track(song, bank),) + accompaniment(song)
    n = min(len(t) for t in tracks)
    frames = array("h", bytes(2 * len(tracks) * n))
    for channel, track in enumerate(tracks):
        frames[channel::len(tracks)] = track[:n]
    with wave.open(path, "wb") as w:
        w.setnchannels(len(tracks))
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames.tobytes())


# The encoder's mix: the original (left) carries the voice over the music, the
# accompaniment (right) the music alone, as the player's track choice expects.
TRACK_MIX = "pan=stereo|c0=0.9*c0+0.7*c1+0.7*c2|c1=0.8*c1+0.8*c2"
