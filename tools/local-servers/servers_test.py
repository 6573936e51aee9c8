"""Tests of the local servers on the host: the song database answers reading
SELECTs only and leaves the catalogue as it was whatever it is sent; the song
and store servers serve nothing outside their folders; the catalogue's lyric
scripts hold what the studio's lyric reader needs; the settings file keeps
what it does not set. The songs' sound is made and played by the program test
(studio/app/tests/music_servers_test.cpp)."""

import json
import os
import shutil
import socket
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

# Nothing is written beside the sources (no __pycache__ in the checkout).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import settings_file  # noqa: E402
import site_handlers  # noqa: E402
import song_db  # noqa: E402
import songbook  # noqa: E402
import store_goods  # noqa: E402
import windows_tools  # noqa: E402

SONGS = songbook.catalogue()


def request(server, path, body=None, headers=None):
    url = "http://127.0.0.1:%d%s" % (server.server_address[1], path)
    try:
        with urllib.request.urlopen(urllib.request.Request(url, data=body, headers=headers or {}), timeout=10) as r:
            return r.status, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.read()


def raw_status(server, raw):
    """The status of the reply to bytes sent as they stand; None when the
    connection ends without one (or nothing comes within 10 s)."""
    with socket.create_connection(server.server_address, timeout=10) as s:
        s.sendall(raw)
        reply = b""
        try:
            while b"\r\n" not in reply:
                piece = s.recv(4096)
                if not piece:
                    break
                reply += piece
        except OSError:
            pass
    parts = reply.split(b" ", 2)
    return int(parts[1]) if len(parts) > 1 and parts[1].isdigit() else None


def rows_of(reply):
    rows = []
    for row in reply.decode("utf-8").split("||")[:-1]:
        rows.append(dict(field.split("::", 1) for field in row.split("##")[:-1]))
    return rows


class Servers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data = tempfile.mkdtemp()
        song_db.write_catalogue(os.path.join(cls.data, "songs.sqlite"), SONGS)
        for folder in (("audio", "C"), ("audio", "Ksc"), ("store", "materials")):
            os.makedirs(os.path.join(cls.data, *folder))
        with open(os.path.join(cls.data, "audio", "Ksc", "80101.hrt"), "wb") as f:
            f.write(songbook.hrt_bytes(SONGS[0]))
        with open(os.path.join(cls.data, "store", "materials", "starry.zip"), "wb") as f:
            f.write(b"PK package")
        log = site_handlers.RequestLog(None)
        cls.db, cls.files, cls.store = (site_handlers.start(h, cls.data, log) for h in (
            site_handlers.SongDbHandler, site_handlers.SongFileHandler, site_handlers.StoreHandler))

    @classmethod
    def tearDownClass(cls):
        for server in (cls.db, cls.files, cls.store):
            server.shutdown()
            server.server_close()
        shutil.rmtree(cls.data)

    def post_sql(self, sql, key="sql_select"):
        return request(self.db, "/ceshi.php", json.dumps({key: sql}).encode("utf-8"),
                       {"Content-Type": "application/x-www-form-urlencoded"})

    def test_reading_selects_are_answered_in_the_reply_grammar(self):
        status, reply = self.post_sql("select * from TotalSong order by Code desc limit 100")
        self.assertEqual(200, status)
        rows = rows_of(reply)
        self.assertEqual(sorted((s.code for s in SONGS), reverse=True), [r["Code"] for r in rows])
        self.assertEqual({"Code", "Name", "Singer", "PinYin", "Num", "Mp3Format", "Seconds"}, set(rows[0]))
        # The studio's search: the text between % wildcards, a quote doubled.
        status, reply = self.post_sql("select * from TotalSong where PinYin like '%xi''an%' order by Num asc limit 100")
        self.assertEqual(["西安夜雨"], [r["Name"] for r in rows_of(reply)])
        status, reply = self.post_sql("select * from TotalSong where PinYin like '%qqqq%' order by Num asc limit 100")
        self.assertEqual((200, b""), (status, reply))

    def test_anything_but_a_reading_select_is_refused_and_changes_nothing(self):
        cases = [
            ("delete from TotalSong", "sql_select"),
            ("drop table TotalSong", "sql_select"),
            ("select 1; drop table TotalSong", "sql_select"),
            ("insert into TotalSong (Code) values ('x')", "sql_select"),
            ("update TotalSong set Name = 'x'", "sql_select"),
            ("attach database 'other.sqlite' as other", "sql_select"),
            ("pragma writable_schema = 1", "sql_select"),
            ("with recursive n(x) as (select 1 union all select x + 1 from n) select count(*) from n", "sql_select"),
            ("select randomblob(500000000)", "sql_select"),
            ("select * from TotalSong a, TotalSong b, TotalSong c", "sql_select"),  # more rows than a reply holds
            ("vacuum into 'copy.sqlite'", "sql_select"),
            ("update TotalSong set Name = 'x'", "sql_update"),
            ("insert into TotalSong (Code) values ('x')", "sql_insert"),
        ]
        for sql, key in cases:
            with self.subTest(sql=sql, key=key):
                status, reply = self.post_sql(sql, key)
                self.assertEqual(403, status)
                if key == "sql_select":
                    self.assertTrue(reply.startswith(b"refused: "), reply)
                    self.assertNotIn(b"||", reply)  # the studio would read a row in it
                else:
                    self.assertEqual(b"0", reply)
        self.assertFalse(os.path.exists("copy.sqlite"))
        for body in (b"not json", b'{"sql_select": 5}', b'{"a": "select 1", "b": "select 2"}'):
            with self.subTest(body=body):
                self.assertIn(request(self.db, "/ceshi.php", body)[0], (400, 403))
        status, reply = self.post_sql("select count(*) as n, min(Name) as m from TotalSong")
        self.assertEqual([{"n": str(len(SONGS)), "m": min(s.name for s in SONGS)}], rows_of(reply))

    def test_the_reply_and_the_work_of_one_request_are_bounded(self):
        long_text = "(select replace(hex(zeroblob(49999)), '0', 'a') as s)"
        like = "s like '%%' || substr(s, 1, 8000) || 'b'"
        cases = [
            # Many large columns over a recursive query: megabytes of reply.
            ("with recursive n(x) as (select 1 union all select x + 1 from n limit 1000) select " +
             ", ".join("zeroblob(5000) as c%d" % i for i in range(4)) + " from n", b"the reply"),
            # LIKE over long strings: each comparison one step of seconds.
            ("select " + ", ".join("%s as l%d" % (like, i) for i in range(4)) + " from " + long_text, b"pattern"),
            ("select " + ", ".join("%d as c%d" % (i, i) for i in range(song_db.MAX_COLUMNS + 1)), b"columns"),
            # Grouping large rows: hundreds of megabytes of memory or temporary files.
            ("with recursive n(x) as (select 1 union all select x + 1 from n limit 3000) "
             "select count(distinct x || zeroblob(99000)) as c from n", b"memory"),
        ]
        for sql, reason in cases:
            with self.subTest(reason=reason):
                start = time.monotonic()
                status, reply = self.post_sql(sql)
                self.assertEqual(403, status)
                self.assertTrue(reply.startswith(b"refused: "), reply[:100])
                self.assertIn(reason, reply)
                self.assertLess(time.monotonic() - start, song_db.MAX_SECONDS + 1.5)
        # A search with its pattern still runs.
        status, reply = self.post_sql("select Name from TotalSong where PinYin like '%%%s%%'" % ("x" * 60))
        self.assertEqual((200, b""), (status, reply))

    def test_malformed_requests_get_their_status(self):
        cases = [
            (self.db, b"POST /ceshi.php HTTP/1.1\r\nContent-Length: many\r\n\r\n", 400),
            (self.db, b"POST /ceshi.php HTTP/1.1\r\nContent-Length: -5\r\n\r\n", 400),
            (self.db, b"POST /ceshi.php HTTP/1.1\r\nContent-Length: 5000000\r\n\r\n", 413),
            (self.store, b"POST /api/login HTTP/1.1\r\nContent-Length: 1e3\r\n\r\n", 400),
            (self.files, b"GET ceshi HTTP/1.1\r\n\r\n", 404),
            (self.files, b"GET * HTTP/1.1\r\n\r\n", 404),
            (self.store, b"GET users HTTP/1.1\r\n\r\n", 404),
            (self.store, b"GET http://[x/ HTTP/1.1\r\n\r\n", 400),
        ]
        for server, raw, expected in cases:
            with self.subTest(raw=raw):
                self.assertEqual(expected, raw_status(server, raw))

    def test_a_client_that_stops_sending_is_answered_and_let_go(self):
        class Quick(site_handlers.SongDbHandler):
            timeout = 1
        server = site_handlers.start(Quick, self.data, site_handlers.RequestLog(None))
        try:
            # 100 bytes announced, 10 sent.
            start = time.monotonic()
            status = raw_status(server, b"POST /ceshi.php HTTP/1.1\r\nContent-Length: 100\r\n\r\n{\"sql_sel")
            self.assertEqual(408, status)
            self.assertLess(time.monotonic() - start, 5)
        finally:
            server.shutdown()
            server.server_close()

    def test_connections_past_the_limit_are_turned_away(self):
        server = site_handlers.start(site_handlers.SongFileHandler, self.data, site_handlers.RequestLog(None),
                                     max_connections=2)
        idle = []
        try:
            for _ in range(2):
                idle.append(socket.create_connection(server.server_address, timeout=10))
            time.sleep(0.2)
            self.assertEqual(503, raw_status(server, b"GET /audio/Ksc/80101.hrt HTTP/1.1\r\n\r\n"))
            for s in idle:
                s.close()
            idle = []
            deadline = time.monotonic() + 5
            while raw_status(server, b"GET /audio/Ksc/80101.hrt HTTP/1.1\r\n\r\n") != 200:
                self.assertLess(time.monotonic(), deadline, "the slots were not given back")
                time.sleep(0.1)
        finally:
            for s in idle:
                s.close()
            server.shutdown()
            server.server_close()

    def test_files_only_from_their_folders(self):
        self.assertEqual((200, songbook.hrt_bytes(SONGS[0])), request(self.files, "/audio/Ksc/80101.hrt"))
        for path in ("/audio/C/../../songs.sqlite", "/audio/C/..%2f..%2fsongs.sqlite", "/audio/Ksc/80101.hrt/",
                     "/songs.sqlite", "/audio/C/80101.xm", "/c/..", "/audio/C/%2e%2e"):
            with self.subTest(path=path):
                self.assertEqual(404, request(self.files, path)[0])
        for path in ("/advertising/liveBroad/../../songs.sqlite", "/users/..%2fsongs.sqlite", "/materials/"):
            with self.subTest(path=path):
                self.assertEqual(404, request(self.store, path)[0])

    def test_packages_need_credentials_and_logins_the_demonstration_password(self):
        self.assertEqual(401, request(self.store, "/materials/starry.zip")[0])
        self.assertEqual((200, b"PK package"),
                         request(self.store, "/materials/starry.zip", headers={"Authorization": "Basic eDp5"}))
        for password, ok in (("123456", True), ("12345", False), ("", False)):
            with self.subTest(password=password):
                status, reply = request(self.store, "/api/login", ("user=tester&password=" + password).encode())
                answer = json.loads(reply)
                self.assertEqual(ok, answer["ok"])
                if ok:
                    self.assertTrue(answer["picture"].endswith("/users/avatar.jpg"))


class Catalogue(unittest.TestCase):
    def test_every_lyric_script_reads_as_the_studio_reads_it(self):
        for song in SONGS:
            with self.subTest(code=song.code):
                data = songbook.hrt_bytes(song)
                key = data[7]
                length = int(bytes(b ^ key for b in data[:7]))
                script = bytes(b ^ key for b in data[8:8 + length]).decode("gbk")
                self.assertEqual(len(data), 8 + length)
                previous_end = 0
                lines = [l for l in script.split("\r\n") if l[:11].lower() == "karaoke.add"]
                self.assertEqual(len(song.lines), len(lines))
                for line in lines:
                    fields = line[13:].replace("');", "").replace("', '", "|").split("|")
                    self.assertNotIn("-", line)
                    start, end, text, durations = fields
                    ms = [int(d) for d in durations.split(",")]
                    clock = lambda t: (int(t[0:2]) * 60 + int(t[3:5])) * 1000 + int(t[6:9])  # noqa: E731
                    self.assertEqual(clock(end) - clock(start), sum(ms))
                    self.assertGreaterEqual(clock(start), previous_end)
                    # A word per full-width character, or per run of narrow ones.
                    words = len(text.split(" ")) if text.isascii() else len(text)
                    self.assertEqual(words, len(ms))
                    previous_end = clock(end)
                self.assertLessEqual(previous_end, song.length_ms)

    def test_the_hard_cases_are_there(self):
        cases = {s.hard_case: s for s in SONGS if s.hard_case}
        self.assertEqual({"leading-spaces", "apostrophe", "english-words", "long-pause", "one-line", "long-song"},
                         set(cases))
        self.assertNotEqual(cases["leading-spaces"].name, cases["leading-spaces"].name.strip())
        self.assertIn("'", cases["apostrophe"].pinyin)
        pause = cases["long-pause"].lines
        self.assertGreater(pause[1].start_ms - pause[0].end_ms, 7000)
        self.assertEqual(1, len(cases["one-line"].lines))
        self.assertGreater(len(cases["long-song"].lines), 16)
        self.assertEqual(len(SONGS), len({s.code for s in SONGS}))
        self.assertEqual(len(SONGS), len({s.name.strip() for s in SONGS}))

    def test_overlays_are_named_as_the_studio_looks_for_them(self):
        for m in store_goods.MATERIALS:
            if m.overlay:
                stem, ext = os.path.splitext(m.background)
                self.assertEqual(stem + "_f" + ext, m.overlay)


class SettingsFile(unittest.TestCase):
    def test_keys_are_set_and_everything_else_kept_in_the_files_encoding(self):
        before = "[SetInfo]\r\nName=晚霞\r\nBlue=0\r\n[network]\r\nsongdburl=old\r\nStallSeconds=5\r\n"
        after = ("[SetInfo]\r\nName=晚霞\r\nBlue=0\r\n[network]\r\nSongDbUrl=http://a/ceshi.php\r\n"
                 "StallSeconds=5\r\nDownloadHost=127.0.0.1\r\n[Browser]\r\nStoreUrl=http://b/\r\n")
        keys = {"Network": {"SongDbUrl": "http://a/ceshi.php", "DownloadHost": "127.0.0.1"},
                "Browser": {"StoreUrl": "http://b/"}}
        for encoding in ("utf-16", "utf-8-sig", "gbk"):
            with self.subTest(encoding=encoding), tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "SetInfo.ini")
                with open(path, "wb") as f:
                    f.write(before.encode(encoding))
                settings_file.set_keys(path, keys)
                with open(path, "rb") as f:
                    self.assertEqual(after.encode(encoding), f.read())
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "SetInfo.ini")
            settings_file.set_keys(path, {"Browser": {"StoreUrl": "http://b/"}})
            with open(path, "rb") as f:
                self.assertEqual("[Browser]\r\nStoreUrl=http://b/\r\n".encode("utf-16"), f.read())


class WindowsToolsTest(unittest.TestCase):
    def test_tools_run_whatever_folder_the_run_started_in(self):
        # `tools/studio run` is started from the checkout, where the Windows
        # runner refuses to start a program: the songs' tools must not start there.
        checkout = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
        started = os.getcwd()
        with tempfile.TemporaryDirectory() as folder:
            log = os.path.join(folder, "prepare.log")
            os.chdir(checkout)
            try:
                windows_tools.run("cmd", ["/c", "echo", "ran"], log)
            except RuntimeError as e:
                with open(log, encoding="utf-8", errors="replace") as f:
                    self.fail("%s\n%s" % (e, f.read()))
            finally:
                os.chdir(started)
            with open(log, encoding="utf-8", errors="replace") as f:
                self.assertIn("ran", f.read())


if __name__ == "__main__":
    unittest.main()
