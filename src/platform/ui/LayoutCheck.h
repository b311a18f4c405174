#pragma once

#include <string>
#include <vector>

namespace ui {

class View;

// What a check of the shown screens' layout finds: text over text, text that does not fit, content
// that cannot be seen.
struct LayoutFinding {
    enum class Rule {
        // Two views draw text over each other.
        Overlap,
        // A label's or a button's text does not fit: an ellipsis, lines left out, letters cut at an
        // edge (its own, or a clipping view's that no scrolling moves).
        Cut,
        // A view draws past the edge of its window.
        Outside,
        // A view stays under the tab bar, an input bar or the keyboard, where no scrolling brings it out.
        UnderBar,
        // A text shown in another language than the code's holds one of the code's own texts
        // (LayoutRules::untranslated). What people wrote shows as written: typed text passes, and the
        // views that show posts, names or messages are named by their role as exceptions of this rule.
        Untranslated,
    };
    Rule rule = Rule::Overlap;
    // The views, each as its class, its text and the view of the client it lies in:
    // "Label “Latest replies” in HNPCircleHeaderView".
    std::vector<std::string> views;

    // "overlap", "cut", "outside", "under-bar", "untranslated".
    static const char* name(Rule rule);
    // "cut: Label “Chann…” in HNPPindaoFansCell".
    std::string describe() const;
};

// A finding that is the screen's design, said once with the reason: a text kept to a line limit with
// an ellipsis, or what people wrote shown as written. It applies to the one view of its owner that
// plays the role it names: a view of its rule that is (or lies in) a view of class `owner`, or lies on
// a screen (a view controller's view) of that class, and has the identifier and line limit it names
// (under the untranslated rule the identifier may be a view's around it: the one holding the post or
// the name). It never covers a button's title otherwise: a button's label names what a tap does and
// must show whole. A cut it covers shows its ellipsis: a text cut with no mark (lines left out, letters
// cut at an edge) is a finding all the same. Counts and prices are never named by one: a number must
// show whole.
struct LayoutException {
    LayoutFinding::Rule rule = LayoutFinding::Rule::Cut;
    // A class name, with or without its namespace: a view's or a view controller's.
    std::string owner;
    // The view's role: its accessibility identifier. An exception without one covers nothing, so that
    // a line limit alone never excuses every label of its owner.
    std::string identifier;
    // A label's line limit when not negative (1: a one-line label).
    int lines = -1;
    std::string reason;
};

struct LayoutRules {
    // The classes of the bars content must not stay under (the tab bar's, an input bar's); the tab
    // bar of the platform and the keyboard are always such.
    std::vector<std::string> bars;
    std::vector<LayoutException> exceptions;
    // Pieces of the code's own texts (its literals cut at their format specifiers) that a screen shown
    // in another language must not show; empty when the screens speak the code's language. A piece
    // of one Han letter counts only standing apart from other Han letters (the "万" of "1.0万", not
    // of a name).
    std::vector<std::string> untranslated;
};

// Checks every shown window (laid out first) against the rules above; a view that is hidden, fully
// transparent, clipped away or covered by an opaque view drawn after it shows nothing and takes no
// part. Main thread only.
std::vector<LayoutFinding> checkLayout(const LayoutRules& rules = {});

// Whether `exception` covers what `view` shows under its rule.
bool matches(const LayoutException& exception, const View& view);

} // namespace ui
