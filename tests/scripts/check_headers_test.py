#!/usr/bin/env python3
"""Cases for scripts/check-headers: small trees whose headers must or must not compile alone, and runs
one after another on one tree, where what passed before must not hide what a change broke.
CHECK_HEADERS names another checker to run the cases against (an older one, say)."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.environ.get("CHECK_HEADERS", os.path.join(HERE, "..", "..", "scripts", "check-headers"))
COMPILER = shutil.which("g++") or shutil.which("clang++")

# Three headers include <string> before their code, so a run precompiles it for them.
GOOD_TREE = {
    "src/base/Name.h": "#pragma once\n\n#include <string>\n\nstd::string name();\n",
    "src/base/Leaf.h": "#pragma once\n\n#include <string>\n\ninline int leaf() { return 1; }\n",
    "src/core/Top.h": '#pragma once\n\n#include "base/Leaf.h"\n#include <string>\n\ninline int top() { return leaf(); }\n',
    "src/core/Outer.h": '#pragma once\n\n#include <ext.h>\n\ninline int outer() { return ext(); }\n',
    "outside/ext.h": "#pragma once\ninline int ext() { return 2; }\n",
}


class CheckHeadersTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        self.write(GOOD_TREE)
        os.makedirs(os.path.join(self.root, "scripts"))
        shutil.copy(CHECKER, os.path.join(self.root, "scripts", "check-headers"))
        build = os.path.join(self.root, "build")
        os.makedirs(build)
        source = os.path.join(self.root, "src", "base", "Name.cpp")
        command = (f"{COMPILER} -I{self.root}/src -isystem {self.root}/outside -std=c++20 -Wall -Werror "
                   f"-o src/base/Name.cpp.o -c {source}")
        with open(os.path.join(build, "compile_commands.json"), "w") as out:
            json.dump([{"directory": build, "command": command, "file": source}], out)

    def write(self, files):
        for path, text in files.items():
            path = os.path.join(self.root, path)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as out:
                out.write(text)

    def check(self):
        run = subprocess.run([os.path.join(self.root, "scripts", "check-headers"), os.path.join(self.root, "build")],
                             capture_output=True, text=True, timeout=120, env={**os.environ, "VELMORA_JOBS": "2"})
        return run.returncode, run.stdout + run.stderr

    def assertFails(self, output_status, *headers):
        status, output = output_status
        self.assertNotEqual(status, 0, output)
        for header in headers:
            self.assertIn(f"== {header} does not compile alone", output)

    def test_headers_that_lean_on_others_fail(self):
        cases = [
            ("a standard header only neighbours include", {"src/base/Uses.h": "#pragma once\nstd::string uses();\n"},
             ["src/base/Uses.h"]),
            ("a standard header its includer includes first",
             {"src/base/Under.h": "#pragma once\n#include <vector>\nstd::string under();\n",
              "src/core/Over.h": '#pragma once\n#include <string>\n#include "base/Under.h"\n'},
             ["src/base/Under.h"]),
            ("a standard header included after the code that needs it",
             {"src/base/Late.h": "#pragma once\nstd::string late();\n#include <string>\n"}, ["src/base/Late.h"]),
            ("a declaration of ours it does not include",
             {"src/core/Bare.h": "#pragma once\ninline int bare() { return leaf(); }\n"}, ["src/core/Bare.h"]),
        ]
        for name, files, failing in cases:
            with self.subTest(name):
                self.setUp()
                self.write(files)
                self.assertFails(self.check(), *failing)

    def test_a_later_run_sees_every_change(self):
        status, output = self.check()
        self.assertEqual(status, 0, output)
        status, output = self.check()
        self.assertEqual(status, 0, output)
        self.assertIn("(0 compiled", output)

        # A header of ours broken after a passing run fails, and so does every header including it.
        self.write({"src/base/Leaf.h": "#pragma once\n#include <string>\ninline int leaf() { return missing; }\n"})
        self.assertFails(self.check(), "src/base/Leaf.h", "src/core/Top.h")
        self.write({"src/base/Leaf.h": GOOD_TREE["src/base/Leaf.h"]})
        self.assertEqual(self.check()[0], 0)

        # An outside header changed under a passing header.
        self.write({"outside/ext.h": "#pragma once\ninline int other() { return 2; }\n"})
        self.assertFails(self.check(), "src/core/Outer.h")
        self.write({"outside/ext.h": GOOD_TREE["outside/ext.h"]})
        self.assertEqual(self.check()[0], 0)

        # A new header next to an includer takes the place of the one it included; it compiles alone
        # itself, the includer no longer does.
        self.write({"src/core/base/Leaf.h": "#pragma once\ninline int other() { return 1; }\n"})
        self.assertFails(self.check(), "src/core/Top.h")

    def test_a_compiler_flag_change_checks_again(self):
        self.write({"src/core/Flagged.h": "#pragma once\n#ifdef MISSING\ninline int f() { return MISSING; }\n#endif\n"})
        self.assertEqual(self.check()[0], 0)
        commands_file = os.path.join(self.root, "build", "compile_commands.json")
        with open(commands_file) as f:
            commands = json.load(f)
        commands[0]["command"] = commands[0]["command"].replace("-std=c++20", "-std=c++20 -DMISSING=missing")
        with open(commands_file, "w") as out:
            json.dump(commands, out)
        self.assertFails(self.check(), "src/core/Flagged.h")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
