"""The HTTP side of the local servers: the song database script, the song files
and the store site. Names in paths are checked against a pattern before any
file is opened, so nothing outside the data and site folders is served."""

import json
import mimetypes
import os
import re
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import song_db

SITE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "site")
STORE_HOME = "/advertising/liveBroad/"
SAFE_NAME = re.compile(r"^[A-Za-z0-9_-]+\.[A-Za-z0-9]+$")

# The store's demonstration login: any user name with this password.
DEMO_PASSWORD = "123456"


class RequestLog:
    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()

    def note(self, server, method, target, status, extra=""):
        if not self.path:
            return
        line = "%s %s %s %s %d %s\n" % (time.strftime("%H:%M:%S"), server, method, target, status, extra)
        with self.lock, open(self.path, "a", encoding="utf-8") as f:
            f.write(line.rstrip() + "\n")


def start(handler, data, log):
    server = ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    server.data, server.log = data, log
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class _Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    name = "server"

    def log_message(self, *_):
        pass  # the request log notes what matters

    @property
    def data(self):
        return self.server.data

    def reply(self, status, body=b"", content_type="text/plain; charset=utf-8", headers=(), note=""):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Connection", "close")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)
        self.server.log.note(self.name, self.command, self.path, status, note)

    def reply_file(self, path, note=""):
        try:
            with open(path, "rb") as f:
                body = f.read()
        except OSError:
            return self.not_found()
        kind = mimetypes.guess_type(path)[0] or "application/octet-stream"
        if kind.startswith("text/") or kind in ("application/javascript", "application/json"):
            kind += "; charset=utf-8"
        self.reply(200, body, kind, note=note)

    def not_found(self):
        self.reply(404, b"<html><body>404 Not Found</body></html>", "text/html")

    def read_body(self):
        n = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(min(n, 1 << 20)) if n > 0 else b""


class SongDbHandler(_Handler):
    name = "song-db"

    def do_POST(self):
        if urllib.parse.urlsplit(self.path).path != "/ceshi.php":
            return self.not_found()
        status, body, note = song_db.answer(os.path.join(self.data, "songs.sqlite"), self.read_body())
        self.reply(status, body, note=note)

    def do_GET(self):
        self.reply(405, b"POST the SQL", headers=[("Allow", "POST")])


class SongFileHandler(_Handler):
    name = "songs"
    FOLDERS = {"/audio/c/": ("audio", "C"), "/audio/ksc/": ("audio", "Ksc"), "/c/": ("c",)}

    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        folder, name = path.rsplit("/", 1)
        where = self.FOLDERS.get(folder.lower() + "/")
        if where is None or not SAFE_NAME.match(name):
            return self.not_found()
        if where == ("c",) and name.lower().endswith(".xm"):
            where = ("audio", "C")  # the player's base serves the stored songs too
        self.reply_file(os.path.join(self.data, *where, name))

    do_HEAD = do_GET


class StoreHandler(_Handler):
    name = "store"
    PAGES = {STORE_HOME + "index.html": "index.html", STORE_HOME + "store.js": "store.js",
             STORE_HOME + "store.css": "store.css", "/login.html": "login.html", "/welcome.html": "welcome.html"}

    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        if path in ("/", STORE_HOME):
            return self.reply(302, headers=[("Location", STORE_HOME + "index.html")])
        if path in self.PAGES:
            return self.reply_file(os.path.join(SITE, self.PAGES[path]))
        if path == STORE_HOME + "materials.json":
            return self.reply_file(os.path.join(self.data, "store", "materials.json"))
        folder, name = path.rsplit("/", 1)
        if not SAFE_NAME.match(name):
            return self.not_found()
        if folder == STORE_HOME + "thumbs":
            return self.reply_file(os.path.join(self.data, "store", "thumbs", name))
        if folder == "/users":
            return self.reply_file(os.path.join(self.data, "store", "users", name))
        if folder == "/materials":
            # Packages go only to the studio's downloads, which bring credentials.
            if not self.headers.get("Authorization", "").startswith("Basic "):
                return self.reply(401, b"credentials needed", headers=[("WWW-Authenticate", 'Basic realm="store"')])
            return self.reply_file(os.path.join(self.data, "store", "materials", name), note="with credentials")
        self.not_found()

    do_HEAD = do_GET

    def do_POST(self):
        if urllib.parse.urlsplit(self.path).path != "/api/login":
            return self.not_found()
        form = urllib.parse.parse_qs(self.read_body().decode("utf-8", "replace"))
        user = form.get("user", [""])[0].strip()
        password = form.get("password", [""])[0]
        if not user or password != DEMO_PASSWORD:
            answer = {"ok": False, "message": "用户名或密码错误"}
        else:
            picture = "http://127.0.0.1:%d/users/avatar.jpg" % self.server.server_address[1]
            answer = {"ok": True, "user": user, "picture": picture}
        body = json.dumps(answer, ensure_ascii=False).encode("utf-8")
        self.reply(200, body, "application/json; charset=utf-8", note="login ok" if answer["ok"] else "login refused")
