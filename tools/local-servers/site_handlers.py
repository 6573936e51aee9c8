"""The HTTP side of the local servers: the song database script, the song files
and the store site. Names in paths are checked against a pattern before any
file is opened, so nothing outside the data and site folders is served. A
malformed request gets its status; a connection that stays silent is let go
after IDLE_SECONDS, and past MAX_CONNECTIONS at once a server turns new ones
away, so that no client holds the server's threads."""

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

MAX_BODY = 1 << 20
IDLE_SECONDS = 10
MAX_CONNECTIONS = 32
_BUSY = b"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"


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


class _Server(ThreadingHTTPServer):
    """A thread per connection, at most max_connections at once."""

    daemon_threads = True

    def __init__(self, handler, data, log, max_connections):
        super().__init__(("127.0.0.1", 0), handler)
        self.data, self.log = data, log
        self.slots = threading.BoundedSemaphore(max_connections)

    def process_request(self, request, client_address):
        if self.slots.acquire(blocking=False):
            try:
                return super().process_request(request, client_address)
            except BaseException:
                self.slots.release()
                raise
        # Answered on the listening thread without waiting for the client: what
        # it sent is read as far as it has come, so that the close is no reset.
        try:
            request.setblocking(False)
            request.sendall(_BUSY)
            while request.recv(65536):
                pass
        except OSError:
            pass
        self.shutdown_request(request)
        self.log.note(self.RequestHandlerClass.name, "-", "-", 503, "too many connections")

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self.slots.release()


def start(handler, data, log, max_connections=MAX_CONNECTIONS):
    server = _Server(handler, data, log, max_connections)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class _Malformed(Exception):
    def __init__(self, status, message):
        super().__init__(message)
        self.status = status


def _answers_malformed(method):
    """A request handler that answers a malformed request with its status."""

    def run(self):
        try:
            method(self)
        except _Malformed as e:
            self.close_connection = True
            self.reply(e.status, str(e).encode("utf-8"))
    return run


class _Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    name = "server"
    timeout = IDLE_SECONDS  # every read and write of the connection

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

    def target(self):
        """The path of the request's target, or None when it names no path."""
        try:
            path = urllib.parse.urlsplit(self.path).path
        except ValueError:
            raise _Malformed(400, "not a request target")
        return path if path.startswith("/") else None

    def read_body(self):
        length = (self.headers.get("Content-Length") or "0").strip()
        if not length.isdigit() or not length.isascii():
            raise _Malformed(400, "Content-Length is no number")
        n = int(length)
        if n > MAX_BODY:
            raise _Malformed(413, "more than %d bytes" % MAX_BODY)
        try:
            body = self.rfile.read(n)
        except TimeoutError:
            raise _Malformed(408, "the body did not come")
        if len(body) < n:
            raise _Malformed(400, "the body ended early")
        return body


class SongDbHandler(_Handler):
    name = "song-db"

    @_answers_malformed
    def do_POST(self):
        if self.target() != "/ceshi.php":
            return self.not_found()
        status, body, note = song_db.answer(os.path.join(self.data, "songs.sqlite"), self.read_body())
        self.reply(status, body, note=note)

    def do_GET(self):
        self.reply(405, b"POST the SQL", headers=[("Allow", "POST")])


class SongFileHandler(_Handler):
    name = "songs"
    FOLDERS = {"/audio/c/": ("audio", "C"), "/audio/ksc/": ("audio", "Ksc"), "/c/": ("c",)}

    @_answers_malformed
    def do_GET(self):
        path = self.target()
        if path is None:
            return self.not_found()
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

    @_answers_malformed
    def do_GET(self):
        path = self.target()
        if path is None:
            return self.not_found()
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

    @_answers_malformed
    def do_POST(self):
        if self.target() != "/api/login":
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
