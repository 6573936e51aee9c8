"""Sets keys of an INI file the way the studio keeps its settings (CRLF lines,
bytes in the program's code page): every other line stays as it was."""

import os


def set_keys(path, sections):
    """sections: {section: {key: value}} (ASCII values); missing sections are appended."""
    try:
        with open(path, "rb") as f:
            lines = f.read().decode("latin-1").splitlines()
    except FileNotFoundError:
        lines = []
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
        f.write(("\r\n".join(lines) + "\r\n").encode("latin-1"))
    os.replace(tmp, path)
