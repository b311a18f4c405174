#!/usr/bin/env python3
# The sweep's translator: what a tour step looks for, put into the language a sweep plays in.
import importlib.machinery
import importlib.util
import os
import unittest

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


if __name__ == "__main__":
    unittest.main()
