#!/usr/bin/python3
"""Cuts a font down to the glyphs one language's text table draws, at build time.

    cut_font.py SOURCE FACE_NUMBER TABLE.json OUTPUT [--private-glyphs] [--name-only]

The subset keeps every character of the table's texts and of the language's own name
(plus the digits and the plain punctuation numbers and times are written with) and
whatever the font's own shaping rules make of them (joined letter forms, ligatures).
With --name-only it keeps the language's own name alone: the small face that writes the
name on the language page while another language is in use. With --private-glyphs every glyph
of the subset is also reachable at U+E000 + its number: the game shapes a script like
Arabic into glyph numbers and draws them through those code points, as the GUI draws
characters, not glyphs.
"""
import json
import os
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    private = "--private-glyphs" in sys.argv
    name_only = "--name-only" in sys.argv
    source, face, table, output = args[0], int(args[1]), args[2], args[3]
    with open(table, encoding="utf-8") as f:
        data = json.load(f)
    name = data.get("language", {}).get("name", "")
    chars = set(name)
    if not name_only:
        chars.update("0123456789.,:;+-–—%()[]<>/ !?'\"")
        for text in data["texts"].values():
            chars.update(text)
    chars.discard("\n")
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        text_file = os.path.join(tmp, "chars.txt")
        with open(text_file, "w", encoding="utf-8") as f:
            f.write("".join(sorted(chars)))
        cut = os.path.join(tmp, "cut" + os.path.splitext(output)[1])
        subprocess.run(
            ["pyftsubset", source, f"--font-number={face}", f"--text-file={text_file}",
             f"--output-file={cut}", "--layout-features=*", "--no-hinting",
             "--desubroutinize", "--name-IDs=*", "--drop-tables+=DSIG"],
            check=True)
        font = TTFont(cut)
        if private:
            order = font.getGlyphOrder()
            if len(order) > 0x1900:
                sys.exit(f"{output}: {len(order)} glyphs do not fit the private use area")
            for sub in font["cmap"].tables:
                if sub.isUnicode() and hasattr(sub, "cmap"):
                    for number, name in enumerate(order):
                        sub.cmap[0xE000 + number] = name
        font.save(output)
    print(f"{os.path.basename(output)}: {os.path.getsize(output)} bytes, {len(chars)} characters")


if __name__ == "__main__":
    main()
