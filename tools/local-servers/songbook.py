"""The local song catalogue: karaoke songs made from seeds, each with word-timed
lyric lines, a singer's voice, a tempo and the files the studio reads: the
".ksc" lyric script (GBK text) and its scrambled ".hrt" form.

Every song lies on a beat grid: lines start on beats and every word lasts whole
beats, so the accompaniment can follow the words note by note.

A few songs are the hard cases a user's catalogue holds; each is named for what
it tries:
  leading-spaces    a title stored with spaces around it
  apostrophe        a pinyin with an apostrophe (xi'an), searched with a quote
  english-words     narrow-character words, each ended by its space
  long-pause        a pause of more than 7 s before the second line of a pair
  one-line          the shortest song: a single line
  long-song         a long song of many line pairs
The rest come from seeds.
"""

import random
from dataclasses import dataclass, field

# Two-character phrases with their pinyin syllables; lyric lines and titles are
# made of them.
PHRASES = [
    ("春风", "chun feng"), ("月光", "yue guang"), ("星河", "xing he"), ("远方", "yuan fang"),
    ("晚霞", "wan xia"), ("晨光", "chen guang"), ("小船", "xiao chuan"), ("灯火", "deng huo"),
    ("梦里", "meng li"), ("心中", "xin zhong"), ("歌声", "ge sheng"), ("海边", "hai bian"),
    ("山间", "shan jian"), ("雨夜", "yu ye"), ("云朵", "yun duo"), ("回忆", "hui yi"),
    ("天空", "tian kong"), ("故乡", "gu xiang"), ("花开", "hua kai"), ("轻轻", "qing qing"),
    ("静静", "jing jing"), ("唱歌", "chang ge"), ("等你", "deng ni"), ("想你", "xiang ni"),
    ("走过", "zou guo"), ("看见", "kan jian"), ("听见", "ting jian"), ("一起", "yi qi"),
    ("明天", "ming tian"), ("美好", "mei hao"), ("微笑", "wei xiao"), ("阳光", "yang guang"),
    ("小路", "xiao lu"), ("窗前", "chuang qian"), ("飞鸟", "fei niao"), ("清风", "qing feng"),
    ("流水", "liu shui"), ("时光", "shi guang"), ("温暖", "wen nuan"), ("相遇", "xiang yu"),
]


@dataclass(frozen=True)
class Voice:
    """An espeak-ng voice: name with variant, pitch (0-99) and speed (words a minute)."""
    name: str
    pitch: int
    speed: int


# The singers of the catalogue and how they sound.
SINGERS = {
    "林晓": Voice("cmn+f3", 68, 150),
    "周远": Voice("cmn+m3", 38, 140),
    "苏晴": Voice("cmn+f2", 74, 160),
    "陈默": Voice("cmn+m1", 30, 130),
    "白鹭组合": Voice("cmn+f4", 55, 150),
    "Demo Band": Voice("en-us+m3", 45, 150),
}
CHINESE_SINGERS = [s for s in SINGERS if s != "Demo Band"]


@dataclass
class Word:
    text: str         # the word as the lyric renderer counts it
    sound: str        # what the voice says
    start_ms: int
    duration_ms: int


@dataclass
class Line:
    words: list

    @property
    def start_ms(self):
        return self.words[0].start_ms

    @property
    def end_ms(self):
        last = self.words[-1]
        return last.start_ms + last.duration_ms

    @property
    def text(self):
        return "".join(w.text for w in self.words).rstrip(" ")


@dataclass
class Song:
    code: str
    name: str          # as the catalogue stores it (hard cases keep their spaces)
    singer: str
    pinyin: str        # the searched column: syllable initials, a space, the full pinyin
    num: int           # the order of a search's results
    beat_ms: int
    root_hz: float     # key of the accompaniment
    lines: list
    length_ms: int
    scramble_key: int  # the ".hrt" key byte
    seed: int
    hard_case: str = ""
    melody: list = field(default_factory=list)  # scale degree of every word, in order

    @property
    def voice(self):
        return SINGERS[self.singer]


def pinyin_column(syllables):
    words = syllables.split()
    return "".join(w[0] for w in words) + " " + "".join(words)


# --- timing -------------------------------------------------------------------

class _Timeline:
    """Lays words on the beat grid of one song."""

    def __init__(self, beat_ms, intro_beats):
        self.beat = beat_ms
        self.at = intro_beats  # next free beat

    def line(self, units, beats):
        """units: [(text, sound)], beats: the length of each in beats."""
        words = []
        for (text, sound), n in zip(units, beats):
            words.append(Word(text, sound, self.at * self.beat, n * self.beat))
            self.at += n
        return Line(words)

    def rest(self, beats):
        self.at += beats


def _chinese_units(text):
    return [(c, c) for c in text]


def _english_units(text):
    words = text.split(" ")
    return [(w + (" " if i + 1 < len(words) else ""), w) for i, w in enumerate(words)]


def _beats_for(rng, count):
    # Mostly one beat a word, the last word of a line held longer.
    beats = [rng.choice((1, 1, 1, 2)) for _ in range(count)]
    beats[-1] = 2 if count > 1 else 3
    return beats


def _song(code, seed, name, singer, syllables, texts, *, hard_case="", beat_ms=None, gaps=None,
          english=False, num=None):
    rng = random.Random(seed)
    beat = beat_ms or rng.choice((400, 450, 500, 550, 600))
    timeline = _Timeline(beat, intro_beats=rng.choice((4, 6, 8)))
    lines = []
    for i, text in enumerate(texts):
        units = _english_units(text) if english else _chinese_units(text)
        lines.append(timeline.line(units, _beats_for(rng, len(units))))
        if i + 1 < len(texts):
            timeline.rest(gaps[i] if gaps and i < len(gaps) else rng.choice((1, 2, 2, 3)))
    timeline.rest(4)
    # A pentatonic melody that walks in small steps.
    degree, melody = rng.randrange(5), []
    for line in lines:
        for _ in line.words:
            degree = max(0, min(9, degree + rng.choice((-2, -1, -1, 0, 1, 1, 2))))
            melody.append(degree)
    root = 196.0 * 2 ** (rng.randrange(7) / 12)
    return Song(code=code, name=name, singer=singer, pinyin=pinyin_column(syllables), num=num or seed,
                beat_ms=beat, root_hz=root, lines=lines, length_ms=timeline.at * beat,
                scramble_key=rng.randrange(1, 256), seed=seed, hard_case=hard_case, melody=melody)


def _phrase_lines(rng, count):
    lines = []
    for _ in range(count):
        parts = rng.sample(PHRASES, rng.choice((2, 2, 3)))
        lines.append("".join(p[0] for p in parts))
    return lines


def _hard_cases():
    rng = random.Random(7001)
    songs = [
        _song("80101", 101, "晚霞小船", "林晓", "wan xia xiao chuan",
              ["晚霞照小船", "轻轻唱着歌", "远方的灯火", "等你回家"], beat_ms=450),
        _song("80102", 102, "  远方的风 ", "周远", "yuan fang de feng",
              ["远方的风", "吹过山间", "听见你的歌", "一起走过"], hard_case="leading-spaces"),
        _song("80103", 103, "西安夜雨", "苏晴", "xi'an ye yu",
              ["西安的夜雨", "静静落下", "窗前的灯火", "照着回忆"], hard_case="apostrophe"),
        _song("80104", 104, "Little Light", "Demo Band", "little light",
              ["shine on little light", "over the river", "sing with me tonight", "all the way home"],
              hard_case="english-words", english=True),
        # 20 beats of 500 ms before the second line: a pause of 10 s.
        _song("80105", 105, "山间等你", "陈默", "shan jian deng ni",
              ["山间等你", "清风明月", "花开的时候", "我们相遇"], hard_case="long-pause", beat_ms=500,
              gaps=[20, 2, 2]),
        _song("80106", 106, "一句歌", "白鹭组合", "yi ju ge", ["一句歌"], hard_case="one-line"),
        _song("80107", 107, "时光长河", "林晓", "shi guang chang he", _phrase_lines(rng, 22),
              hard_case="long-song"),
    ]
    return songs


def _seeded(seed, code):
    rng = random.Random(seed)
    first, second = rng.sample(PHRASES, 2)
    singer = rng.choice(CHINESE_SINGERS)
    return _song(code, seed, first[0] + second[0], singer, first[1] + " " + second[1],
                 _phrase_lines(rng, rng.randrange(3, 11)))


def catalogue(seeded_count=21):
    """The hard cases and seeded_count songs from seeds; titles are unique."""
    songs = _hard_cases()
    names = {s.name.strip() for s in songs}
    wanted = len(songs) + seeded_count
    seed, code = 200, 80201
    while len(songs) < wanted:
        song = _seeded(seed, str(code))
        seed += 1
        if song.name in names:
            continue
        names.add(song.name)
        songs.append(song)
        code += 1
    return songs


# --- lyric script files ---------------------------------------------------------

def _clock(ms):
    return "%02d:%02d.%03d" % (ms // 60000, ms // 1000 % 60, ms % 1000)


def ksc_text(song):
    out = ["karaoke := CreateKaraokeObject;", "karaoke.rows := 2;", "karaoke.clear;",
           "karaoke.songname := '%s';" % song.name.strip(), "karaoke.singer := '%s';" % song.singer, ""]
    for line in song.lines:
        out.append("karaoke.add('%s', '%s', '%s', '%s');" % (
            _clock(line.start_ms), _clock(line.end_ms), line.text,
            ",".join(str(w.duration_ms) for w in line.words)))
    return "\r\n".join(out) + "\r\n"


def hrt_bytes(song):
    """The scrambled form: the length as 7 digits, the key byte, the script; all XORed with the key."""
    payload = ksc_text(song).encode("gbk")
    key = song.scramble_key
    head = ("%07d" % len(payload)).encode("ascii")
    return bytes(b ^ key for b in head) + bytes([key]) + bytes(b ^ key for b in payload)
