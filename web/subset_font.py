#!/usr/bin/env python3
"""Cuts a font down to the characters that the given scene and string-table files use.

subset_font.py FONT OUT CHARS FILE.json... : every string in the JSON files (keys and values)
counts; CHARS receives the characters kept, so that the page can tell when a scene needs more.
"""
import json
import sys
import tempfile


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings(v)


def main():
    font, out, kept, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for name in files:
        with open(name, encoding="utf-8") as f:
            for s in strings(json.load(f)):
                chars.update(s)
    with open(kept, "w", encoding="utf-8") as f:
        f.write("".join(sorted(chars)))
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt") as text:
        text.write("".join(sorted(chars)))
        text.flush()
        from fontTools import subset

        subset.main([font, "--font-number=0", f"--text-file={text.name}", f"--output-file={out}",
                     "--layout-features=*", "--no-hinting"])


if __name__ == "__main__":
    main()
