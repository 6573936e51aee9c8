#!/usr/bin/env python3
"""The studio's local servers: what `tools/studio run` (and the tests that ask
for them) give the studio in place of the deployment's servers, as the run
gives it a test camera and microphone. Three HTTP servers on 127.0.0.1, each on
a port of its own:

  song database   POST /ceshi.php: the catalogue's SQL script (reading SELECTs only)
  song server     GET /audio/C/<code>.xm, /audio/Ksc/<code>.hrt, /c/<file>
  store           the store's pages (/advertising/liveBroad/index.html, /login.html,
                  /welcome.html), POST /api/login, the material packages under
                  /materials/ (basic authentication) and the users' picture

  serve.py --data <folder> --programs <folder with ffmpeg.exe and QelXmConvert.exe>
           [--settings <SetInfo.ini>] [--addresses <file>] [--log <file>] [--parent <pid>]

The data folder is made on the first start (see prepare.py). --settings points
the studio's address settings at the servers; --addresses writes the same keys
to a file of their own once every server listens (the sign that they are
ready); --log notes every request; --parent ends the servers when that process
ends (they also end on SIGTERM and SIGINT).
"""

import argparse
import os
import signal
import sys
import threading
import time

# Nothing is written beside the sources (no __pycache__ in the checkout).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import prepare  # noqa: E402
import settings_file  # noqa: E402
import site_handlers  # noqa: E402


def addresses(servers):
    song_db, songs, store = ("http://127.0.0.1:%d" % s.server_address[1] for s in servers)
    return {
        "Network": {"SongDbUrl": song_db + "/ceshi.php", "SongServerUrl": songs, "SongPlayerUrl": songs + "/c/",
                    # The store's downloads carry the credentials to this host only.
                    "DownloadHost": "127.0.0.1"},
        "Browser": {"StoreUrl": store + "/advertising/liveBroad/index.html", "LoginUrl": store + "/login.html",
                    "LoginSuccessUrl": store + "/welcome.html"},
    }


def write_addresses(path, keys):
    tmp = path + ".tmp"
    with open(tmp, "w", newline="\r\n") as f:
        for section, values in keys.items():
            f.write("[%s]\n" % section)
            for key, value in values.items():
                f.write("%s=%s\n" % (key, value))
    os.replace(tmp, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--data", required=True)
    parser.add_argument("--programs", required=True)
    parser.add_argument("--settings")
    parser.add_argument("--addresses")
    parser.add_argument("--log")
    parser.add_argument("--parent", type=int)
    args = parser.parse_args()

    data = prepare.ensure(os.path.abspath(args.data), os.path.abspath(args.programs))
    log = site_handlers.RequestLog(args.log)
    servers = [site_handlers.start(handler, data, log) for handler in
               (site_handlers.SongDbHandler, site_handlers.SongFileHandler, site_handlers.StoreHandler)]
    keys = addresses(servers)
    if args.settings:
        settings_file.set_keys(args.settings, keys)
    if args.addresses:
        write_addresses(args.addresses, keys)

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    while not stop.wait(0.5):
        if args.parent:
            try:
                os.kill(args.parent, 0)
            except ProcessLookupError:
                break
    for server in servers:
        server.shutdown()
        server.server_close()


if __name__ == "__main__":
    main()
