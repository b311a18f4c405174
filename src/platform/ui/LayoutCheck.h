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
    };
    Rule rule = Rule::Overlap;
    // The views, each as its class, its text and the view of the client it lies in:
    // "Label “Latest replies” in HNPCircleHeaderView".
    std::vector<std::string> views;

    // "overlap", "cut", "outside", "under-bar".
    static const char* name(Rule rule);
    // "cut: Label “Chann…” in HNPPindaoFansCell".
    std::string describe() const;
};

// A finding that is the screen's design: a text kept to a line limit with an ellipsis, said once with
// the reason. It applies to the views of its rule that are (or lie in) a view of class `owner`, or lie
// on a screen (a view controller's view) of that class, and have the property it names.
struct LayoutException {
    LayoutFinding::Rule rule = LayoutFinding::Rule::Cut;
    // A class name, with or without its namespace: a view's or a view controller's.
    std::string owner;
    // The view's accessibility identifier when not empty.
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
};

// Checks every shown window (laid out first) against the rules above; a view that is hidden, fully
// transparent, clipped away or covered by an opaque view drawn after it shows nothing and takes no
// part. Main thread only.
std::vector<LayoutFinding> checkLayout(const LayoutRules& rules = {});

// Whether `exception` covers what `view` shows under its rule.
bool matches(const LayoutException& exception, const View& view);

} // namespace ui
