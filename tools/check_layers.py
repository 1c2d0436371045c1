#!/usr/bin/env python3
"""Keeps the layers of the libraries (cmake/layers.cmake writes their folders and dependencies to
layers.json in the build folder).

  check_layers.py includes LAYERS_JSON SOURCE_DIR
      Every file of a library's folders includes headers only of its own library and of the
      libraries it declares, directly or through them; inside a library with folder rules, a
      folder includes only the folders its rule names. Files of a test folder include what their
      test program links, and the test support. Prints one line a fault and exits 1 on any.

  check_layers.py link LIBRARY LAYERS_JSON -- LINK COMMAND...
      Runs the link of LIBRARY's link check; when it fails, adds to the linker's lines one line a
      source file that calls what LIBRARY does not declare.
"""
import json
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = (".h", ".hpp", ".cpp", ".inl")
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RULE = "cmake/layers.cmake: a library uses only its own folders and the libraries it declares"


def load(path):
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    libs = doc["libraries"]
    closure = {}

    def below(name, seen):
        for d in libs.get(name, {}).get("deps", []):
            if d not in seen:
                seen.add(d)
                below(d, seen)
        return seen

    for name in libs:
        closure[name] = below(name, {name})
    return doc, libs, closure


def short(names):
    return ", ".join(sorted(names)) or "nothing"


def check_includes(layers_json, source_dir):
    doc, libs, closure = load(layers_json)
    owner = {f: lib for lib, v in libs.items() for f in v["folders"]}
    rules = doc.get("folderRules", {})
    tops = {f.split("/")[0] for f in owner} | {"tests"}
    tests = {}  # test folder -> what its program links, below
    checked = []  # (folder, library or None, what it may use)
    for lib, v in libs.items():
        for folder in v["folders"]:
            checked.append((folder, lib, closure[lib]))
    for folder, linked in doc.get("tests", {}).items():
        uses = set()
        for l in linked:
            uses |= closure.get(l, {l})
        tests[folder] = uses
        checked.append((folder, None, uses))
    faults = []
    files = 0
    for folder, lib, uses in checked:
        path = os.path.join(source_dir, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith(SOURCES):
                continue
            files += 1
            rel = f"{folder}/{name}"
            with open(os.path.join(path, name), encoding="utf-8", errors="replace") as f:
                for n, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue
                    header = m.group(1)
                    where = header.rsplit("/", 1)[0]
                    fault = judge(folder, lib, uses, where, owner, rules, tops, tests)
                    if fault:
                        faults.append(f"{rel}:{n}: includes {header}: {fault}")
    for fault in faults:
        print(fault)
    print(f"layers: {files} files of {len(checked)} folders, {len(faults)} fault(s)", file=sys.stderr)
    return 1 if faults else 0


def judge(folder, lib, uses, where, owner, rules, tops, tests):
    """Why `folder` (of library `lib`, None for a test folder) may not include a header of
    folder `where`; None when it may."""
    if lib is None and (where == folder or where.startswith("tests/support")):
        return None
    if lib is None and where in tests:
        # A helper of another test folder, if that folder's program is below this one's.
        above = tests[where] - uses
        if not above:
            return None
        return (f"{where}/ is a test folder on {short(above)}, which the test program of {folder}/ "
                f"does not link (rule: {RULE})")
    target = owner.get(where)
    if target is None:
        if where.split("/")[0] in tops:
            return f"{where}/ belongs to no library (rule: {RULE})"
        return None  # not one of ours
    who = lib or f"the test program of {folder}/"
    if target not in uses:
        return (f"{where}/ is {target}, which {who} does not depend on; it may use {short(uses)} "
                f"(rule: {RULE})")
    if lib is not None and target == lib and where != folder and folder in rules:
        allowed = rules[folder]
        if where not in allowed:
            return (f"{folder}/ may include only its own folder and {short(allowed)} "
                    f"(rule: the folder order of {lib} in cmake/game.cmake)")
    return None


def check_link(lib, layers_json, command):
    run = subprocess.run(command, capture_output=True, text=True)
    sys.stdout.write(run.stdout)
    sys.stderr.write(run.stderr)
    if run.returncode == 0:
        return 0
    try:
        _, libs, closure = load(layers_json)
        folders = libs[lib]["folders"]
        uses = closure[lib] - {lib}
    except (OSError, KeyError, ValueError):
        return run.returncode
    # "File.cpp:(.text+0x1c): undefined reference to `symbol'", or with the object's name.
    seen = set()
    for line in (run.stdout + run.stderr).splitlines():
        m = re.search(r"([A-Za-z0-9_]+\.(?:cpp|cc|c))(?:\.o)?[:)].*undefined reference to [`'](.+)'", line)
        if not m:
            continue
        source = m.group(1)
        # The file is in this library's folders, or in a library below that made the call.
        rel = next((f"{d}/{source}" for d in folders + [f for l in sorted(uses) for f in libs[l]["folders"]]
                    if os.path.exists(os.path.join(ROOT, d, source))), source)
        key = (rel, m.group(2))
        if key in seen:
            continue
        seen.add(key)
        print(f"layers: {rel} calls {m.group(2)}, which {lib} does not link: {lib} may use only "
              f"{short(uses)} (rule: {RULE})", file=sys.stderr)
    return run.returncode


def main(argv):
    if len(argv) == 4 and argv[1] == "includes":
        return check_includes(argv[2], argv[3])
    if len(argv) > 5 and argv[1] == "link" and argv[4] == "--":
        return check_link(argv[2], argv[3], argv[5:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
