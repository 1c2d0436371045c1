#!/usr/bin/python3
"""Stages the resources the browser build packs, made small for the download.

    stage_assets.py ASSETS FONT_DIR OUT

OUT/assets: the resources as the game reads them, with every WAV sound as Ogg Vorbis (the
browser's mixer decodes it) and without the speech clips; OUT/fonts: DejaVu's two faces cut to the
characters the texts use (every string of the language files and the data files, and printable
ASCII for the diagnostics); OUT/voices-<Language>.pack: one file per speech folder, fetched by the
page the first time the game asks for that language. Only what changed is made again.

Also: stage_assets.py --characters ASSETS prints the characters the fonts must hold.
"""
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

FACES = ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf")
VOICES = Path("Audio/Voices")
# The quality of the Ogg sounds (sox's -C for Vorbis, -1 to 10): the effects are short, bright
# and loud, and 4 keeps them clean at about a third of their WAV size.
OGG_QUALITY = "4"


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def characters(assets: Path) -> set:
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars |= {"\u00a0", "\u2026"}  # the no-break space before French punctuation, the ellipsis
    for f in sorted(assets.rglob("*.json")):
        with open(f, encoding="utf-8-sig") as fh:
            for s in strings(json.load(fh)):
                chars |= set(s)
    return {c for c in chars if c not in "\n\r\t"}


def newer(src: Path, out: Path) -> bool:
    return not out.exists() or src.stat().st_mtime > out.stat().st_mtime


def stage_assets(assets: Path, out: Path):
    wanted = set()
    for src in sorted(p for p in assets.rglob("*") if p.is_file()):
        rel = src.relative_to(assets)
        if rel.parts[: len(VOICES.parts)] == VOICES.parts:
            continue
        if src.suffix.lower() == ".wav":
            dst = out / rel.with_suffix(".ogg")
            if newer(src, dst):
                dst.parent.mkdir(parents=True, exist_ok=True)
                tmp = dst.with_name(dst.name + ".tmp.ogg")
                subprocess.run(["sox", "-q", str(src), "-C", OGG_QUALITY, str(tmp)], check=True)
                os.replace(tmp, dst)
        else:
            dst = out / rel
            if newer(src, dst):
                dst.parent.mkdir(parents=True, exist_ok=True)
                shutil.copy2(src, dst)
        wanted.add(dst)
    # What is no longer among the resources goes from the stage too.
    for p in sorted(out.rglob("*"), reverse=True):
        if p.is_file() and p not in wanted:
            p.unlink()
        elif p.is_dir() and not any(p.iterdir()):
            p.rmdir()


def subset_fonts(assets: Path, font_dir: Path, out: Path):
    from fontTools import subset
    import logging
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)  # "FFTM NOT subset": a timestamp table
    from fontTools.ttLib import TTFont

    text = "".join(sorted(characters(assets)))
    out.mkdir(parents=True, exist_ok=True)
    stamp = out.parent / "fonts-characters.txt"
    if stamp.exists() and stamp.read_text(encoding="utf-8") == text and all((out / f).exists() for f in FACES):
        return
    for face in FACES:
        font = TTFont(font_dir / face)
        cmap = font.getBestCmap()
        missing = [c for c in text if ord(c) not in cmap]
        if missing:
            sys.exit(f"stage_assets: {face} has no glyph for {' '.join(f'U+{ord(c):04X}' for c in missing)}")
        options = subset.Options()
        options.layout_features = ["*"]  # kerning and ligatures as the full face has them
        options.name_IDs = ["*"]         # the licence and the names stay with the face
        options.notdef_outline = True
        sub = subset.Subsetter(options)
        sub.populate(text=text)
        sub.subset(font)
        font.save(out / face)
    stamp.write_text(text, encoding="utf-8")


def pack_voices(assets: Path, out: Path):
    """One file per language: a line of JSON naming each clip and its size, then the clips."""
    wanted = set()
    root = assets / VOICES
    for folder in sorted(p for p in root.iterdir() if p.is_dir()) if root.is_dir() else []:
        clips = sorted(p for p in folder.iterdir() if p.is_file() and p.suffix.lower() == ".ogg")
        if not clips:
            continue
        dst = out / f"voices-{folder.name}.pack"
        wanted.add(dst)
        if dst.exists() and all(c.stat().st_mtime <= dst.stat().st_mtime for c in clips) and \
                folder.stat().st_mtime <= dst.stat().st_mtime:
            continue
        index = {"folder": (VOICES / folder.name).as_posix(), "files": [[c.name, c.stat().st_size] for c in clips]}
        tmp = dst.with_name(dst.name + ".tmp")
        with open(tmp, "wb") as fh:
            fh.write(json.dumps(index, separators=(",", ":")).encode() + b"\n")
            for c in clips:
                fh.write(c.read_bytes())
        os.replace(tmp, dst)
    for p in out.glob("voices-*.pack"):
        if p not in wanted:
            p.unlink()


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--characters":
        sys.stdout.write("".join(sorted(characters(Path(sys.argv[2])))))
        return
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    assets, font_dir, out = (Path(a) for a in sys.argv[1:])
    stage_assets(assets, out / "assets")
    subset_fonts(assets, font_dir, out / "fonts")
    pack_voices(assets, out)


if __name__ == "__main__":
    main()
