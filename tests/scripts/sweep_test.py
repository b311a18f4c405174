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


if __name__ == "__main__":
    unittest.main()
