#!/usr/bin/env python3
"""The asset check refuses a pack whose silhouettes are alike or whose names are missing."""

import io
import os
import shutil
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_assets  # noqa: E402

LANGUAGES = check_assets.LANGUAGES


def svg(shape, width=200, height=160):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>'
            % (width, height, width, height, shape))


# Shapes a child tells apart, and one that is only a larger copy of the first.
BALL = '<circle cx="100" cy="80" r="70" fill="#E33"/>'
SHAPES = {
    "ball": svg(BALL),
    "stick": svg('<rect x="10" y="70" width="180" height="20" fill="#33E"/>'),
    "cross": svg('<path d="M90,10 L110,10 L110,150 L90,150 Z M20,70 L180,70 L180,90 L20,90 Z" fill="#3A3"/>'),
    "ell": svg('<path d="M10,10 L50,10 L50,110 L190,110 L190,150 L10,150 Z" fill="#A3A"/>'),
    "tee": svg('<path d="M10,10 L190,10 L190,40 L115,40 L115,150 L85,150 L85,40 L10,40 Z" fill="#3AA"/>'),
    "wedge": svg('<polygon points="10,150 190,150 190,10" fill="#AA3"/>'),
    "dots": svg('<circle cx="30" cy="30" r="20"/><circle cx="170" cy="130" r="20"/><circle cx="170" cy="30" r="20"/>'),
    "arch": svg('<path d="M10,150 L10,80 A90,70 0 0 1 190,80 L190,150 L150,150 L150,90 A50,40 0 0 0 50,90 L50,150 Z"/>'),
}


class PackFixture:
    def __init__(self, pictures):
        self.root = tempfile.mkdtemp()
        t = os.path.join(self.root, "Textures")
        for folder in ("Items/ItemsToys", "Backgrounds/BackgroundToys", "MenuButtons", "../Data", "../Localisation"):
            os.makedirs(os.path.join(t, folder), exist_ok=True)
        for stem, text in pictures.items():
            self.write("Textures/Items/ItemsToys/%s.svg" % stem, text)
        self.write("Textures/Backgrounds/BackgroundToys/room.svg", svg("", 1920, 1080))
        self.write("Textures/MenuButtons/Toys.svg", svg(BALL, 420, 420))
        self.write("Data/Packs.json", '{"list": [{"PackNumber": 1, "PackName": "Toys"}]}')
        for language in LANGUAGES:
            records = ['{"Variable": "OpenMenuButtonToysText", "Value": "Toys", "Font": 60}']
            records += ['{"Variable": "ItemToys_%s", "Value": "the %s"}' % (s, s) for s in pictures]
            records += ['{"Variable": "Praise%d", "Value": "Yes!"}' % n for n in range(1, 11)]
            self.write("Localisation/%s.json" % language, '{"list": [%s]}' % ", ".join(records))

    def write(self, rel, text):
        with open(os.path.join(self.root, rel), "w", encoding="utf-8") as f:
            f.write(text)

    def check(self):
        out = io.StringIO()
        with redirect_stdout(out):
            code = check_assets.main(["check_assets.py", os.path.join(self.root, "Textures")])
        return code, out.getvalue()


class CheckAssetsTest(unittest.TestCase):
    def fixture(self, pictures):
        f = PackFixture(pictures)
        self.addCleanup(shutil.rmtree, f.root)
        return f

    def test_distinct_shapes_pass_and_a_scaled_copy_is_refused(self):
        code, out = self.fixture(SHAPES).check()
        self.assertEqual(code, 0, out)
        # The same ball drawn smaller and off-centre fills the same fitted silhouette.
        alike = dict(SHAPES, stick=svg('<circle cx="60" cy="50" r="40" fill="#3E3"/>'))
        code, out = self.fixture(alike).check()
        self.assertEqual(code, 1)
        self.assertRegex(out, r"silhouettes of ball and stick overlap 0\.9\d")

    def test_a_drawing_cut_off_at_its_edge_is_refused(self):
        cut = dict(SHAPES, ball=svg('<circle cx="100" cy="80" r="84" fill="#E33"/>'))
        code, out = self.fixture(cut).check()
        self.assertEqual(code, 1)
        self.assertIn("ball.svg: the drawing reaches the edge of its box", out)
        self.assertNotIn("stick.svg: the drawing", out)

    def test_a_picture_too_long_for_the_upright_tray_is_refused(self):
        for width, height, refused in [(300, 100, True), (300, 162, True), (300, 163, False),
                                       (192, 244, False), (190, 244, True), (120, 240, True)]:
            with self.subTest(size="%dx%d" % (width, height)):
                f = self.fixture(dict(SHAPES, stick=svg(
                    '<rect x="10" y="10" width="%d" height="%d" fill="#33E"/>' % (width - 20, height - 20),
                    width, height)))
                code, out = f.check()
                self.assertEqual(code, 1 if refused else 0, out)
                self.assertEqual("stick.svg: item picture %dx%d has width/height" % (width, height) in out,
                                 refused, out)
                self.assertEqual("upright phone tray" in out, refused, out)

    def test_missing_names_cards_and_short_packs_are_refused(self):
        f = self.fixture(SHAPES)
        f.write("Localisation/German.json", '{"list": [{"Variable": "OpenMenuButtonToysText", "Value": "Spielzeug"}]}')
        os.remove(os.path.join(f.root, "Textures/MenuButtons/Toys.svg"))
        os.remove(os.path.join(f.root, "Textures/Items/ItemsToys/arch.svg"))
        code, out = f.check()
        self.assertEqual(code, 1)
        for expected in ("German.json: OpenMenuButtonToysText has no font size",
                         "German.json: no text for ItemToys_ball", "German.json: no text for Praise10",
                         "pack Toys has no menu card", "pack Toys has 7 pictures, at least 8 wanted"):
            self.assertIn(expected, out)
        self.assertNotIn("English.json", out)


if __name__ == "__main__":
    unittest.main()
