"""Makes the local servers' data folder once: the song catalogue with its songs
and lyric scripts, and the store's materials. The folder is kept until the
generator changes (a stamp over these sources), and made under a lock, so that
a run and tests may ask for it at the same time.

Layout of the data folder:
  songs.sqlite              the catalogue (table TotalSong)
  audio/C/<code>.xm         songs in the player's stored form
  audio/Ksc/<code>.hrt      scrambled lyric scripts
  c/<code>.mp3              the plain MP3s (the player's song server base)
  store/materials/*.zip     material packages
  store/thumbs/<id>.jpg     their thumbnails
  store/users/avatar.jpg    the users' picture
  store/materials.json      what the store page lists
  prepare.log               the tools' output
"""

import fcntl
import hashlib
import os
import shutil
import sys
import time

import song_audio
import song_db
import songbook
import store_goods
import windows_tools

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = ("prepare.py", "songbook.py", "song_audio.py", "song_db.py", "store_goods.py", "windows_tools.py")


def stamp():
    h = hashlib.sha256()
    for name in SOURCES:
        with open(os.path.join(HERE, name), "rb") as f:
            h.update(f.read())
    return h.hexdigest()[:16]


def _make(folder, programs, say):
    work = os.path.join(folder, "work")
    dirs = {k: os.path.join(folder, *p) for k, p in {
        "xm": ("audio", "C"), "hrt": ("audio", "Ksc"), "mp3": ("c",), "packages": ("store", "materials"),
        "thumbs": ("store", "thumbs"), "users": ("store", "users"), "work": ("work",)}.items()}
    for d in dirs.values():
        os.makedirs(d, exist_ok=True)
    log = os.path.join(folder, "prepare.log")

    songs = songbook.catalogue()
    say("making %d songs with espeak-ng" % len(songs))
    bank = song_audio.VoiceBank()
    jobs, pairs = [], []
    for song in songs:
        wav = os.path.join(work, song.code + ".wav")
        song_audio.write_song_wav(song, bank, wav)
        mp3 = os.path.join(dirs["mp3"], song.code + ".mp3")
        jobs.append(windows_tools.song_job(wav, mp3, song_audio.TRACK_MIX))
        pairs.append((mp3, os.path.join(dirs["xm"], song.code + ".xm")))
        with open(os.path.join(dirs["hrt"], song.code + ".hrt"), "wb") as f:
            f.write(songbook.hrt_bytes(song))
    song_db.write_catalogue(os.path.join(folder, "songs.sqlite"), songs)

    say("drawing the store's materials")
    store_goods.draw_pictures(work)
    store_goods.draw_thumbnails(work, dirs["thumbs"])
    store_goods.draw_avatar(os.path.join(dirs["users"], "avatar.jpg"))
    jobs.append(windows_tools.clip_job(
        "life=s=270x480:mold=10:r=25:ratio=0.1:death_color=#101830:life_color=#40c0ff,"
        "scale=1080:1920:flags=neighbor", 6,
        os.path.join(work, "stage.mpg")))
    jobs.append(windows_tools.clip_job(
        "color=c=black:size=1080x1920:rate=25,drawbox=x=90:y=1500:w=900:h=200:color=0xF0C030:t=fill", 6,
        os.path.join(work, "stage_f.mpg")))

    say("encoding with the studio's ffmpeg.exe and QelXmConvert.exe (under Wine)")
    windows_tools.encode(programs, jobs, log)
    windows_tools.store_songs(programs, pairs, log, os.path.join(work, "store-songs.bat"))
    store_goods.pack(work, dirs["packages"])
    store_goods.write_listing(os.path.join(folder, "store", "materials.json"))
    shutil.rmtree(work)


def ensure(folder, programs, say=lambda text: print(text, file=sys.stderr)):
    """The data folder, made when missing or made by an older generator."""
    want = stamp()
    stamp_file = os.path.join(folder, "stamp")
    os.makedirs(os.path.dirname(os.path.abspath(folder)), exist_ok=True)
    with open(folder + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            with open(stamp_file) as f:
                if f.read().strip() == want:
                    return folder
        except FileNotFoundError:
            pass
        started = time.monotonic()
        say("preparing the local servers' songs and store in %s (once)" % folder)
        fresh = folder + ".new"
        shutil.rmtree(fresh, ignore_errors=True)
        os.makedirs(fresh)
        _make(fresh, programs, say)
        with open(os.path.join(fresh, "stamp"), "w") as f:
            f.write(want + "\n")
        shutil.rmtree(folder, ignore_errors=True)
        os.rename(fresh, folder)
        say("prepared in %.0f s" % (time.monotonic() - started))
    return folder
