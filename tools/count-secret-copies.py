#!/usr/bin/env python3
"""Counts the copies of a secret text in the memory of a running process.

    sudo tools/count-secret-copies.py PID SECRET

Reads every readable mapping of /proc/PID/mem (the program is not dumpable, so only root may)
and counts the places that hold SECRET as UTF-8, as UTF-16 (Qt's strings) or as Windows-1251
(the bytes a version-1 key is made of). Prints one line per encoding and mapping that holds
any, then the total; exits 1 when it found a copy, 0 when none, 2 when it could not read.
"""
import re
import sys


def encodings(secret):
    forms = {"utf-8": secret.encode("utf-8"), "utf-16": secret.encode("utf-16-le")}
    try:
        forms["windows-1251"] = secret.encode("cp1251")
    except UnicodeEncodeError:
        pass
    # A form equal to another (a Latin secret in UTF-8 and Windows-1251) is counted once.
    unique = {}
    for name, data in forms.items():
        unique.setdefault(data, name)
    return {name: data for data, name in unique.items()}


def regions(pid):
    with open(f"/proc/{pid}/maps") as maps:
        for line in maps:
            fields = line.split()
            start, end = (int(x, 16) for x in fields[0].split("-"))
            if fields[1][0] == "r":
                yield start, end, fields[5] if len(fields) > 5 else "[anonymous]"


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    pid, secret = sys.argv[1], sys.argv[2]
    forms = encodings(secret)
    total = 0
    try:
        mem = open(f"/proc/{pid}/mem", "rb", buffering=0)
    except OSError as error:
        print(f"cannot read the memory of {pid}: {error}", file=sys.stderr)
        return 2
    with mem:
        for start, end, name in regions(pid):
            try:
                mem.seek(start)
                data = mem.read(end - start)
            except (OSError, OverflowError, ValueError):
                continue  # guard pages, [vvar] and the like
            for form, needle in forms.items():
                found = len(re.findall(re.escape(needle), data))
                if found:
                    print(f"{found:4} {form:13} {start:#x} {name}")
                    total += found
    print(f"{total} copies")
    return 1 if total else 0


if __name__ == "__main__":
    sys.exit(main())
