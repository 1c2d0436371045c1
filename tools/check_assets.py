#!/usr/bin/env python3
"""Check the SVG pictures under assets/Textures against what the game's
SVG rasteriser (nanosvg) understands.

Every .svg must:
  * have width, height and viewBox="0 0 width height" that agree exactly, so
    the picture loads at its native size;
  * use only the plain elements and inline presentation attributes the
    rasteriser reads (no <style>, style=, class=, <text>, <use>, filters, ...);
  * keep gradients inside <defs> and refer only to gradients it defines.
Item pictures (under Textures/Items) must also fit the 313 x 246 box that a
resting item is fitted into, and have a width/height between ITEM_MIN_ASPECT
and ITEM_MAX_ASPECT (a longer picture comes out too small in the upright
phone tray).

When the textures folder sits in an assets folder with Data/Packs.json and
Localisation/, every pack of the pack list must also have its pictures (at
least MIN_PICTURES), a background folder and a menu card, and every language
file must hold the pack's caption (with a font size), a spoken name
"Item<Pack>_<picture file stem>" for each of its pictures and the praises
Praise1 .. Praise<PRAISES>. Within a pack no two pictures may have
silhouettes that overlap by more than SILHOUETTE_LIMIT once both are fitted
into the item box (drawn with rsvg-convert), and no picture may reach the
edge of its box (its outline would be cut off there).

Usage: tools/check_assets.py [textures_dir]   (default: assets/Textures of
this checkout). Prints "assets ok: N files" and exits 0, or prints one line
per problem and exits 1.
"""

import os
import re
import struct
import subprocess
import sys
import zlib
import xml.etree.ElementTree as ET

SVG_NS = "http://www.w3.org/2000/svg"

ITEM_MAX_WIDTH = 313
ITEM_MAX_HEIGHT = 246
# On an upright phone the tray fits a picture into a 470 x 330 box at about 0.36 points a unit,
# so one wider or taller than this comes out under 90 points (a child's fingertip) on its shorter
# side. Padding the box does not help: the drawing has to be more compact.
ITEM_MIN_ASPECT = 0.78
ITEM_MAX_ASPECT = 1.85

LANGUAGES = ["English", "French", "German", "Portuguese", "Russian", "Spanish"]
MIN_PICTURES = 8
PRAISES = 10

PAINT = {
    "id", "fill", "stroke", "stroke-width", "stroke-linejoin",
    "stroke-linecap", "opacity", "fill-opacity", "stroke-opacity",
    "fill-rule",
}
GRADIENT = {"id", "gradientUnits", "gradientTransform", "spreadMethod"}

# Allowed attributes per element.
ALLOWED = {
    "svg": {"width", "height", "viewBox", "preserveAspectRatio", "version"} | PAINT,
    "g": {"transform"} | PAINT,
    "defs": {"id"},
    "path": {"d"} | PAINT,
    "rect": {"x", "y", "width", "height", "rx", "ry"} | PAINT,
    "circle": {"cx", "cy", "r"} | PAINT,
    "ellipse": {"cx", "cy", "rx", "ry"} | PAINT,
    "line": {"x1", "y1", "x2", "y2"} | PAINT,
    "polyline": {"points"} | PAINT,
    "polygon": {"points"} | PAINT,
    "linearGradient": {"x1", "y1", "x2", "y2"} | GRADIENT,
    "radialGradient": {"cx", "cy", "r", "fx", "fy"} | GRADIENT,
    "stop": {"id", "offset", "stop-color", "stop-opacity"},
}
GRADIENTS = {"linearGradient", "radialGradient"}

NUMBER = re.compile(r"^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$")
URL = re.compile(r"^url\(\s*#([^)\s]+)\s*\)$")
TRANSFORM = re.compile(r"^\s*((matrix|translate|scale|rotate|skewX|skewY)\s*\([^()]*\)[\s,]*)+$")


def local_name(tag):
    """Element name without the SVG namespace, or None for a foreign element."""
    if tag.startswith("{"):
        ns, _, name = tag[1:].partition("}")
        return name if ns == SVG_NS else None
    return tag


def plain_number(text):
    text = (text or "").strip()
    return float(text) if NUMBER.match(text) else None


def check_root(root, is_item):
    problems = []
    width = plain_number(root.get("width"))
    height = plain_number(root.get("height"))
    if width is None or height is None:
        problems.append("width and height must be plain numbers (got width=%r height=%r)"
                        % (root.get("width"), root.get("height")))
    view_box = root.get("viewBox")
    parts = re.split(r"[\s,]+", view_box.strip()) if view_box else []
    box = [plain_number(p) for p in parts]
    if len(box) != 4 or None in box:
        problems.append("viewBox must be four numbers (got %r)" % view_box)
    elif width is not None and height is not None:
        if box != [0, 0, width, height]:
            problems.append("viewBox %r does not agree with width=%s height=%s (want \"0 0 %s %s\")"
                            % (view_box, root.get("width"), root.get("height"),
                               root.get("width"), root.get("height")))
    if is_item and width is not None and height is not None:
        if width > ITEM_MAX_WIDTH or height > ITEM_MAX_HEIGHT:
            problems.append("item picture %sx%s does not fit %dx%d"
                            % (root.get("width"), root.get("height"),
                               ITEM_MAX_WIDTH, ITEM_MAX_HEIGHT))
        aspect = width / height if height > 0 else 0
        if not ITEM_MIN_ASPECT <= aspect <= ITEM_MAX_ASPECT:
            problems.append("item picture %sx%s has width/height %.2f, outside %.2f..%.2f: in the "
                            "upright phone tray its shorter side would come out under 90 points; "
                            "redraw it more compact (empty margin does not make it larger)"
                            % (root.get("width"), root.get("height"), aspect,
                               ITEM_MIN_ASPECT, ITEM_MAX_ASPECT))
    return problems


def check_elements(root):
    problems = []
    gradient_ids = set()
    references = []

    def walk(elem, parent_name):
        name = local_name(elem.tag)
        if name is None or name not in ALLOWED:
            problems.append("element <%s> is not supported" % (name or elem.tag))
            return
        if name in GRADIENTS and parent_name != "defs":
            problems.append("<%s> must sit inside <defs>" % name)
        if name == "stop" and parent_name not in GRADIENTS:
            problems.append("<stop> outside a gradient")
        if name == "svg" and parent_name is not None:
            problems.append("nested <svg> is not supported")
        if (elem.text or "").strip() and name != "stop":
            problems.append("<%s> holds text content" % name)
        for attr, value in elem.attrib.items():
            if attr.startswith("{") or attr not in ALLOWED[name]:
                problems.append("attribute %r on <%s> is not supported" % (attr, name))
                continue
            if attr in ("fill", "stroke") and value.strip().startswith("url("):
                match = URL.match(value.strip())
                if match:
                    references.append((name, attr, match.group(1)))
                else:
                    problems.append("%s=%r on <%s> is not a plain url(#id)" % (attr, value, name))
            if attr in ("transform", "gradientTransform") and not TRANSFORM.match(value):
                problems.append("%s=%r on <%s> is not a supported transform" % (attr, value, name))
        if name in GRADIENTS and elem.get("id"):
            gradient_ids.add(elem.get("id"))
        for child in elem:
            walk(child, name)

    walk(root, None)
    for name, attr, ref in references:
        if ref not in gradient_ids:
            problems.append("%s on <%s> refers to a missing gradient #%s" % (attr, name, ref))
    return problems


def check_file(path, is_item):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as err:
        return ["not well-formed XML: %s" % err]
    if local_name(root.tag) != "svg" or not root.tag.startswith("{" + SVG_NS + "}"):
        return ["root element must be <svg xmlns=\"%s\">" % SVG_NS]
    return check_root(root, is_item) + check_elements(root)


def svg_names(folder):
    if not os.path.isdir(folder):
        return []
    return sorted(n for n in os.listdir(folder) if n.lower().endswith(".svg"))


def load_json(path, problems):
    import json
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as err:
        problems.append("%s: cannot be read: %s" % (path, err))
        return None


def check_packs(assets):
    """Problems with the pack list, the packs' folders and the language files."""
    problems = []
    textures = os.path.join(assets, "Textures")
    packs_file = os.path.join(assets, "Data", "Packs.json")
    data = load_json(packs_file, problems)
    if data is None:
        return problems, []
    records = data.get("list") if isinstance(data, dict) else None
    if not isinstance(records, list) or not records:
        return problems + ["%s: no \"list\" of packs" % packs_file], []
    packs = []
    numbers = set()
    for record in records:
        name = record.get("PackName") if isinstance(record, dict) else None
        number = record.get("PackNumber") if isinstance(record, dict) else None
        if not isinstance(name, str) or not re.match(r"^[A-Za-z][A-Za-z0-9]*$", name) \
                or not isinstance(number, int):
            problems.append("%s: record %r needs a PackNumber and a PackName of letters and digits"
                            % (packs_file, record))
            continue
        if name in (p for p, _ in packs):
            problems.append("%s: pack %s is listed twice" % (packs_file, name))
            continue
        if number in numbers:
            problems.append("%s: pack number %d is used twice" % (packs_file, number))
        numbers.add(number)
        items = os.path.join(textures, "Items", "Items" + name)
        pictures = [n[:-4] for n in svg_names(items)]
        if len(pictures) < MIN_PICTURES:
            problems.append("%s: pack %s has %d pictures, at least %d wanted"
                            % (items, name, len(pictures), MIN_PICTURES))
        if not svg_names(os.path.join(textures, "Backgrounds", "Background" + name)):
            problems.append("%s: pack %s has no background"
                            % (os.path.join(textures, "Backgrounds", "Background" + name), name))
        if not os.path.isfile(os.path.join(textures, "MenuButtons", name + ".svg")):
            problems.append("%s: pack %s has no menu card"
                            % (os.path.join(textures, "MenuButtons", name + ".svg"), name))
        packs.append((name, pictures))

    for language in LANGUAGES:
        path = os.path.join(assets, "Localisation", language + ".json")
        data = load_json(path, problems)
        if data is None:
            continue
        texts = {}
        for record in data.get("list", []) if isinstance(data, dict) else []:
            key = record.get("Variable") if isinstance(record, dict) else None
            if key in texts:
                problems.append("%s: key %s is repeated" % (path, key))
            texts[key] = record

        def want(key, font):
            record = texts.get(key)
            if record is None or not str(record.get("Value", "")).strip():
                problems.append("%s: no text for %s" % (path, key))
            elif font and not (isinstance(record.get("Font"), int) and record["Font"] > 0):
                problems.append("%s: %s has no font size" % (path, key))

        for name, pictures in packs:
            want("OpenMenuButton%sText" % name, True)
            for stem in pictures:
                want("Item%s_%s" % (name, stem), False)
        for n in range(1, PRAISES + 1):
            want("Praise%d" % n, False)
    return problems, packs


def png_alpha(data):
    """Width, height and the alpha bytes of an 8-bit RGBA PNG (what rsvg-convert writes)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour != 6 or interlace:
                raise ValueError("only 8-bit RGBA without interlace is read")
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    raw = zlib.decompress(b"".join(idat))
    stride = width * 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(4, stride):
                line[i] = (line[i] + line[i - 4]) & 255
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif kind == 3:
            for i in range(stride):
                line[i] = (line[i] + ((line[i - 4] if i >= 4 else 0) + prev[i]) // 2) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - 4] if i >= 4 else 0
                b = prev[i]
                c = prev[i - 4] if i >= 4 else 0
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line[3::4])
        prev = line
    return width, height, rows


# The silhouette a child compares: the picture's covered pixels, fitted into the item box with
# its proportions kept (as a resting item and its stencil are), on a grid of this many cells.
MASK_WIDTH = 78
MASK_HEIGHT = 62
# Two pictures of one pack whose fitted silhouettes overlap by more than this (intersection over
# union) are too easy to mix up.
SILHOUETTE_LIMIT = 0.80


def silhouette(path):
    """The picture's fitted mask as a set of (x, y) cells and whether the drawing reaches the edge
    of its box (where it is cut off); None when it cannot be drawn."""
    try:
        png = subprocess.run(["rsvg-convert", "-z", "0.5", path], capture_output=True,
                             check=True).stdout
        width, height, alpha = png_alpha(png)
    except (OSError, subprocess.CalledProcessError, ValueError):
        return None
    cover = [[a >= 128 for a in row] for row in alpha]
    ys = [y for y in range(height) if any(cover[y])]
    xs = [x for x in range(width) if any(cover[y][x] for y in ys)]
    if not xs:
        return set(), False
    cut = xs[0] == 0 or ys[0] == 0 or xs[-1] == width - 1 or ys[-1] == height - 1
    left, top = xs[0], ys[0]
    w, h = xs[-1] - left + 1, ys[-1] - top + 1
    scale = min(MASK_WIDTH / w, MASK_HEIGHT / h)
    gw, gh = max(1, round(w * scale)), max(1, round(h * scale))
    ox, oy = (MASK_WIDTH - gw) // 2, (MASK_HEIGHT - gh) // 2
    cells = set()
    for gy in range(gh):
        sy = top + min(h - 1, int((gy + 0.5) / scale))
        for gx in range(gw):
            if cover[sy][left + min(w - 1, int((gx + 0.5) / scale))]:
                cells.add((ox + gx, oy + gy))
    return cells, cut


def overlap(a, b):
    union = len(a | b)
    return len(a & b) / union if union else 1.0


def check_silhouettes(textures, packs, report):
    """Problems for pairs of one pack whose silhouettes are too alike; report(pack, pair, value)
    hears each pack's closest pair."""
    problems = []
    for name, pictures in packs:
        folder = os.path.join(textures, "Items", "Items" + name)
        masks = {}
        for stem in pictures:
            path = os.path.join(folder, stem + ".svg")
            drawn = silhouette(path)
            if drawn is None:
                problems.append("%s: cannot be drawn to measure its silhouette (rsvg-convert)" % path)
                continue
            masks[stem], cut = drawn
            if cut:
                problems.append("%s: the drawing reaches the edge of its box and is cut off there"
                                % path)
        worst = None
        stems = sorted(masks)
        for i, a in enumerate(stems):
            for b in stems[i + 1:]:
                value = overlap(masks[a], masks[b])
                if worst is None or value > worst[1]:
                    worst = ((a, b), value)
                if value > SILHOUETTE_LIMIT:
                    problems.append("%s: the silhouettes of %s and %s overlap %.2f, above %.2f"
                                    % (folder, a, b, value, SILHOUETTE_LIMIT))
        if worst:
            report(name, worst[0], worst[1])
    return problems


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    textures = argv[1] if len(argv) > 1 else os.path.join(here, "..", "assets", "Textures")
    textures = os.path.normpath(textures)
    if not os.path.isdir(textures):
        print("no textures folder at %s" % textures)
        return 1
    files = []
    for folder, dirs, names in os.walk(textures):
        dirs.sort()
        files += [os.path.join(folder, n) for n in sorted(names) if n.lower().endswith(".svg")]
    failed = 0
    for path in files:
        rel = os.path.relpath(path, textures)
        is_item = rel.replace(os.sep, "/").split("/")[0] == "Items"
        problems = check_file(path, is_item)
        if problems:
            failed += 1
            for problem in problems:
                print("%s: %s" % (os.path.join(textures, rel), problem))
    assets = os.path.dirname(textures)
    packs = []
    if os.path.isfile(os.path.join(assets, "Data", "Packs.json")):
        pack_problems, packs = check_packs(assets)
        closest = []
        pack_problems += check_silhouettes(textures, packs,
                                           lambda name, pair, value: closest.append(
                                               "%s %s/%s %.2f" % (name, pair[0], pair[1], value)))
        if closest:
            print("closest silhouettes (limit %.2f): %s" % (SILHOUETTE_LIMIT, ", ".join(closest)))
        for problem in pack_problems:
            print(problem)
    else:
        pack_problems = []
    if failed or pack_problems:
        print("assets FAILED: %d of %d files, %d problems with packs and names"
              % (failed, len(files), len(pack_problems)))
        return 1
    print("assets ok: %d files, %d packs, %d pictures"
          % (len(files), len(packs), sum(len(p) for _, p in packs)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
