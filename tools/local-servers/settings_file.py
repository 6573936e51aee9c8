"""Sets keys of an INI file the way the studio keeps its settings (CRLF lines):
every other line stays as it was, and so does the file's encoding (UTF-16 with
a byte-order mark as the studio makes them, UTF-8 with a mark, or bytes of the
program's code page); a new file is UTF-16."""

import os


def _encoding(raw):
    if not raw or raw[:2] in (b"\xff\xfe", b"\xfe\xff"):
        return "utf-16"
    if raw[:3] == b"\xef\xbb\xbf":
        return "utf-8-sig"
    return "latin-1"  # the code page's bytes pass through unchanged


def set_keys(path, sections):
    """sections: {section: {key: value}} (ASCII values); missing sections are appended."""
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except FileNotFoundError:
        raw = b""
    encoding = _encoding(raw)
    lines = raw.decode(encoding).splitlines()
    for section, keys in sections.items():
        head = next((i for i, l in enumerate(lines) if l.strip().lower() == "[%s]" % section.lower()), None)
        if head is None:
            lines.append("[%s]" % section)
            head = len(lines) - 1
        end = next((i for i in range(head + 1, len(lines)) if lines[i].lstrip().startswith("[")), len(lines))
        for key, value in keys.items():
            at = next((i for i in range(head + 1, end)
                       if "=" in lines[i] and lines[i].split("=", 1)[0].strip().lower() == key.lower()), None)
            if at is None:
                lines.insert(end, "%s=%s" % (key, value))
                end += 1
            else:
                lines[at] = "%s=%s" % (key, value)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode(encoding))
    os.replace(tmp, path)
