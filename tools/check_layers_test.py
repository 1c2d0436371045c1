#!/usr/bin/env python3
"""The include check refuses what goes against the layers, and nothing else: a small tree with
two libraries, one with a folder order, and two test folders."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))

LAYERS = {
    "libraries": {
        "low": {"folders": ["low"], "deps": []},
        "high": {"folders": ["high"], "deps": ["mid"]},
        "mid": {"folders": ["mid", "mid/sub"], "deps": ["low"]},
    },
    "folderRules": {"mid": [], "mid/sub": ["mid"]},
    "tests": {"tests/low": ["low"], "tests/high": ["high"]},
}

FILES = {
    "low/L.h": "#pragma once\n#include <vector>\n#include \"Local.h\"\n",
    "low/L.cpp": "#include \"low/L.h\"\n\n#include \"high/H.h\"\n",  # upwards
    "mid/M.h": "#include \"low/L.h\"\n#include \"mid/sub/S.h\"\n",  # against the folder order
    "mid/sub/S.h": "#include \"mid/M.h\"\n#include \"low/L.h\"\n",
    "high/H.h": "#include \"low/L.h\"\n#include \"nowhere/X.h\"\n#include \"third/party.h\"\n",
    "tests/high/HTest.cpp": "#include \"high/H.h\"\n#include \"tests/support/World.h\"\n",
    "tests/low/LTest.cpp": "#include \"low/L.h\"\n#include \"mid/M.h\"\n",  # above its program
}


class IncludeCheck(unittest.TestCase):
    def test_names_each_fault_with_its_file_line_and_rule(self):
        with tempfile.TemporaryDirectory() as root:
            for rel, text in FILES.items():
                os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
                with open(os.path.join(root, rel), "w") as f:
                    f.write(text)
            layers = os.path.join(root, "layers.json")
            with open(layers, "w") as f:
                json.dump(LAYERS, f)
            os.makedirs(os.path.join(root, "nowhere"))
            run = subprocess.run([sys.executable, os.path.join(HERE, "check_layers.py"), "includes", layers, root],
                                 capture_output=True, text=True)
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        lines = run.stdout.splitlines()
        expected = [
            ("low/L.cpp:3: includes high/H.h:", "high, which low does not depend on"),
            ("mid/M.h:2: includes mid/sub/S.h:", "mid/ may include only its own folder"),
            ("tests/low/LTest.cpp:2: includes mid/M.h:", "which the test program of tests/low/ does not depend on"),
        ]
        # "nowhere/" is not a folder of any library, but neither is its top folder: not ours.
        self.assertEqual(len(lines), len(expected), run.stdout)
        for (start, why), line in zip(expected, sorted(lines)):
            self.assertTrue(line.startswith(start), line)
            self.assertIn(why, line)
            self.assertIn("rule:", line)


if __name__ == "__main__":
    unittest.main()
