"""The song database of the local servers: the catalogue in a SQLite file and the
script that runs the SQL the studio posts.

The studio posts {"sql_select":"<SQL>"} (also "sql_update" and "sql_insert")
and reads plain text back: every row ended by "||", every field ended by "##",
a field being "column::value". This server runs only reading SELECTs: the file
is opened read-only, an authorizer allows nothing but reading, one statement is
run at a time. What one statement may cost is bounded: its time, the length of
a string it makes, of a LIKE or GLOB pattern (one comparison costs the pattern
times the string, in a single step), its columns, SQLite's memory (temporary
tables and sorts included) and the rows and bytes of its reply. Anything else,
and a statement past a bound, is refused with the reason.
"""

import json
import sqlite3
import time

MAX_ROWS = 1000
MAX_REPLY_BYTES = 2 << 20  # a whole catalogue of rows is about 0.3 MB
MAX_SECONDS = 2.0
CHECK_STEPS = 10  # virtual machine steps between two looks at the clock
MAX_TEXT = 100000  # longest string or blob a statement may make
MAX_PATTERN = 256  # longest LIKE or GLOB pattern; the studio's are a search text in wildcards
MAX_COLUMNS = 64
# SQLite's memory in this process, shared by the requests under way; temporary
# tables and sorts are kept in it rather than in files.
MAX_HEAP = 64 << 20

_READING = {sqlite3.SQLITE_SELECT, sqlite3.SQLITE_READ, sqlite3.SQLITE_FUNCTION,
            getattr(sqlite3, "SQLITE_RECURSIVE", 33)}


class Refused(Exception):
    """The request is not a single reading SELECT (or broke a limit): the reason
    for the reply, and what SQLite said for the log."""

    def __init__(self, reason, detail=""):
        super().__init__(reason)
        self.reason, self.detail = reason, detail


# SQLite's messages for the bounds, and the reply's words for them; any other
# error is a statement that is not a single reading SELECT.
_BOUNDS = (("interrupted", "ran longer than %g s" % MAX_SECONDS),
           ("string or blob too big", "makes a string or blob longer than %d bytes" % MAX_TEXT),
           ("pattern too complex", "a LIKE or GLOB pattern longer than %d characters" % MAX_PATTERN),
           ("too many columns", "more than %d columns" % MAX_COLUMNS))
_MEMORY = "needs more than %d MB of memory" % (MAX_HEAP >> 20)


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


def _refusal(error):
    message = str(error)
    for words, reason in _BOUNDS:
        if words in message:
            return Refused(reason, message)
    return Refused("not a single reading SELECT", message)


def row_text(row):
    return "".join("%s::%s##" % (column, "" if value is None else value) for column, value in row) + "||"


def select(path, sql):
    """The rows of one reading SELECT: a list of [(column, value)]."""
    con = sqlite3.connect("file:%s?mode=ro" % path, uri=True, check_same_thread=False)
    try:
        con.setlimit(sqlite3.SQLITE_LIMIT_LENGTH, MAX_TEXT)
        con.setlimit(sqlite3.SQLITE_LIMIT_LIKE_PATTERN_LENGTH, MAX_PATTERN)
        con.setlimit(sqlite3.SQLITE_LIMIT_COLUMN, MAX_COLUMNS)
        con.execute("pragma temp_store = memory")
        con.execute("pragma hard_heap_limit = %d" % MAX_HEAP)
        con.set_authorizer(_only_reading)
        deadline = time.monotonic() + MAX_SECONDS
        con.set_progress_handler(lambda: 1 if time.monotonic() > deadline else 0, CHECK_STEPS)
        rows, size = [], 0
        try:
            cursor = con.execute(sql)
            if cursor.description is None:
                raise Refused("not a query")
            columns = [d[0] for d in cursor.description]
            for values in cursor:
                if len(rows) == MAX_ROWS:
                    raise Refused("more than %d rows" % MAX_ROWS)
                row = list(zip(columns, values))
                size += len(row_text(row).encode("utf-8"))
                if size > MAX_REPLY_BYTES:
                    raise Refused("the reply passes %d MB" % (MAX_REPLY_BYTES >> 20))
                rows.append(row)
        except MemoryError:  # SQLite's "out of memory"
            raise Refused(_MEMORY)
        except (sqlite3.Error, sqlite3.Warning, ValueError) as e:
            raise _refusal(e)
        return rows
    finally:
        con.close()


def reply_text(rows):
    return "".join(row_text(row) for row in rows)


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
        # The reason never holds "||" or "##", which the studio would read as rows.
        return 403, ("refused: %s" % e.reason).encode("utf-8"), "refused: %s: %s: %s" % (e.reason, e.detail, sql)
    return 200, reply_text(rows).encode("utf-8"), "%d rows: %s" % (len(rows), sql)
