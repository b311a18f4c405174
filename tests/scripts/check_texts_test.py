#!/usr/bin/env python3
"""Cases for scripts/check-texts: small trees whose code looks up texts a language table lacks, each in
one way the checker must see, texts shown untranslated, tables it must refuse, and trees it must pass. Each tree gets its own
copy of the checker in scripts/, which checks the tree it sits in."""
import json
import os
import sys
import unittest

from checker_cases import CheckerCases

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "..", "..", "scripts", "check-texts")

KEYS = {
    "确定": ("OK", "གཏན་འཁེལ།"),
    "取消": ("Cancel", "ཕྱིར་འཐེན།"),
    "评论": ("Comments", "བསམ་འཆར།"),
    "分享": ("Share", "མཉམ་སྤྱོད།"),
    "置顶": ("Pin", "རྩེར་འཇོག"),
    "精华": ("Best", "སྙིང་བཅུད།"),
    "热门": ("Hot", "དར་ཤོས།"),
    "1天": ("1 day", "ཉིན་1"),
    "推荐": ("For You", "འོས་སྦྱོར།"),
    "已收藏": ("Saved", "ཉར་ཚགས་ཟིན།"),
    "收藏": ("Save", "ཉར་ཚགས།"),
    "%@申请成为%@": ("%@ applies for %@", "%@ཡིས་%@ཞུ་འཇུག་ཕུལ།"),
    "共%ld人": ("%ld people", "མི་%ld"),
    "支付宝": ("Alipay", "Alipay"),
}


def tables(keys):
    def table(index):
        return json.dumps({k: (k if index is None else v[index]) for k, v in keys.items()}, ensure_ascii=False)
    return {
        "resources/lang/zh-Hans/Localizable.json": table(None),
        "resources/lang/en/Localizable.json": table(0),
        "resources/lang/bo-CN/Localizable.json": table(1),
    }


# Every way the client looks a text up, each key in all three tables; and literals that are no key
# (joined to other text, given to another call, in comments and raw strings).
GOOD_TREE = {
    **tables(KEYS),
    "src/core/util/QLLocalizable.h":
        "inline std::string localized(std::string_view key)\n{\n"
        "    return QLLocalizable::localizedString(key);\n}\n"
        "constexpr const char* textKey(const char* key)\n{\n    return key;\n}\n",
    "src/posts/Row.cpp":
        'constexpr const char* kShare = "分享";\n'
        "std::string caption(const char* text)\n{\n    return QLLocalizable::localizedString(text);\n}\n"
        "Row::Row(const std::string& id, const std::string& title)\n    : ui::Cell(Style::Plain, id)\n"
        "    , title_{caption(title.c_str())}\n{\n    label_->setText(caption(title.c_str()));\n}\n"
        "void Row::build()\n{\n"
        '    ok->setTitle(localized("确定"));\n'
        '    no->setTitle(QLLocalizable::localizedString("取消"));\n'
        '    count->setTitle(std::to_string(n) + localized("评论"));\n'
        "    share->setTitle(localized(kShare));\n"
        '    saved->setTitle(localized(on ? "已收藏" : "收藏"));\n'
        '    auto badge = [this](const char* title) { return localized(title); };\n'
        '    top->setTitle(badge("置顶"));\n'
        '    who->setText(fill(localized("%@申请成为%@"), {a, b}));\n'
        '    many->setText(base::format(localized("共%ld人"), n));\n'
        '    joined->setText(localized("评" + std::string("论")));\n'
        '    other->setText(localized(base::trim("  未列出  ")));\n'
        '    // localized("注释里的");\n'
        '    raw->setText(R"(localized("原样的"))");\n'
        "}\n"
        'Alipay::Alipay()\n    : Row("alipay", "支付宝")\n{\n}\n'
        'bool pinned(const Json& post)\n{\n    return post["flag"] == wire("置顶");\n}\n',
    "src/posts/Tables.cpp":
        "constexpr Duration kDurations[] = {{textKey(\"1天\"), 1440}};\n"
        "const char* elite = on ? textKey(\"精华\") : textKey(\"热门\");\n"
        '// The tab names below are looked up. textKeys: "推荐"\n'
        'constexpr const char* kTabs = R"({"name":"推荐"})";\n',
    "scripts/check-texts.exceptions":
        '# Not mended yet.\nsrc/posts/Row.cpp: "评"\nsrc/posts/Row.cpp: "论"\nsrc/posts/Row.cpp: "  未列出  "\n',
}


def with_entry(code, key, value):
    """The good tree's table of `code` with `key` set to `value` (None: left out)."""
    path = f"resources/lang/{code}/Localizable.json"
    table = json.loads(GOOD_TREE[path])
    if value is None:
        table.pop(key, None)
    else:
        table[key] = value
    return {path: json.dumps(table, ensure_ascii=False)}


def extra(code):
    return {"src/posts/Extra.cpp": code}


# (what it shows, files added to or replacing the good tree's, what the report must say; nothing
# for a tree that must pass)
CASES = [
    ("a literal the English table lacks", extra('auto a = localized("新的");\n'),
     ['src/posts/Extra.cpp:1: resources/lang/en/Localizable.json has no entry for "新的"',
      'resources/lang/bo-CN/Localizable.json has no entry for "新的"',
      'resources/lang/zh-Hans/Localizable.json has no entry for "新的"']),
    ("an empty Tibetan entry", with_entry("bo-CN", "确定", ""),
     ['src/posts/Row.cpp:14: resources/lang/bo-CN/Localizable.json holds an empty entry for "确定"']),
    ("a key handed on through two wrappers",
     extra("std::string tr(const std::string& key)\n{\n    return localized(key);\n}\n"
           "void toast(int seconds, std::string text)\n{\n    show(tr(std::move(text)), seconds);\n}\n"
           'void f()\n{\n    toast(2, "没有的");\n}\n'),
     ['src/posts/Extra.cpp:11: resources/lang/en/Localizable.json has no entry for "没有的"']),
    ("a constant", extra('constexpr const char* kGone = "没有的";\nauto a = localized(kGone);\n'),
     ['resources/lang/en/Localizable.json has no entry for "没有的"']),
    ("either side of a choice", extra('auto a = localized(on ? "确定" : "没有的");\n'),
     ['src/posts/Extra.cpp:1: resources/lang/en/Localizable.json has no entry for "没有的"']),
    ("a lambda's argument", extra('auto say = [](const char* what) { return localized(what); };\nsay("没有的");\n'),
     ['src/posts/Extra.cpp:2: resources/lang/en/Localizable.json has no entry for "没有的"']),
    ("a constructor's argument from an initializer list",
     extra('Wechat::Wechat()\n    : Row("wechat", "微信")\n{\n}\n'),
     ['src/posts/Extra.cpp:2: resources/lang/en/Localizable.json has no entry for "微信"']),
    ("a marked table entry", extra('constexpr Row kRows[] = {{"a.png", textKey("没有的")}};\n'),
     ['src/posts/Extra.cpp:1: resources/lang/en/Localizable.json has no entry for "没有的"']),
    ("a key listed in a comment", extra('// textKeys: "推荐", "没有的"\n'),
     ['src/posts/Extra.cpp:1: resources/lang/en/Localizable.json has no entry for "没有的"']),
    ("a translation that drops a specifier", with_entry("en", "%@申请成为%@", "%@ applies"),
     ['resources/lang/en/Localizable.json: "%@ applies" has the specifiers [\'@\'], its key "%@申请成为%@" '
      "['@', '@']"]),
    ("a translation with another kind of specifier", with_entry("bo-CN", "共%ld人", "མི་%d"),
     ['resources/lang/bo-CN/Localizable.json: "མི་%d"']),
    ("a table that is no JSON", {"resources/lang/en/Localizable.json": '{"确定": "OK",}'},
     ["resources/lang/en/Localizable.json: not a JSON table"]),
    ("a key listed twice", {"resources/lang/bo-CN/Localizable.json":
                            GOOD_TREE["resources/lang/bo-CN/Localizable.json"][:-1] + ', "确定": "OK"}'},
     ['resources/lang/bo-CN/Localizable.json: "确定" is listed twice']),
    ("an entry that is no text", with_entry("en", "取消", 3),
     ['resources/lang/en/Localizable.json: "取消" is not a text']),
    ("a shown literal neither looked up nor marked", extra('void f()\n{\n    title->setText("新的");\n}\n'),
     ['src/posts/Extra.cpp:3: "新的" is shown untranslated']),
    ("a Tibetan one", extra('auto a = std::string("ཕྱིར་འཐེན།");\n'),
     ['src/posts/Extra.cpp:1: "ཕྱིར་འཐེན།" is shown untranslated']),
    ("one joined to a marked text", extra('auto a = wire("置顶") + std::string("精华帖");\n'),
     ['src/posts/Extra.cpp:1: "精华帖" is shown untranslated']),
    ("one excepted in another file", {"src/posts/Other.cpp": 'auto a = localized("评" + std::string("论"));\n'},
     ['src/posts/Other.cpp:1: "评" is shown untranslated']),
    ("an exception that no longer holds",
     {"scripts/check-texts.exceptions": GOOD_TREE["scripts/check-texts.exceptions"] + 'src/posts/Row.cpp: "确定"\n'},
     ['scripts/check-texts.exceptions:5: src/posts/Row.cpp holds no unmarked "确定" any more']),
    ("the good tree", {}, []),
    ("marked texts, Latin ones and comments",
     extra('auto a = wire( "ཕྱིར་འཐེན།" );\nauto b = base::equal(x, "OK");\n/* "新的" */\nauto c = \'"\';\n'), []),
    ("entries no code looks up, the service's words", with_entry("en", "广场", "Square"), []),
]


class CheckTextsTest(CheckerCases):
    CHECKER = CHECKER
    NAME = "check-texts"
    GOOD_TREE = GOOD_TREE
    CASES = CASES

    def test_cases(self):
        self.check_cases()

    def test_shown_pieces(self):
        # What the sweep looks for on screens in another language: the keys and the unmarked literals,
        # cut at specifiers and line breaks; the service's wording is no text of the code's.
        status, output = self.run_checker(
            extra('void f()\n{\n    a->setText("新的\\n第二行");\n    b = wire("仅服务");\n}\n'), ["--shown"])
        self.assertEqual(status, 0, output)
        shown = json.loads(output)
        for piece in ("确定", "1天", "申请成为", "共", "人", "评", "未列出", "新的", "第二行"):
            self.assertIn(piece, shown)
        for text in ("%@申请成为%@", "共%ld人", "  未列出  ", "新的\n第二行", "仅服务", "OK"):
            self.assertNotIn(text, shown)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
