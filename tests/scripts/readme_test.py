#!/usr/bin/env python3
"""The README's lists that the code also holds: velmora's options (app/options.md, which --help prints,
against the parser in app/main.cpp) and the tour's step kinds (src/platform/ui/Tour.cpp)."""
import os
import re
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return f.read()


def table_options(table):
    """The options a Markdown table names in its first column: `--x ARG`, `-h`."""
    names = set()
    for line in table.splitlines()[2:]:
        first = line.split(" | ")[0]
        names.update(re.findall(r"`(--?[a-z][a-z-]*)", first))
    return names


class ReadmeTest(unittest.TestCase):
    def test_the_readme_shows_the_options_table_that_help_prints(self):
        readme = read("README.md")
        match = re.search(r"<!-- app/options.md -->\n(.*?)<!-- end app/options.md -->", readme, re.S)
        self.assertIsNotNone(match, "README.md lacks the options table between its markers")
        self.assertEqual(match.group(1), read("app/options.md"),
                         "README.md's options table differs from app/options.md")

    def test_the_options_table_names_every_option_the_client_takes_and_no_other(self):
        parsed = set(re.findall(r'arg == "(--?[a-z][a-z-]*)"', read("app/main.cpp")))
        self.assertTrue(parsed)
        self.assertEqual(table_options(read("app/options.md")), parsed)

    def test_the_readme_shows_every_kind_of_tour_step(self):
        kinds = re.findall(r'\{"(\w+)", Action::', read("src/platform/ui/Tour.cpp"))
        self.assertTrue(kinds)
        tours = read("README.md").split("## Tours", 1)[1].split("\n## ", 1)[0]
        missing = [kind for kind in kinds + ["textOf"] if '{"%s":' % kind not in tours]
        self.assertEqual(missing, [], "tour steps the README's Tours section does not show")


if __name__ == "__main__":
    unittest.main()
