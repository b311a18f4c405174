#!/usr/bin/env python3
# The sweep's translator: what a tour step looks for, put into the language a sweep plays in.
import importlib.machinery
import importlib.util
import os
import struct
import tempfile
import unittest
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def load_sweep():
    loader = importlib.machinery.SourceFileLoader("sweep", os.path.join(ROOT, "scripts", "sweep"))
    spec = importlib.util.spec_from_loader("sweep", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


class TranslatorTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sweep = load_sweep()

    def test_a_text_marked_as_written_stays_as_the_service_wrote_it(self):
        # "回复成功" is the client's word and the service's message alike: a step marked as written
        # looks for the service's, one that is not for the client's in the language.
        english = self.sweep.Translator("en")
        steps = english.steps([
            {"wait": {"text": "回复成功", "written": True}},
            {"wait": {"text": "回复成功"}},
            {"tap": {"text": "确认打赏", "written": True}},
            {"gone": {"text": "取消"}},
        ])
        self.assertEqual(steps[0], {"wait": {"text": "回复成功", "written": True}})
        self.assertEqual(steps[1], {"wait": {"text": "Reply sent"}})
        self.assertEqual(steps[2], {"tap": {"text": "确认打赏", "written": True}})
        self.assertEqual(steps[3]["gone"]["text"], english.text("取消"))
        self.assertNotEqual(steps[3]["gone"]["text"], "取消")


class ClientEndTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sweep = load_sweep()

    def test_a_client_stopped_early_is_a_failure_whatever_its_status(self):
        # A sanitizer stops the client with status 1, as a failed step does: the sweep said nothing of
        # the screens it never reached.
        cases = [
            ("a clean end", 0, "", 0),
            ("a finding", 1, "", 0),
            ("a failed step", 1, "velmora: tour step 3 (tap text “a”): not on screen\n", 1),
            ("a sanitizer", 1, "x.cpp:1:2: runtime error: member call on address 0x1\n", 1),
            ("an address error", 1, "==1==ERROR: AddressSanitizer: heap-use-after-free\n", 1),
            ("status 1 alone", 1, "", 1),
            ("a signal", -11, "", 1),
        ]
        for name, status, stderr, count in cases:
            with self.subTest(name):
                failures = self.sweep.client_failures("en", status, stderr, "/tmp/x", found=name == "a finding")
                self.assertEqual(len(failures), count, failures)
                self.assertTrue(all(failure.startswith("en: ") for failure in failures))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def write_png(path, rows, pixel=4, filters=None):
    """Writes `rows` (lists of pixel tuples) as an 8-bit PNG, each row filtered with `filters[i]` (the
    encoder's choice; 0 when none is given)."""
    stride, raw, previous = len(rows[0]) * pixel, b"", None
    for i, row in enumerate(rows):
        kind = (filters or {}).get(i, 0)
        line = bytes(v for p in row for v in p[:pixel])
        up = previous or bytes(stride)
        out = bytearray()
        for x in range(stride):
            a = line[x - pixel] if x >= pixel else 0
            b = up[x]
            c = up[x - pixel] if x >= pixel else 0
            predicted = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
            out.append((line[x] - predicted) % 256)
        raw += bytes([kind]) + bytes(out)
        previous = line

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6 if pixel == 4 else 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw))
                + chunk(b"IEND", b""))


class SweepReportTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sweep = load_sweep()

    def setUp(self):
        self.folder = tempfile.mkdtemp()

    def picture(self, name, rows, pixel=4, filters=None):
        path = os.path.join(self.folder, name)
        write_png(path, rows, pixel, filters)
        return path

    def test_a_picture_with_nothing_under_its_bar_is_blank(self):
        # 75 pixels wide: a screen at a fifth of its points, whose bar ends at row 13 (64 / 5, up).
        width, height, bar = 75, 40, 13
        green, grey, ink = (60, 180, 90, 255), (239, 239, 239, 255), (20, 20, 20, 255)

        def screen(dot=None):
            rows = [[green] * width for _ in range(bar)] + [[grey] * width for _ in range(height - bar)]
            if dot:
                rows[dot[1]][dot[0]] = ink
            return rows

        every_filter = {row: row % 5 for row in range(bar + 1, height)}
        cases = [
            ("blank, stored plainly", screen(), 4, {}, True),
            ("blank, each filter in turn", screen(), 4, {**every_filter, bar: 1}, True),
            ("blank, its first row read from the bar's", screen(), 4, {**every_filter, bar: 2, bar + 1: 1}, True),
            ("blank without alpha", [[p[:3] for p in r] for r in screen()], 3, every_filter, True),
            ("a mark in the bar only", screen((3, 5)), 4, every_filter, True),
            ("a dot under the bar", screen((40, 30)), 4, every_filter, False),
            ("a dot in the last row", screen((74, height - 1)), 4, {}, False),
            ("a dot in the first row under the bar", screen((0, bar)), 4, {}, False),
        ]
        for name, rows, pixel, filters, blank in cases:
            with self.subTest(name):
                path = self.picture("01-x.png", rows, pixel, filters)
                self.assertEqual(self.sweep.blank_under_bar(path), blank)
        with open(os.path.join(self.folder, "02-y.png"), "wb") as f:
            f.write(b"not a picture")
        self.assertFalse(self.sweep.blank_under_bar(os.path.join(self.folder, "02-y.png")))

    def test_blank_pictures_are_findings_and_failed_pictures_are_not(self):
        grey = (239, 239, 239, 255)
        rows = [[grey] * 75 for _ in range(40)]
        self.picture("03-channel-101.png", rows)
        self.picture("04-step-9-failed.png", rows)
        self.assertEqual(self.sweep.blank_pictures("en", self.folder),
                         [("en", "03-channel-101", "blank", "nothing under the bar")])

    def test_screens_whose_pictures_are_missing_or_failed_were_not_reached(self):
        rows = [[(0, 0, 0, 255)] * 10 for _ in range(10)]
        self.picture("01-post-1.png", rows)
        self.picture("02-post-2.png", rows)
        self.picture("03-step-7-failed.png", rows)
        self.picture("04-channel-3-failed.png", rows)
        screens = [
            ("post-1", [{"open": {}}, {"screenshot": "post-1"}]),
            ("post-2", [{"screenshot": "post-2"}, {"screenshot": "post-2-end"}]),
            ("channel-3", [{"screenshot": "channel-3"}]),
            ("chat-4", [{"screenshot": "chat-4"}]),
            ("menus", [{"tap": {"text": "a"}}]),
        ]
        self.assertEqual(self.sweep.unreached(screens, self.folder), ["post-2", "channel-3", "chat-4"])
        self.assertEqual(self.sweep.unreached(screens, os.path.join(self.folder, "none")),
                         ["post-1", "post-2", "channel-3", "chat-4"])

    def test_the_summary_counts_failed_steps_and_screens_not_reached_beside_the_findings(self):
        findings = [("en", "01-a", "cut", "v"), ("en", "02-b", "blank", "nothing under the bar"),
                    ("bo-CN", "03-c", "cut", "v")]
        failures = ["en: tour step 3 (tap text “a”): not on screen", "en: tour step 9: gone",
                    "bo-CN: velmora ended with status 2 (/tmp/x)"]
        missed = [("bo-CN", "post-1"), ("bo-CN", "post-2")]
        lines = self.sweep.summary(["zh-Hans", "en", "bo-CN"], findings, failures, missed)
        table = {line.split("\t")[0]: line.split("\t")[1:] for line in lines}
        self.assertEqual(table["cut"], ["0", "1", "1", "2"])
        self.assertEqual(table["blank"], ["0", "1", "0", "1"])
        self.assertEqual(table["findings"], ["0", "2", "1", "3"])
        self.assertEqual(table["failed steps"], ["0", "2", "1", "3"])
        self.assertEqual(table["not reached"], ["0", "0", "2", "2"])
        self.assertEqual(table["all"], ["0", "4", "4", "8"])
        clean = {line.split("\t")[0]: line.split("\t")[1:] for line in self.sweep.summary(["en"], [], [], [])}
        self.assertEqual(clean["all"], ["0", "0"])


if __name__ == "__main__":
    unittest.main()
