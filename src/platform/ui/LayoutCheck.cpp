#include "ui/LayoutCheck.h"

#include "base/Utf16.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TabBar.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/UIDriver.h"
#include "ui/Window.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <set>

namespace ui {

namespace {

// Differences below this many points are rounding, or glyphs reaching a little past their advance.
constexpr double kSlack = 1;
constexpr double kFar = 1e7;
const Rect kEverywhere(-kFar, -kFar, 2 * kFar, 2 * kFar);

struct Node {
    View* view = nullptr;
    // Its superview's node, or none for a window.
    std::optional<size_t> parent;
    Window* window = nullptr;
    // Its bounds on screen.
    Rect frame;
    // Where its own drawing can show: the clipping views around it (itself too when it clips), and
    // the same within the screen.
    Rect clip;
    Rect onScreen;
    double alpha = 1;
    bool opaque = false;
    // What an opaque view hides of what was drawn before it.
    Rect cover;
    bool bar = false;
    // Inside a bar (or one itself).
    bool inBar = false;
    std::optional<View::DrawnText> text;
    // What it draws on screen, unclipped: its text's ink, an image view's frame. Empty for none.
    Rect content;
};

// A class's name as it is written in the code that made it (a test's classes live in an anonymous
// namespace).
std::string written(std::string name)
{
    const std::string anonymous = "(anonymous namespace)::";
    for (size_t at = name.find(anonymous); at != std::string::npos; at = name.find(anonymous))
        name.erase(at, anonymous.size());
    return name;
}

std::string shortName(const std::string& name)
{
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

bool isNamed(const std::string& full, const std::string& name)
{
    return full == name || shortName(full) == name;
}

bool isNamed(const View& view, const std::string& name)
{
    return isNamed(UIDriver::className(view), name);
}

Rect toScreen(const View& view, const Rect& rect)
{
    Rect r = view.convertRectTo(rect, nullptr);
    if (auto window = view.window())
        r = r.offsetBy(window->frame().x(), window->frame().y());
    return r;
}

// Whether `inner` lies within `outer`, give or take the slack.
bool within(const Rect& inner, const Rect& outer)
{
    return inner.minX() >= outer.minX() - kSlack && inner.maxX() <= outer.maxX() + kSlack
        && inner.minY() >= outer.minY() - kSlack && inner.maxY() <= outer.maxY() + kSlack;
}

// An area large enough to be seen, not a touch of two edges.
bool sizable(const Rect& r)
{
    return r.width() > kSlack && r.height() > kSlack;
}

// Whether an image has no see-through pixels, judged on a grid of them.
bool isOpaque(const gfx::Image& image)
{
    constexpr int kSteps = 4;
    const int width = image.pixelWidth(), height = image.pixelHeight();
    if (width <= 0 || height <= 0)
        return false;
    for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps; ++j)
            if (image.pixel((width - 1) * i / kSteps, (height - 1) * j / kSteps).alpha < 0.99)
                return false;
    return true;
}

// A button's background picture or an image view's picture stretched or cut to the whole view.
bool fillsWithOpaqueImage(const View& view)
{
    if (auto* button = dynamic_cast<const Button*>(&view))
        return isOpaque(button->currentBackgroundImage());
    if (auto* image = dynamic_cast<const ImageView*>(&view))
        return (view.contentMode() == ContentMode::ScaleToFill
                   || view.contentMode() == ContentMode::ScaleAspectFill)
            && isOpaque(image->image());
    return false;
}

// The code point starting at byte `at` of UTF-8 `text`, and where the next one starts.
char32_t codePointAt(const std::string& text, size_t at, size_t& next)
{
    const auto byte = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    const unsigned lead = byte(at);
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (size_t k = 1; k < length; ++k)
        point = (point << 6) | (byte(at + k) & 0x3F);
    next = std::min(text.size(), at + length);
    return point;
}

bool isHan(char32_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0x20000 && c <= 0x3134F);
}

size_t hanLetters(const std::string& text)
{
    size_t count = 0;
    for (size_t at = 0, next = 0; at < text.size(); at = next)
        count += isHan(codePointAt(text, at, next)) ? 1 : 0;
    return count;
}

// Whether the Han letter ends right before byte `at` of `text`.
bool hanBefore(const std::string& text, size_t at)
{
    size_t start = at;
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return false;
    size_t next = 0;
    return isHan(codePointAt(text, start - 1, next));
}

// Whether `text` holds `piece`; a piece of one Han letter only apart from other Han letters (a word
// of its own, not a letter of a name).
bool holdsPiece(const std::string& text, const std::string& piece)
{
    if (piece.empty())
        return false;
    const bool alone = hanLetters(piece) == 1;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        if (!alone)
            return true;
        size_t next = 0;
        const size_t end = at + piece.size();
        if (!hanBefore(text, at) && (end >= text.size() || !isHan(codePointAt(text, end, next))))
            return true;
    }
    return false;
}

class Checker {
public:
    explicit Checker(const LayoutRules& rules)
        : rules_(rules)
    {
    }

    std::vector<LayoutFinding> run()
    {
        auto& app = Application::shared();
        app.layoutIfNeeded();
        screen_ = Screen::main().bounds();
        for (const auto& window : app.windows())
            visit(*window, std::nullopt, kEverywhere, 1, false);
        checkOverlaps();
        checkCuts();
        checkOutside();
        checkUnderBars();
        checkUntranslated();
        return std::move(findings_);
    }

private:
    void visit(View& view, std::optional<size_t> parent, const Rect& clipIn, double alphaIn, bool inBar)
    {
        if (view.isHidden() || view.alpha() <= 0)
            return;
        Node node;
        node.view = &view;
        node.parent = parent;
        node.window = parent ? nodes_[*parent].window : dynamic_cast<Window*>(&view);
        node.frame = toScreen(view, view.bounds());
        node.clip = view.clipsToBounds() ? clipIn.intersection(node.frame) : clipIn;
        node.onScreen = node.clip.intersection(screen_);
        node.alpha = alphaIn * view.alpha();
        node.opaque
            = node.alpha >= 0.99 && (view.backgroundColor().alpha >= 0.99 || fillsWithOpaqueImage(view));
        // A rounded view covers what lies inside its corners' arcs: 0.3 of the radius in from each side.
        const double radius
            = std::min(view.cornerRadius(), std::min(node.frame.width(), node.frame.height()) / 2);
        node.cover = node.frame.insetBy(0.3 * radius, 0.3 * radius).intersection(clipIn);
        node.bar = dynamic_cast<const TabBar*>(&view) != nullptr
            || std::any_of(rules_.bars.begin(), rules_.bars.end(),
                [&](const std::string& name) { return isNamed(view, name); });
        node.inBar = inBar || node.bar;
        node.text = view.drawnText();
        if (node.text && node.text->text.empty())
            node.text.reset();
        if (node.text)
            node.content = toScreen(view, node.text->ink);
        else if (auto* image = dynamic_cast<const ImageView*>(&view); image && image->image())
            node.content = node.frame;
        else if (auto* button = dynamic_cast<const Button*>(&view);
                 button && button->currentBackgroundImage())
            node.content = node.frame;
        const size_t index = nodes_.size();
        nodes_.push_back(std::move(node));
        const Rect clip = nodes_[index].clip;
        if (clip.isEmpty())
            return;
        const bool childrenInBar = nodes_[index].inBar;
        // A copy: laying out is over, but a subview list must not change under the walk.
        const auto subviews = view.subviews();
        for (const auto& child : subviews)
            visit(*child, index, clip, nodes_[index].alpha, childrenInBar);
    }

    bool isAncestor(size_t ancestor, size_t of) const
    {
        for (auto p = nodes_[of].parent; p; p = nodes_[*p].parent)
            if (*p == ancestor)
                return true;
        return false;
    }

    // The root view of the screen node `index` lies on (a view controller's view), or none.
    std::optional<size_t> screenOf(size_t index) const
    {
        for (std::optional<size_t> at = index; at; at = nodes_[*at].parent)
            if (nodes_[*at].view->viewController())
                return at;
        return std::nullopt;
    }

    // Whether an opaque view drawn after node `index` hides `area` (bars too, unless told not to). A
    // text drawn over another on the same screen hides it with its own background: that is no cover
    // but the overlap itself, so the views of node `over` and around it on that screen do not count.
    bool covered(
        size_t index, const Rect& area, bool byBars = true, std::optional<size_t> over = std::nullopt) const
    {
        for (size_t k = index + 1; k < nodes_.size(); ++k) {
            const Node& node = nodes_[k];
            if (!node.opaque || (!byBars && node.inBar) || isAncestor(k, index))
                continue;
            if (over && !node.inBar && (k == *over || isAncestor(k, *over)) && screenOf(k)
                && screenOf(k) == screenOf(index))
                continue;
            if (node.cover.contains(area))
                return true;
        }
        return false;
    }

    // What of node `index`'s content shows: within its clips and the screen, not hidden by a view
    // drawn after it. Empty when nothing shows.
    Rect shown(size_t index) const
    {
        const Node& node = nodes_[index];
        if (node.content.isEmpty())
            return {};
        Rect visible = node.content.intersection(node.onScreen);
        if (!sizable(visible) || covered(index, visible))
            return {};
        return visible;
    }

    // The text of node `index` within its clips and the screen, covered or not.
    Rect visibleText(size_t index) const
    {
        return nodes_[index].content.intersection(nodes_[index].onScreen);
    }

    bool excepted(LayoutFinding::Rule rule, size_t index) const
    {
        return std::any_of(rules_.exceptions.begin(), rules_.exceptions.end(),
            [&](const LayoutException& e) { return e.rule == rule && matches(e, *nodes_[index].view); });
    }

    // The view a person would name: a button rather than its title.
    const View& named(size_t index) const
    {
        const View* view = nodes_[index].view;
        if (auto* button = dynamic_cast<const Button*>(view->superviewPointer());
            button && dynamic_cast<const Label*>(view))
            return *button;
        return *view;
    }

    std::string describe(size_t index) const
    {
        const View& view = named(index);
        std::string out = shortName(UIDriver::className(view));
        if (const auto& text = nodes_[index].text) {
            std::string shownText = text->text;
            for (char& c : shownText)
                if (c == '\n')
                    c = ' ';
            constexpr size_t kMostCharacters = 24;
            if (base::utf16Length(shownText) > kMostCharacters)
                shownText = base::utf16Substring(shownText, 0, kMostCharacters) + "…";
            out += " “" + shownText + "”";
        }
        // The nearest view of the client's own classes around it.
        for (const View* up = view.superviewPointer(); up; up = up->superviewPointer()) {
            const std::string name = written(UIDriver::className(*up));
            if (name.rfind("ui::", 0) != 0) {
                out += " in " + name;
                break;
            }
        }
        return out;
    }

    void add(LayoutFinding::Rule rule, std::vector<std::string> views)
    {
        findings_.push_back(LayoutFinding{rule, std::move(views)});
    }

    // The texts that show, at least in part.
    std::vector<size_t> texts() const
    {
        std::vector<size_t> out;
        for (size_t i = 0; i < nodes_.size(); ++i)
            if (nodes_[i].text && !shown(i).isEmpty())
                out.push_back(i);
        return out;
    }

    void checkOverlaps()
    {
        // A text hidden whole lies behind on purpose (a caption under a page that a pull reveals);
        // one that shows in part and is covered where another text is drawn is drawn over.
        const std::vector<size_t> shownTexts = texts();
        for (size_t a = 0; a < shownTexts.size(); ++a) {
            for (size_t b = a + 1; b < shownTexts.size(); ++b) {
                const size_t i = shownTexts[a], j = shownTexts[b];
                if (isAncestor(i, j))
                    continue;
                const Rect both = visibleText(i).intersection(visibleText(j));
                if (!sizable(both) || covered(i, both, true, j) || covered(j, both))
                    continue;
                if (excepted(LayoutFinding::Rule::Overlap, i) || excepted(LayoutFinding::Rule::Overlap, j))
                    continue;
                add(LayoutFinding::Rule::Overlap, {describe(i), describe(j)});
            }
        }
    }

    // Whether the text of node `index` lies beyond where a clipping view around it can show it, with
    // its scrolling: a scroll view shows all of its content in turn.
    bool cutByClip(size_t index) const
    {
        Rect text = nodes_[index].content;
        for (auto p = nodes_[index].parent; p; p = nodes_[*p].parent) {
            const View& view = *nodes_[*p].view;
            if (!view.clipsToBounds())
                continue;
            Rect reach = nodes_[*p].frame;
            if (auto* scroll = dynamic_cast<const ScrollView*>(&view)) {
                const Point low = scroll->minimumContentOffset(), high = scroll->maximumContentOffset();
                const Size size = view.bounds().size;
                reach = toScreen(view,
                    Rect(std::min(low.x, view.bounds().x()), std::min(low.y, view.bounds().y()),
                        std::max(high.x, view.bounds().x()) - std::min(low.x, view.bounds().x()) + size.width,
                        std::max(high.y, view.bounds().y()) - std::min(low.y, view.bounds().y())
                            + size.height));
            }
            if (!within(text, reach))
                return true;
            // Scrolled inside this view, the text shows wherever the view shows: past it, only the part
            // shown now can be cut by a clipping view further out (a list on pages that move sideways).
            if (dynamic_cast<const ScrollView*>(&view)) {
                text = text.intersection(nodes_[*p].frame);
                if (text.isEmpty())
                    return false;
            }
        }
        return false;
    }

    void checkCuts()
    {
        for (size_t i : texts()) {
            // A label's text, or a field's placeholder (a field reports typed text, which scrolls, whole).
            if (!dynamic_cast<const Label*>(nodes_[i].view)
                && !dynamic_cast<const TextField*>(nodes_[i].view))
                continue;
            const bool clipped = cutByClip(i);
            if (!nodes_[i].text->cut && !clipped)
                continue;
            // A line kept short by design shows where it was cut: a text cut without its ellipsis
            // hides that there is more.
            const bool marked = nodes_[i].text->ellipsized && !clipped;
            if (!marked || !excepted(LayoutFinding::Rule::Cut, i))
                add(LayoutFinding::Rule::Cut, {describe(i)});
        }
    }

    void checkOutside()
    {
        for (size_t i = 0; i < nodes_.size(); ++i) {
            const Node& node = nodes_[i];
            if (node.content.isEmpty() || !node.window || shown(i).isEmpty())
                continue;
            const Rect drawn = node.content.intersection(node.clip);
            if (within(drawn, node.window->frame()))
                continue;
            if (!excepted(LayoutFinding::Rule::Outside, i))
                add(LayoutFinding::Rule::Outside, {describe(i)});
        }
    }

    // How far the scroll views around node `index` (not those around `bar` too) can still move its
    // content up.
    double scrollLeft(size_t index, std::optional<size_t> bar) const
    {
        double left = 0;
        for (auto p = nodes_[index].parent; p; p = nodes_[*p].parent) {
            if (bar && isAncestor(*p, *bar))
                break;
            if (auto* scroll = dynamic_cast<const ScrollView*>(nodes_[*p].view);
                scroll && scroll->isScrollEnabled())
                left += std::max(0.0, scroll->maximumContentOffset().y - scroll->contentOffset().y);
        }
        return left;
    }

    // The nearest scroll view that scrolls node `index` (not one around `bar` too).
    std::optional<size_t> scrollerOf(size_t index, std::optional<size_t> bar) const
    {
        for (auto p = nodes_[index].parent; p; p = nodes_[*p].parent) {
            if (bar && isAncestor(*p, *bar))
                return std::nullopt;
            if (auto* scroll = dynamic_cast<const ScrollView*>(nodes_[*p].view);
                scroll && scroll->isScrollEnabled())
                return p;
        }
        return std::nullopt;
    }

    // Where the content of scroll view node `scroller` ends, on screen.
    double contentEnd(size_t scroller) const
    {
        const auto& scroll = static_cast<const ScrollView&>(*nodes_[scroller].view);
        return toScreen(scroll, Rect(0, scroll.contentSize().height, 1, 1)).minY();
    }

    // Whether node `index` is the lowest content of scroll view node `scroller`.
    bool isLast(size_t index, size_t scroller) const
    {
        const double end = contentEnd(scroller);
        for (size_t j = scroller + 1; j < nodes_.size() && isAncestor(scroller, j); ++j) {
            const Rect& content = nodes_[j].content;
            if (!content.isEmpty() && content.minY() < end - kSlack
                && content.maxY() > nodes_[index].content.maxY() + kSlack)
                return false;
        }
        return true;
    }

    void underBar(const Rect& area, std::optional<size_t> bar, const std::string& barName)
    {
        for (size_t i = 0; i < nodes_.size(); ++i) {
            const Node& node = nodes_[i];
            if (bar && i >= *bar)
                break;
            if (node.content.isEmpty() || node.inBar || (bar && isAncestor(i, *bar)))
                continue;
            const Rect visible = node.content.intersection(node.onScreen);
            const Rect under = visible.intersection(area);
            if (!sizable(under) || covered(i, under, false))
                continue;
            const std::optional<size_t> scroller = scrollerOf(i, bar);
            const auto* scroll = scroller ? dynamic_cast<const ScrollView*>(nodes_[*scroller].view) : nullptr;
            // Past the end of the content waits what a pull beyond it shows (a pull-up footer).
            if (scroll && node.content.minY() >= contentEnd(*scroller) - kSlack)
                continue;
            // Shown above the bar it would be, with the scrolling left; but a list scrolled down to
            // its end (a conversation at its newest message) shows that end whole. A list whose end
            // lies below the screen is not at it, whatever its lowest row made so far.
            const bool reachable = node.content.maxY() - scrollLeft(i, bar) <= area.minY() + kSlack;
            const bool atEnd = scroll && scroll->contentOffset().y > scroll->minimumContentOffset().y + kSlack
                && contentEnd(*scroller) <= nodes_[*scroller].frame.maxY() + kSlack && isLast(i, *scroller);
            if (reachable && !atEnd)
                continue;
            // Under two bars (an input bar over the keyboard) it is one finding.
            if (!underBars_.insert(i).second)
                continue;
            if (!excepted(LayoutFinding::Rule::UnderBar, i))
                add(LayoutFinding::Rule::UnderBar, {describe(i), barName});
        }
    }

    void checkUnderBars()
    {
        for (size_t i = 0; i < nodes_.size(); ++i)
            if (nodes_[i].bar && sizable(nodes_[i].frame.intersection(nodes_[i].onScreen)))
                underBar(nodes_[i].frame.intersection(nodes_[i].onScreen), i,
                    shortName(UIDriver::className(*nodes_[i].view)));
        auto& keyboard = Keyboard::shared();
        if (keyboard.isVisible() && !keyboard.inputView())
            underBar(keyboard.frame(), std::nullopt, "the keyboard");
    }

    // Whether node `index` shows text the member typed: a field's or an editable text view's.
    bool typed(size_t index) const
    {
        const View* view = nodes_[index].view;
        if (auto* field = dynamic_cast<const TextField*>(view))
            return !field->text().empty();
        if (auto* text = dynamic_cast<const TextView*>(view))
            return text->editable;
        return false;
    }

    void checkUntranslated()
    {
        if (rules_.untranslated.empty())
            return;
        for (size_t i : texts()) {
            if (typed(i))
                continue;
            const std::string& text = nodes_[i].text->text;
            const bool found = std::any_of(rules_.untranslated.begin(), rules_.untranslated.end(),
                [&](const std::string& piece) { return holdsPiece(text, piece); });
            if (found && !excepted(LayoutFinding::Rule::Untranslated, i))
                add(LayoutFinding::Rule::Untranslated, {describe(i)});
        }
    }

    const LayoutRules& rules_;
    Rect screen_;
    std::vector<Node> nodes_;
    std::vector<LayoutFinding> findings_;
    std::set<size_t> underBars_;
};

} // namespace

const char* LayoutFinding::name(Rule rule)
{
    switch (rule) {
    case Rule::Overlap:
        return "overlap";
    case Rule::Cut:
        return "cut";
    case Rule::Outside:
        return "outside";
    case Rule::UnderBar:
        return "under-bar";
    case Rule::Untranslated:
        return "untranslated";
    }
    return "?";
}

std::string LayoutFinding::describe() const
{
    std::string out = name(rule);
    out += ":";
    for (size_t i = 0; i < views.size(); ++i)
        out += (i == 0 ? " " : " / ") + views[i];
    return out;
}

namespace {

// A button's own title: what a tap does, never excused. A label the button merely holds (a row's
// caption beside its badge) is a label like any other.
bool isButtonTitle(const View& view)
{
    auto* button = dynamic_cast<const Button*>(view.superviewPointer());
    return button && button->existingTitleLabel() == &view;
}

} // namespace

bool matches(const LayoutException& exception, const View& view)
{
    if (exception.identifier.empty())
        return false;
    if (exception.rule == LayoutFinding::Rule::Untranslated) {
        // What people wrote may be drawn by views inside the one that holds it.
        const View* holder = &view;
        while (holder && holder->accessibilityIdentifier != exception.identifier)
            holder = holder->superviewPointer();
        if (!holder)
            return false;
    } else if (view.accessibilityIdentifier != exception.identifier || isButtonTitle(view)) {
        return false;
    }
    if (exception.lines >= 0) {
        auto* label = dynamic_cast<const Label*>(&view);
        if (!label || label->numberOfLines() != exception.lines)
            return false;
    }
    for (const View* up = &view; up; up = up->superviewPointer()) {
        if (isNamed(*up, exception.owner))
            return true;
        if (auto screen = up->viewController();
            screen && isNamed(UIDriver::className(*screen), exception.owner))
            return true;
        // A bar's title and buttons are the screen's it shows.
        if (dynamic_cast<const NavigationBar*>(up)) {
            for (const View* holder = up->superviewPointer(); holder; holder = holder->superviewPointer()) {
                if (auto navigation
                    = std::dynamic_pointer_cast<NavigationController>(holder->viewController())) {
                    auto top = navigation->topViewController();
                    if (top && isNamed(UIDriver::className(*top), exception.owner))
                        return true;
                    break;
                }
            }
        }
    }
    return false;
}

std::vector<LayoutFinding> checkLayout(const LayoutRules& rules)
{
    return Checker(rules).run();
}

} // namespace ui
