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

# Three headers include <string> before their code, so a run precompiles it for them; three include
# base/Heavy.h before theirs, so a run precompiles that for them too.
HEAVY = "#pragma once\n\n" + "".join(f"inline int heavy{i}() {{ return {i}; }}\n" for i in range(300))
GOOD_TREE = {
    "src/base/Name.h": "#pragma once\n\n#include <string>\n\nstd::string name();\n",
    "src/base/Leaf.h": "#pragma once\n\n#include <string>\n\ninline int leaf() { return 1; }\n",
    "src/core/Top.h": '#pragma once\n\n#include "base/Leaf.h"\n#include <string>\n\ninline int top() { return leaf(); }\n',
    "src/core/Outer.h": '#pragma once\n\n#include <ext.h>\n\ninline int outer() { return ext(); }\n',
    "outside/ext.h": "#pragma once\ninline int ext() { return 2; }\n",
    "src/base/Heavy.h": HEAVY,
    **{f"src/core/Use{n}.h": f'#pragma once\n\n#include "base/Heavy.h"\n\ninline int use{n}() {{ return heavy1(); }}\n'
       for n in "ABC"},
}


class Tree(unittest.TestCase):
    """A good tree and its build folder, checked with one compiler."""
    compiler = COMPILER

    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        self.write(GOOD_TREE)
        os.makedirs(os.path.join(self.root, "scripts"))
        shutil.copy(CHECKER, os.path.join(self.root, "scripts", "check-headers"))
        build = os.path.join(self.root, "build")
        os.makedirs(build)
        source = os.path.join(self.root, "src", "base", "Name.cpp")
        command = (f"{self.compiler} -I{self.root}/src -isystem {self.root}/outside -std=c++20 -Wall -Werror "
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

    def precompiled(self):
        """The texts of the precompiled sets a run left."""
        folder = os.path.join(self.root, "build", "check-headers", "pch")
        texts = []
        for name in os.listdir(folder):
            if name.endswith(".h"):
                with open(os.path.join(folder, name)) as f:
                    texts.append(f.read())
        return texts


class CheckHeadersTest(Tree):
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
             {"src/core/Bare.h": "#pragma once\ninline int bare() { return leaf() + heavy1(); }\n"},
             ["src/core/Bare.h"]),
            ("a header of ours, precompiled for others, included after the code that needs it",
             {"src/core/After.h": '#pragma once\ninline int after() { return heavy1(); }\n#include "base/Heavy.h"\n'},
             ["src/core/After.h"]),
            ("a header of ours, precompiled for others, that its first include brings after its code",
             {"src/core/Mid.h": '#pragma once\ninline int mid() { return heavy1(); }\n#include "base/Heavy.h"\n',
              "src/core/Below.h": '#pragma once\n#include "core/Mid.h"\ninline int below() { return mid(); }\n'},
             ["src/core/Mid.h"]),
        ]
        for name, files, failing in cases:
            with self.subTest(name):
                self.setUp()
                self.write(files)
                self.assertFails(self.check(), *failing)

    def test_a_later_run_sees_every_change(self):
        status, output = self.check()
        self.assertEqual(status, 0, output)
        self.assertTrue(any(f'{self.root}/src/base/Heavy.h"' in text for text in self.precompiled()), output)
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

        # A header of ours in a precompiled set broken, and mended.
        self.write({"src/base/Heavy.h": HEAVY + "inline int broken() { return missing; }\n"})
        self.assertFails(self.check(), "src/base/Heavy.h", "src/core/UseA.h", "src/core/UseB.h", "src/core/UseC.h")
        self.write({"src/base/Heavy.h": HEAVY})
        self.assertEqual(self.check()[0], 0)

        # A new header next to an includer takes the place of the one it included; it compiles alone
        # itself, the includer no longer does.
        self.write({"src/core/base/Leaf.h": "#pragma once\ninline int other() { return 1; }\n",
                    "src/core/base/Heavy.h": "#pragma once\ninline int other() { return 1; }\n"})
        self.assertFails(self.check(), "src/core/Top.h", "src/core/UseA.h", "src/core/UseB.h", "src/core/UseC.h")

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


@unittest.skipUnless(shutil.which("clang++"), "no clang++")
class ClangCheckHeadersTest(Tree):
    """Clang checks a precompiled set's files when it loads the set; a file touched but unchanged since
    the set was built must not stop a header using it."""
    compiler = shutil.which("clang++") or "clang++"

    def test_a_touched_file_of_a_set(self):
        self.assertEqual(self.check()[0], 0)
        heavy = os.path.join(self.root, "src", "base", "Heavy.h")
        later = os.stat(heavy).st_mtime + 60
        os.utime(heavy, (later, later))
        self.write({"src/core/UseA.h": GOOD_TREE["src/core/UseA.h"] + "// changed\n"})
        status, output = self.check()
        self.assertEqual(status, 0, output)
        self.assertIn("(1 compiled", output)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
