"""The song database of the local servers: the catalogue in a SQLite file and the
script that runs the SQL the studio posts.

The studio posts {"sql_select":"<SQL>"} (also "sql_update" and "sql_insert")
and reads plain text back: every row ended by "||", every field ended by "##",
a field being "column::value". This server runs only reading SELECTs: the file
is opened read-only, an authorizer allows nothing but reading, one statement is
run at a time, a statement that runs too long is stopped, and a reply holds at
most MAX_ROWS rows. Anything else is refused.
"""

import json
import sqlite3
import time

MAX_ROWS = 1000
MAX_SECONDS = 2.0
MAX_TEXT = 100000  # longest string or blob a statement may make

_READING = {sqlite3.SQLITE_SELECT, sqlite3.SQLITE_READ, sqlite3.SQLITE_FUNCTION,
            getattr(sqlite3, "SQLITE_RECURSIVE", 33)}


class Refused(Exception):
    """The request is not a single reading SELECT (or broke a limit)."""


def write_catalogue(path, songs):
    con = sqlite3.connect(path)
    with con:
        con.execute("create table TotalSong (Code text primary key, Name text, Singer text, PinYin text,"
                    " Num integer, Mp3Format integer, Seconds integer)")
        con.executemany("insert into TotalSong values (?, ?, ?, ?, ?, ?, ?)",
                        [(s.code, s.name, s.singer, s.pinyin, s.num, 1, round(s.length_ms / 1000))
                         for s in songs])
    con.close()


def _only_reading(action, *_):
    return sqlite3.SQLITE_OK if action in _READING else sqlite3.SQLITE_DENY


def select(path, sql):
    """The rows of one reading SELECT: a list of [(column, value)]."""
    con = sqlite3.connect("file:%s?mode=ro" % path, uri=True, check_same_thread=False)
    try:
        con.setlimit(sqlite3.SQLITE_LIMIT_LENGTH, MAX_TEXT)
        con.set_authorizer(_only_reading)
        deadline = time.monotonic() + MAX_SECONDS
        con.set_progress_handler(lambda: 1 if time.monotonic() > deadline else 0, 1000)
        try:
            cursor = con.execute(sql)
            if cursor.description is None:
                raise Refused("not a query")
            columns = [d[0] for d in cursor.description]
            rows = cursor.fetchmany(MAX_ROWS + 1)
        except (sqlite3.Error, sqlite3.Warning, ValueError) as e:
            raise Refused(str(e))
        if len(rows) > MAX_ROWS:
            raise Refused("more than %d rows" % MAX_ROWS)
        return [list(zip(columns, row)) for row in rows]
    finally:
        con.close()


def reply_text(rows):
    out = []
    for row in rows:
        out.append("".join("%s::%s##" % (column, "" if value is None else value) for column, value in row) + "||")
    return "".join(out)


def answer(path, body):
    """(HTTP status, reply bytes, note for the log) for a posted body."""
    try:
        request = json.loads(body.decode("utf-8"))
    except (UnicodeDecodeError, ValueError):
        return 400, b"", "not JSON"
    if not isinstance(request, dict) or len(request) != 1:
        return 400, b"", "not a one-member object"
    (key, sql), = request.items()
    if key != "sql_select" or not isinstance(sql, str):
        # Changes are never made here; the client reads "0" as failure.
        return 403, b"0", "refused %s" % key
    try:
        rows = select(path, sql)
    except Refused as e:
        return 403, b"", "refused: %s: %s" % (e, sql)
    return 200, reply_text(rows).encode("utf-8"), "%d rows: %s" % (len(rows), sql)
