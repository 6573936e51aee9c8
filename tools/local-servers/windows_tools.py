"""The studio's own Windows tools, run under Wine through tools/wine-run: its
ffmpeg.exe encodes the songs to MP3 and makes the store's clips, QelXmConvert.exe
stores the MP3s in the music player's ".xm" form.
"""

import os
import subprocess

WINE_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "wine-run")

# Set for a test program's run; the tools run here must not start another
# browser or another set of servers, nor write the program's test report.
_NOT_INHERITED = ("STUDIO_WITH_BROWSER", "STUDIO_WITH_SERVERS", "GTEST_OUTPUT", "STUDIO_AUDIO_FILE")


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run(program, args, log):
    """program: a Windows program's host path, or a program of Wine's own ("cmd")."""
    env = {k: v for k, v in os.environ.items() if k not in _NOT_INHERITED}
    # The tools start in the folder being prepared (beside their log), never
    # in the folder the run was started from: that is often the checkout, where
    # the runner starts no program.
    folder = os.path.dirname(os.path.abspath(log))
    with open(log, "ab") as out:
        out.write(("\n$ %s %s\n" % (os.path.basename(program), " ".join(args))).encode())
        out.flush()
        done = subprocess.run([WINE_RUN, program, *args], stdin=subprocess.DEVNULL, stdout=out,
                              stderr=subprocess.STDOUT, env=env, cwd=folder)
    if done.returncode != 0:
        raise RuntimeError("%s failed (%d): see %s" % (os.path.basename(program), done.returncode, log))


def encode(programs, jobs, log):
    """One ffmpeg.exe run for every job: (input args, output args, output path)."""
    args = ["-loglevel", "error", "-y"]
    for inputs, _, _ in jobs:
        args += inputs
    for i, (_, outputs, path) in enumerate(jobs):
        args += ["-map", "%d" % i, *outputs, windows_path(path)]
    run(os.path.join(programs, "ffmpeg.exe"), args, log)


def song_job(wav, mp3, mix):
    return (["-i", windows_path(wav)], ["-af", mix + ",aresample=44100", "-c:a", "libmp3lame", "-b:a", "128k"], mp3)


def clip_job(source, seconds, path):
    return (["-f", "lavfi", "-t", str(seconds), "-i", source], ["-c:v", "mpeg2video", "-q:v", "8"], path)


def store_songs(programs, pairs, log, batch):
    """QelXmConvert store <mp3> <xm> for each pair, from one batch file (one start of Wine)."""
    convert = windows_path(os.path.join(programs, "QelXmConvert.exe"))
    lines = ["@echo off"]
    for mp3, xm in pairs:
        lines += ['"%s" store "%s" "%s"' % (convert, windows_path(mp3), windows_path(xm)), "if errorlevel 1 exit /b 1"]
    with open(batch, "w", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
    run("cmd", ["/c", windows_path(batch)], log)
