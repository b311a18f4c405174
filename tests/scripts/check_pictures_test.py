#!/usr/bin/env python3
"""Cases for scripts/check-pictures: small trees whose code asks for pictures the bundle lacks, each in
one way the checker must see, and trees it must pass. Each tree gets its own copy of the checker in
scripts/, which checks the tree it sits in."""
import os
import sys
import unittest

from checker_cases import CheckerCases

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "..", "..", "scripts", "check-pictures")

# A small tree whose every picture name resolves: the tables the checker reads, a wrapper that hands
# its argument on to the loader, a constant, the 2x, 1x and 3x files of the bundle, and the literals
# that name no picture of the bundle (joined, a path, a format, a share's file name, comments).
GOOD_TREE = {
    "resources/images/menu@2x.png": "",
    "resources/images/tab@2x.png": "",
    "resources/images/pen@2x.png": "",
    "resources/images/weather01@2x.png": "",
    "resources/images/head@2x.png": "",
    "resources/images/here@2x.png": "",
    "resources/images/back@2x.jpg": "",
    "resources/images/three@3x.png": "",
    "resources/plain.png": "",
    "src/uikit/Tables.cpp":
        'constexpr MenuImage kMenuImages[] = {\n    {"刷新话题", "menu"},\n};\n'
        'auto items = web::menuItems({{"刷新", "tab"}, {"复制网址", ""}});\n'
        'const DrawToolButton kDrawToolButtons[] = {\n    {"pen", true},\n};\n'
        "const std::unordered_map<std::string, std::string>& iconTable()\n{\n"
        '    static const auto* table = new std::unordered_map<std::string, std::string>{{"晴", "weather01"}};\n'
        "    return *table;\n}\n"
        'auto icon = AccountFlow::addPageHead(*page, {{15, 30, 36, 36}, "head", {0, 0, 22, 22}, 95, 80}, [] {});\n',
    "src/uikit/Row.cpp":
        'constexpr const char* kArrow = "here.png";\n'
        "gfx::Image rowImage(const std::string& name)\n{\n"
        "    return gfx::Image::named(name).value_or(gfx::Image());\n}\n"
        "void Row::build()\n{\n"
        '    button->setImage(rowImage("here.png"));\n'
        "    arrow->setImage(*gfx::Image::named(kArrow));\n"
        '    bg = gfx::Image::named("back.jpg");\n'
        '    one = gfx::Image::named("plain");\n'
        '    big = gfx::Image::named("three");\n'
        '    level = gfx::Image::named("3.0_v" + std::to_string(grade) + ".png");\n'
        '    share.fileName = "photo.png";\n'
        '    path = base::format("%s/cache.png", folder);\n'
        '    // gfx::Image::named("commented.png");\n'
        '    /* gfx::Image::named("block.png"); */\n'
        '    text = R"(gfx::Image::named("raw.png"))";\n'
        "}\n",
}

# (what it shows, files added to or replacing the good tree's, what the report must say; nothing
# for a tree that must pass)
CASES = [
    ("a literal name", {"src/uikit/Extra.cpp": 'auto a = gfx::Image::named("gone.png");\n'},
     ['src/uikit/Extra.cpp:1: no picture "gone.png" in resources/']),
    ("a name of another kind than the file", {"src/uikit/Extra.cpp": 'auto a = gfx::Image::named("here.jpg");\n'},
     ['src/uikit/Extra.cpp:1: no picture "here.jpg"']),
    ("a name handed on through two wrappers",
     {"src/uikit/Extra.cpp":
          "gfx::Image tinted(const std::string& picture, int alpha)\n{\n"
          '    return gfx::Image::named(picture + ".png").value_or(gfx::Image());\n}\n'
          "gfx::Image faded(int alpha, std::string name)\n{\n    return tinted(std::move(name), alpha);\n}\n"
          'auto a = faded(3, "absent");\n'},
     ['src/uikit/Extra.cpp:9: no picture "absent.png"']),
    ("a constant",
     {"src/uikit/Extra.cpp": 'constexpr const char* kGone = "gone";\nauto a = gfx::Image::named(kGone);\n'},
     ['src/uikit/Extra.cpp:2: no picture "gone"']),
    ("a constant looked up with, not loaded",
     {"src/uikit/Extra.cpp":
          "void configure(const Row& row)\n{\n    icon = gfx::Image::named(row.picture);\n}\n"
          'constexpr const char* kKind = "kind";\n'
          "void f()\n{\n    configure({name, isFocused(kKind, id)});\n}\n"},
     []),
    ("either side of a choice",
     {"src/uikit/Extra.cpp": 'auto a = gfx::Image::named(on ? "here" : "off");\n'},
     ['src/uikit/Extra.cpp:1: no picture "off"']),
    ("a menu table's entry", {"src/postpage/Menu.cpp": 'constexpr MenuImage kMenuImages[] = {{"a", "nomenu"}};\n'},
     ['src/postpage/Menu.cpp:1: no picture "nomenu"']),
    ("names a wrapper joins, with a callback among its parameters",
     {"src/web/Bar.cpp":
          "gfx::Image imageNamed(const std::string& name)\n{\n"
          "    return gfx::Image::named(name).value_or(gfx::Image());\n}\n"
          "std::shared_ptr<ui::Button> Bar::button(const char* name, const std::function<void()>& action)\n{\n"
          '    b->setBackgroundImage(imageNamed(std::string(name) + ".png"));\n'
          '    b->setBackgroundImage(imageNamed(std::string(name) + "_.png"), ui::StateHighlighted);\n}\n'
          'auto back = button("here", [] {});\n'
          'auto gone = button("bar_back", [] {});\n'},
     ['src/web/Bar.cpp:10: no picture "here_.png"', 'src/web/Bar.cpp:11: no picture "bar_back.png"',
      'src/web/Bar.cpp:11: no picture "bar_back_.png"']),
    ("a table the checker no longer finds",
     {"src/uikit/Tables.cpp": 'constexpr MenuImage kMenuImages[] = {{"刷新话题", "menu"}};\n'},
     ["no picture table matches", "update the script"]),
    ("the good tree", {}, []),
]


class CheckPicturesTest(CheckerCases):
    CHECKER = CHECKER
    NAME = "check-pictures"
    GOOD_TREE = GOOD_TREE
    CASES = CASES

    def test_cases(self):
        self.check_cases()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
