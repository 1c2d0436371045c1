#!/usr/bin/python3
"""The browser build's fonts hold every character the texts use: cuts the faces as the build
does (web/stage_assets.py) and looks up each character of every text in the language files and
the data files. Exit 77 (skipped) without fontTools (Debian package python3-fonttools)."""
import json
import sys
import tempfile
from pathlib import Path

repo = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(repo / "web"))
try:
    from fontTools.ttLib import TTFont
except ImportError:
    print("skipped: no fontTools (python3-fonttools)")
    sys.exit(77)
import stage_assets  # noqa: E402

assets = Path(sys.argv[1]) if len(sys.argv) > 1 else repo / "assets"
font_dir = Path(sys.argv[2]) if len(sys.argv) > 2 else Path("/usr/share/fonts/truetype/dejavu")


def texts(value, where):
    if isinstance(value, str):
        yield where, value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield from texts(v, f"{where}.{k}")
    elif isinstance(value, list):
        for i, v in enumerate(value):
            name = v.get("Variable") if isinstance(v, dict) else None
            yield from texts(v, f"{where}[{name or i}]")


with tempfile.TemporaryDirectory() as out:
    stage_assets.subset_fonts(assets, font_dir, Path(out) / "fonts")
    faces = {f: TTFont(Path(out) / "fonts" / f).getBestCmap() for f in stage_assets.FACES}
    lacking = []
    files = sorted((assets / "Localisation").glob("*.json")) + sorted((assets / "Data").glob("*.json"))
    for f in files:
        for where, text in texts(json.loads(f.read_text(encoding="utf-8-sig")), f.stem):
            for c in set(text) - {"\n", "\r", "\t"}:
                for face, cmap in faces.items():
                    if ord(c) not in cmap:
                        lacking.append(f"{f.relative_to(assets)}: {where}: {c!r} (U+{ord(c):04X}) not in the cut {face}")
    if lacking:
        print("\n".join(sorted(set(lacking))))
        sys.exit(1)
    print(f"ok: {len(files)} files, every character in both cut faces")
