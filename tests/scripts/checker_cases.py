"""A checker script run on small trees: the shared half of the checker tests."""
import os
import shutil
import subprocess
import tempfile
import unittest


class CheckerCases(unittest.TestCase):
    """Runs CHECKER (copied to scripts/NAME) on GOOD_TREE plus each case's files; CASES rows are
    (name, files, expected texts), and no expected text means the tree passes."""

    CHECKER = None
    NAME = None
    GOOD_TREE = {}
    CASES = []

    def run_checker(self, files, args=()):
        with tempfile.TemporaryDirectory() as root:
            for path, text in {**self.GOOD_TREE, **files}.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            os.makedirs(os.path.join(root, "scripts"), exist_ok=True)
            checker = os.path.join(root, "scripts", self.NAME)
            shutil.copy(self.CHECKER, checker)
            os.chmod(checker, 0o755)
            run = subprocess.run([checker, *args], capture_output=True, text=True, timeout=60)
            return run.returncode, run.stdout + run.stderr

    def check_cases(self):
        for name, files, expected in self.CASES:
            with self.subTest(name):
                status, output = self.run_checker(files)
                if not expected:
                    self.assertEqual(status, 0, output)
                    continue
                self.assertNotEqual(status, 0, output)
                for text in expected:
                    self.assertIn(text, output)
