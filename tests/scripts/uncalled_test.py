#!/usr/bin/env python3
"""Cases for scripts/uncalled's reading of names: which functions a `// kept-uncalled` line keeps, which
markers it refuses for want of a reason, and the qualified name it makes of a demangled symbol. The
linking itself needs a build and is not here."""
import contextlib
import importlib.machinery
import importlib.util
import io
import os
import tempfile
import unittest
from unittest import mock

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "uncalled")
loader = importlib.machinery.SourceFileLoader("uncalled", SCRIPT)
spec = importlib.util.spec_from_loader("uncalled", loader)
uncalled = importlib.util.module_from_spec(spec)
loader.exec_module(uncalled)

HEADER = """namespace appsetting {
struct KRTab {
    int index;
};
// kept-uncalled
bool sd_ad();
}

class Hot : public Base {
public:
    // The answer of a menu no control shows.
    // kept-uncalled
    void requestData();
    void requestNEWS();
    struct Row {
        // kept-uncalled
        static Row fromJson(const Json& json);
    };
};

// kept-uncalled
class Group {
    bool hasLogin() const;
};

// kept-uncalled: the mute dialog, built whole; no page opens it yet
class MuteDialog {
    void show();
};

class Share {
    // kept-uncalled: a web page asks for it by name
    void shareWithType(int type);
    // kept-uncalled
    // the panel's close button, shown on tablets only
    void dismiss();
    // kept-uncalled:
    void bgBtnClick();
    // kept-uncalledness
    void btnClick();
};

template <int Unit> class Amount {
    // kept-uncalled: the stand-in subtracts with it
    Amount minus(Amount other) const;
};

// kept-uncalled: frame helpers every screen may use
namespace AdjustFrame {

double x(const View& view);

} // namespace AdjustFrame
"""


class UncalledTest(unittest.TestCase):
    def test_a_marker_keeps_the_declaration_under_it_in_its_class(self):
        # A marker keeps what is under it, comment lines skipped, with or without its reason (one
        # without is refused before any listing); a colon with nothing after it, or a longer word, is
        # no marker.
        with tempfile.TemporaryDirectory() as source:
            with open(os.path.join(source, "Hot.h"), "w", encoding="utf-8") as header:
                header.write(HEADER)
            with open(os.path.join(source, "Hot.cpp"), "w", encoding="utf-8") as ignored:
                ignored.write("// kept-uncalled\nvoid notADeclaration();\n")
            kept = uncalled.kept_names(source)
        self.assertEqual(kept, {"sd_ad", "Hot::requestData", "Hot::Row::fromJson", "Group::", "MuteDialog::",
                                "Share::shareWithType", "Share::dismiss", "Amount::minus",
                                "AdjustFrame::"})
        cases = [
            ("appsetting::sd_ad", True),
            ("Hot::requestData", True),
            ("ns::Hot::requestData", True),
            ("Hot::requestNEWS", False),
            ("Plate::requestData", False),
            ("Hot::Row::fromJson", True),
            ("Group::hasLogin", True),
            ("velmora::Group::hasLogin", True),
            ("GroupBuilder::hasLogin", False),
            ("MyGroup::hasLogin", False),
            ("MuteDialog::show", True),
            ("Share::shareWithType", True),
            ("Share::dismiss", True),
            ("Share::bgBtnClick", False),
            ("Share::btnClick", False),
            ("AdjustFrame::x", True),
            ("Amount::minus", True),
            ("Share::minus", False),
        ]
        for name, expected in cases:
            self.assertEqual(uncalled.is_kept(name, kept), expected, name)

    def test_a_marker_without_a_reason_stops_the_run_with_its_file_and_line(self):
        with tempfile.TemporaryDirectory() as top:
            files = {
                "src/feature/Hot.h": HEADER,
                "src/feature/Hot.cpp": "// kept-uncalled\nvoid notADeclaration();\n",
                "app/Main.cpp": "int main()\n{\n    //kept-uncalled :  \n}\n",
                # Outside src/ and app/, and not a source: not read.
                "tools/Tool.h": "// kept-uncalled\nvoid tool();\n",
                "src/feature/README.md": "// kept-uncalled\n",
            }
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(top, path)), exist_ok=True)
                with open(os.path.join(top, path), "w", encoding="utf-8") as out:
                    out.write(text)
            printed = io.StringIO()
            with mock.patch.object(uncalled, "root", top), mock.patch("sys.argv", ["uncalled"]), \
                    mock.patch("subprocess.run", side_effect=AssertionError("built with a finding")), \
                    contextlib.redirect_stdout(printed), contextlib.redirect_stderr(io.StringIO()), \
                    self.assertRaises(SystemExit) as stopped:
                uncalled.main()
        self.assertEqual(stopped.exception.code, 1)
        self.assertEqual([line.split(": ")[0] for line in printed.getvalue().splitlines()],
                         ["app/Main.cpp:3", "src/feature/Hot.cpp:1"] +
                         ["src/feature/Hot.h:%d" % line for line in (5, 12, 16, 21, 34, 37)])

    def test_every_marker_of_this_tree_gives_its_reason(self):
        self.assertEqual(uncalled.reasonless_markers(os.path.join(HERE, "..", "..")), [])

    def test_a_symbol_is_named_without_return_type_parameters_or_template_arguments(self):
        cases = [
            ("Hot::requestData()", "Hot::requestData"),
            ("ActionResult<discoveractions::FetchFmInfo::Data> ActionRequest::read<discoveractions::"
             "FetchFmInfo>(nlohmann::basic_json<std::map, std::vector> const&)", "ActionRequest::read"),
            ("Amount<(AmountUnit)1>::isZero() const", "Amount::isZero"),
            ("ApiUrl::baseURLIMStr[abi:cxx11]()", "ApiUrl::baseURLIMStr"),
            ("(anonymous namespace)::splitAt(std::basic_string_view<char, std::char_traits<char> >, char)",
             "{anonymous}::splitAt"),
            ("std::__cxx11::basic_string<char> const& std::forward<X>(X&)", "std::forward"),
        ]
        for symbol, name in cases:
            self.assertEqual(uncalled.plain(symbol), name, symbol)

    def test_a_template_function_is_reached_when_one_instantiation_is(self):
        reached = uncalled.reached_templates([
            ("Amount<(AmountUnit)0>::typed(std::basic_string_view<char, std::char_traits<char> >)", True),
            ("Amount<(AmountUnit)1>::typed(std::basic_string_view<char, std::char_traits<char> >)", False),
            ("Amount<(AmountUnit)1>::minus(Amount<(AmountUnit)1>) const", False),
            ("Amount<(AmountUnit)0>::fromJson(nlohmann::basic_json<std::map> const&)", True),
            ("Amount<(AmountUnit)0>::fromJson(nlohmann::basic_json<std::map> const&, "
             "std::basic_string_view<char, std::char_traits<char> >)", False),
        ])
        cases = [
            ("Amount<(AmountUnit)1>::typed(std::basic_string_view<char, std::char_traits<char> >)", True),
            ("Amount<(AmountUnit)0>::minus(Amount<(AmountUnit)0>) const", False),
            # An overload is a declaration of its own.
            ("Amount<(AmountUnit)1>::fromJson(nlohmann::basic_json<std::map> const&, "
             "std::basic_string_view<char, std::char_traits<char> >)", False),
        ]
        for symbol, expected in cases:
            self.assertEqual(uncalled.untemplated(symbol) in reached, expected, symbol)


if __name__ == "__main__":
    unittest.main()
