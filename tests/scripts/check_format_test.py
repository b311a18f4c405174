#!/usr/bin/env python3
"""Cases for scripts/check-format: in a small repository with the tree's .clang-format, a change whose
touched lines clang-format would write otherwise fails; a well-formed change passes, and so does one
beside older lines clang-format would change, which it leaves alone."""
import os
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

OLD = "int  old_style( int a ){return a;}\n\nint kept()\n{\n    return 1;\n}\n"


def git(repo, *args):
    subprocess.run(["git", "-C", repo, *args], check=True, capture_output=True,
                   env={**os.environ, "GIT_AUTHOR_NAME": "t", "GIT_AUTHOR_EMAIL": "t@t",
                        "GIT_COMMITTER_NAME": "t", "GIT_COMMITTER_EMAIL": "t@t"})


class CheckFormatTest(unittest.TestCase):
    def run_change(self, new_text, commit):
        with tempfile.TemporaryDirectory() as repo:
            os.makedirs(os.path.join(repo, "scripts"))
            os.makedirs(os.path.join(repo, "src", "core"))
            shutil.copy(os.path.join(ROOT, "scripts", "check-format"), os.path.join(repo, "scripts"))
            shutil.copy(os.path.join(ROOT, ".clang-format"), repo)
            path = os.path.join(repo, "src", "core", "Thing.cpp")
            with open(path, "w") as f:
                f.write(OLD)
            git(repo, "init", "-q")
            git(repo, "add", "-A")
            git(repo, "commit", "-q", "-m", "old")
            with open(path, "w") as f:
                f.write(new_text)
            if commit:
                git(repo, "commit", "-q", "-am", "new")
            run = subprocess.run([os.path.join(repo, "scripts", "check-format")], capture_output=True,
                                 text=True, timeout=60)
            return run.returncode, run.stdout + run.stderr

    def test_cases(self):
        cases = [
            # name, the file after the change, whether it passes
            ("a touched line clang-format would write otherwise",
             OLD.replace("    return 1;", "    return  1 ;"), False),
            ("a new function in the project's style beside an older misformed one",
             OLD + "\nint added(int a)\n{\n    return a + 1;\n}\n", True),
            ("a new misformed function", OLD + "\nint added(int a) {\n  return a+1; }\n", False),
        ]
        for name, text, passes in cases:
            for commit in (True, False):
                with self.subTest(name, committed=commit):
                    status, output = self.run_change(text, commit)
                    if passes:
                        self.assertEqual(status, 0, output)
                    else:
                        self.assertEqual(status, 1, output)
                        self.assertIn("differ from clang-format's", output)


if __name__ == "__main__":
    unittest.main()
