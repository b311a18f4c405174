#include "ui/LayoutCheck.h"
#include "support/UIDriver.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TabBar.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using velmora::test::UITest;
using namespace ui;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A view of the client's own (no namespace), so that findings name where a view lies.
class FixtureRow : public View {
public:
    using View::View;
};

// A screen of the client's own.
class FixtureScreen : public ViewController { };

// An input bar as a screen's own class.
class FixtureInputBar : public View {
public:
    using View::View;
};

std::shared_ptr<Label> label(const std::string& text, Rect frame, double size = 15)
{
    auto made = std::make_shared<Label>(frame);
    made->setText(text);
    made->setFont(gfx::Font::systemFont(size));
    return made;
}

class LayoutCheckTest : public UITest {
protected:
    // A screen whose view `build` fills, shown in a key window.
    void show(const std::function<void(View& root)>& build, std::shared_ptr<ViewController> page = nullptr)
    {
        if (!page)
            page = std::make_shared<ViewController>();
        page->view()->setBackgroundColor(Color::white(1));
        build(*page->view());
        window_ = velmora::test::keyWindow(page, ui);
    }
    std::vector<std::string> found(const LayoutRules& rules = {})
    {
        std::vector<std::string> lines;
        for (const auto& finding : ui.checkLayout(rules))
            lines.push_back(finding.describe());
        return lines;
    }

private:
    std::shared_ptr<Window> window_;
};

// Text over text, whether the two views are siblings or not; text that does not show (hidden, faded
// out, clipped away, under an opaque view) takes no part.
TEST_F(LayoutCheckTest, FindsTextDrawnOverText)
{
    struct Case {
        const char* name;
        std::function<void(View&)> build;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a date over a title",
            [](View& root) {
                auto row = std::make_shared<FixtureRow>(Rect{0, 100, 375, 60});
                row->addSubview(label("A title long enough to reach the date", {10, 10, 355, 20}));
                row->addSubview(label("2024-05-01", {200, 12, 85, 20}));
                root.addSubview(row);
            },
            {"overlap: Label “A title long enough to r…” in FixtureRow / Label “2024-05-01” in FixtureRow"}},
        {"labels of two rows",
            [](View& root) {
                auto upper = std::make_shared<FixtureRow>(Rect{0, 100, 375, 40});
                upper->addSubview(label("第一行的标题", {10, 10, 200, 40}, 17));
                auto lower = std::make_shared<FixtureRow>(Rect{0, 120, 375, 40});
                lower->addSubview(label("第二行的标题", {10, 5, 200, 30}, 17));
                root.addSubview(upper);
                root.addSubview(lower);
            },
            {"overlap: Label “第一行的标题” in FixtureRow / Label “第二行的标题” in FixtureRow"}},
        {"frames that overlap where no letter is",
            [](View& root) {
                // Short texts at the far ends of overlapping frames.
                root.addSubview(label("左", {10, 100, 200, 20}));
                auto right = label("右", {150, 100, 200, 20});
                right->setTextAlignment(gfx::TextAlignment::Right);
                root.addSubview(right);
            },
            {}},
        {"apart",
            [](View& root) {
                root.addSubview(label("标题", {10, 100, 100, 20}));
                root.addSubview(label("日期", {10, 130, 100, 20}));
            },
            {}},
        {"one hidden, one faded out",
            [](View& root) {
                root.addSubview(label("标题", {10, 100, 100, 20}));
                auto hidden = label("日期", {10, 100, 100, 20});
                hidden->setHidden(true);
                root.addSubview(hidden);
                auto faded = label("作者", {10, 100, 100, 20});
                faded->setAlpha(0);
                root.addSubview(faded);
            },
            {}},
        {"clipped away",
            [](View& root) {
                root.addSubview(label("标题", {10, 100, 100, 20}));
                auto box = std::make_shared<View>(Rect{0, 200, 375, 50});
                box->setClipsToBounds(true);
                box->addSubview(label("日期", {10, -100, 100, 20}));
                root.addSubview(box);
            },
            {}},
        {"a title's last line under the body's background",
            [](View& root) {
                auto header = std::make_shared<FixtureRow>(Rect{0, 100, 375, 200});
                auto title = label(
                    "第一行标题文字很长很长很长很长很长很长很长很长很长很长很长很长", {15, 0, 345, 44}, 17);
                title->setNumberOfLines(0);
                title->setLineBreakMode(gfx::LineBreakMode::WordWrap);
                header->addSubview(title);
                // The body starts one line down, where the title's second line is.
                auto body = std::make_shared<View>(Rect{0, 24, 375, 100});
                body->setBackgroundColor(Color::white(1));
                body->addSubview(label("正文", {15, 0, 100, 20}));
                header->addSubview(body);
                root.addSubview(header);
            },
            {"overlap: Label “第一行标题文字很长很长很长很长很长很长很长很长很…” in FixtureRow / Label "
             "“正文” in "
             "FixtureRow"}},
        {"under an opaque sheet",
            [](View& root) {
                root.addSubview(label("标题", {10, 100, 100, 20}));
                auto sheet = std::make_shared<View>(Rect{0, 50, 375, 300});
                sheet->setBackgroundColor(Color::white(1));
                sheet->addSubview(label("提示", {10, 50, 100, 20}));
                root.addSubview(sheet);
            },
            {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.build);
        EXPECT_EQ(found(), c.expected);
    }
}

// A label's or a button's text that does not fit is cut, by an ellipsis, by lines left out or at an
// edge; one that fits, shrinks to fit or wraps into room enough is not.
TEST_F(LayoutCheckTest, FindsTextThatDoesNotFit)
{
    const std::string english = "Channel members";
    struct Case {
        const char* name;
        std::function<void(View&)> build;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"ellipsized",
            [&](View& root) {
                root.addSubview(label(english, {10, 100, 60, 20}));
            },
            {"cut: Label “Channel members”"}},
        {"a button's title",
            [&](View& root) {
                auto button = Button::make(ButtonType::Custom, {10, 100, 50, 30});
                button->setTitle("Followers");
                button->titleLabel()->setFont(gfx::Font::systemFont(15));
                root.addSubview(button);
            },
            {"cut: Button “Followers”"}},
        {"lines left out",
            [&](View& root) {
                auto two = label("第一句话很长很长很长很长，第二句话也很长很长很长很长", {10, 100, 150, 20});
                two->setNumberOfLines(0);
                root.addSubview(two);
            },
            {"cut: Label “第一句话很长很长很长很长，第二句话也很长很长很长…”"}},
        {"past the edge of a clipping row",
            [&](View& root) {
                auto row = std::make_shared<FixtureRow>(Rect{0, 100, 375, 30});
                row->setClipsToBounds(true);
                row->addSubview(label("底部的文字", {10, 20, 100, 20}));
                root.addSubview(row);
            },
            {"cut: Label “底部的文字” in FixtureRow"}},
        {"fits",
            [&](View& root) {
                root.addSubview(label(english, {10, 100, 200, 20}));
            },
            {}},
        {"shrinks to fit",
            [&](View& root) {
                auto shrinking = label(english, {10, 100, 90, 20});
                shrinking->adjustsFontSizeToFitWidth = true;
                shrinking->minimumScaleFactor = 0.5;
                root.addSubview(shrinking);
            },
            {}},
        {"a button's title that shrinks to fit",
            [&](View& root) {
                auto button = Button::make(ButtonType::Custom, {10, 100, 60, 30});
                button->setTitle("Followers");
                button->titleLabel()->setFont(gfx::Font::systemFont(15));
                button->titleLabel()->adjustsFontSizeToFitWidth = true;
                button->titleLabel()->minimumScaleFactor = 0.5;
                root.addSubview(button);
            },
            {}},
        // "ཉོ།": its vowel sign reaches a little left of the letters' advance; nothing clips it.
        {"a Tibetan title whose vowel sign reaches past its advance",
            [&](View& root) {
                auto button = Button::make(ButtonType::Custom, {10, 100, 55, 55});
                button->setTitle("\u0f49\u0f7c\u0f0d");
                button->titleLabel()->setFont(gfx::Font::systemFont(17));
                root.addSubview(button);
            },
            {}},
        {"wraps into room",
            [&](View& root) {
                auto wrapped = label(english, {10, 100, 80, 40});
                wrapped->setNumberOfLines(0);
                wrapped->setLineBreakMode(gfx::LineBreakMode::WordWrap);
                root.addSubview(wrapped);
            },
            {}},
        {"in a scroll view, scrolled out of sight for now",
            [&](View& root) {
                auto scroll = std::make_shared<ScrollView>(Rect{0, 100, 375, 100});
                scroll->setContentSize({375, 400});
                scroll->addSubview(label("下面的文字", {10, 190, 100, 20}));
                root.addSubview(scroll);
            },
            {}},
        {"in a list on pages that move sideways, half below the list's edge",
            [&](View& root) {
                auto pages = std::make_shared<ScrollView>(Rect{0, 100, 375, 200});
                pages->setContentSize({750, 0});
                auto list = std::make_shared<ScrollView>(Rect{0, 0, 375, 200});
                list->setContentSize({375, 400});
                list->addSubview(label("下面的文字", {10, 190, 100, 20}));
                pages->addSubview(list);
                root.addSubview(pages);
            },
            {}},
        {"in a list that reaches past its pages' edge",
            [&](View& root) {
                auto pages = std::make_shared<ScrollView>(Rect{0, 100, 375, 200});
                pages->setContentSize({750, 0});
                auto list = std::make_shared<ScrollView>(Rect{0, 0, 375, 300});
                list->setContentSize({375, 400});
                list->addSubview(label("下面的文字", {10, 190, 100, 20}));
                pages->addSubview(list);
                root.addSubview(pages);
            },
            {"cut: Label “下面的文字”"}},
        {"in a scroll view, past its content",
            [&](View& root) {
                auto scroll = std::make_shared<ScrollView>(Rect{0, 100, 375, 100});
                scroll->setContentSize({375, 100});
                scroll->addSubview(label("下面的文字", {10, 90, 100, 20}));
                root.addSubview(scroll);
            },
            {"cut: Label “下面的文字”"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.build);
        EXPECT_EQ(found(), c.expected);
    }
}

// A view whose text or picture reaches past the window's edge; one wholly beyond it shows nothing.
TEST_F(LayoutCheckTest, FindsViewsDrawnOutsideTheWindow)
{
    struct Case {
        const char* name;
        std::function<void(View&)> build;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a button past the right edge",
            [](View& root) {
                auto row = std::make_shared<FixtureRow>(Rect{0, 100, 375, 40});
                auto button = Button::make(ButtonType::Custom, {330, 5, 80, 30});
                button->setTitle("认证");
                button->titleLabel()->setFont(gfx::Font::systemFont(15));
                row->addSubview(button);
                root.addSubview(row);
            },
            {"outside: Button “认证” in FixtureRow"}},
        {"a picture over the bottom edge",
            [](View& root) {
                auto picture = std::make_shared<ImageView>(Rect{10, 640, 60, 60});
                picture->setImage(gfx::Image::solidColor(Color::black(), {60, 60}));
                root.addSubview(picture);
            },
            {"outside: ImageView"}},
        {"within",
            [](View& root) {
                root.addSubview(label("认证", {300, 100, 60, 30}));
            },
            {}},
        {"wholly beyond",
            [](View& root) {
                auto picture = std::make_shared<ImageView>(Rect{400, 100, 60, 60});
                picture->setImage(gfx::Image::solidColor(Color::black(), {60, 60}));
                root.addSubview(picture);
            },
            {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.build);
        EXPECT_EQ(found(), c.expected);
    }
}

// Content under the tab bar or an input bar that no scrolling brings out; a list scrolled to its end
// whose inset leaves room for the bar, or content drawn over the bar, is fine.
TEST_F(LayoutCheckTest, FindsContentLeftUnderABar)
{
    const LayoutRules rules{{"FixtureInputBar"}, {}};
    // A list of 20 rows of 44 points filling the screen, scrolled to its end (short of it by
    // `shortOfEnd` points), with `inset` at its bottom and a pull-up footer below its end, under a
    // bar of 49 points. `unmade` points of rows not made yet (out of sight) may follow the 20.
    auto list = [](double inset, bool inputBar, double shortOfEnd = 0, double unmade = 0) {
        return [inset, inputBar, shortOfEnd, unmade](View& root) {
            auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 375, 667});
            scroll->setContentSize({375, 20 * 44 + unmade});
            scroll->setContentInset({0, 0, inset, 0});
            for (int row = 0; row < 20; ++row)
                scroll->addSubview(
                    label("第" + std::to_string(row + 1) + "条消息", {10, row * 44.0 + 12, 200, 20}));
            scroll->addSubview(label("上拉加载更多", {10, 20 * 44.0 + unmade + 5, 200, 20}));
            const Point end = scroll->maximumContentOffset();
            scroll->setContentOffset({end.x, end.y - shortOfEnd});
            root.addSubview(scroll);
            std::shared_ptr<View> bar;
            if (inputBar)
                bar = std::make_shared<FixtureInputBar>(Rect{0, 667 - 49, 375, 49});
            else
                bar = std::make_shared<TabBar>(Rect{0, 667 - 49, 375, 49});
            bar->setBackgroundColor(Color::white(0.95));
            root.addSubview(bar);
        };
    };
    struct Case {
        const char* name;
        std::function<void(View&)> build;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"the last message under an input bar", list(0, true),
            {"under-bar: Label “第20条消息” / FixtureInputBar"}},
        {"the last row under the tab bar", list(0, false), {"under-bar: Label “第20条消息” / TabBar"}},
        {"room left for the bar", list(49, true), {}},
        // Shown as far down as the rows go, not as far as the room left for the bar: the newest
        // message stays under it, though a pull would bring it out.
        {"the newest message under an input bar, room left", list(49, true, 49),
            {"under-bar: Label “第20条消息” / FixtureInputBar"}},
        // In the middle of a list a row half under the bar is where scrolling stopped.
        {"a row in the middle", list(49, true, 200), {}},
        // The lowest row made so far is no end while more of the list lies below the screen.
        {"the lowest row made, more below", list(49, true, 627, 600), {}},
        {"a fixed label under the tab bar",
            [](View& root) {
                root.addSubview(label("底部说明", {10, 630, 200, 20}));
                auto bar = std::make_shared<TabBar>(Rect{0, 667 - 49, 375, 49});
                bar->setBackgroundColor(Color::white(0.95));
                root.addSubview(bar);
            },
            {"under-bar: Label “底部说明” / TabBar"}},
        {"over the bar",
            [](View& root) {
                auto bar = std::make_shared<TabBar>(Rect{0, 667 - 49, 375, 49});
                root.addSubview(bar);
                root.addSubview(label("角标", {10, 630, 200, 20}));
            },
            {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.build);
        EXPECT_EQ(found(rules), c.expected);
    }
}

// A finding that is the design is named once, by the class it lies in and the role of the one label it
// covers; a line limit alone names no label, and no exception covers a button's title (a row's
// one-line exception once hid its follow button cut to "Fol…ing").
TEST_F(LayoutCheckTest, AnExceptionCoversTheOneLabelItNames)
{
    using Rule = LayoutFinding::Rule;
    const std::string title = "A title that runs past the end of its one line";
    show([&](View& root) {
        auto row = std::make_shared<FixtureRow>(Rect{0, 100, 375, 60});
        row->addSubview(label(title, {10, 5, 150, 20}));
        auto named = label(title, {10, 30, 150, 20});
        named->accessibilityIdentifier = "row-title";
        row->addSubview(named);
        auto follow = Button::make(ButtonType::Custom, {300, 5, 40, 30});
        follow->setTitle("Following");
        follow->titleLabel()->setFont(gfx::Font::systemFont(15));
        follow->accessibilityIdentifier = "row-follow";
        follow->titleLabel()->accessibilityIdentifier = "row-follow-title";
        row->addSubview(follow);
        root.addSubview(row);
        root.addSubview(label(title, {10, 200, 150, 20}));
    });
    const auto all = found();
    ASSERT_EQ(all.size(), 4u);
    struct Case {
        const char* name;
        LayoutException exception;
        size_t left;
    };
    const std::vector<Case> cases = {
        {"its role", {Rule::Cut, "FixtureRow", "row-title", -1, "by design"}, 3},
        {"its role and line limit", {Rule::Cut, "FixtureRow", "row-title", 1, "by design"}, 3},
        {"a line limit alone", {Rule::Cut, "FixtureRow", "", 1, "one line by design"}, 4},
        {"another line limit", {Rule::Cut, "FixtureRow", "row-title", 2, "by design"}, 4},
        {"a button's role", {Rule::Cut, "FixtureRow", "row-follow", 1, "by design"}, 4},
        {"a button title's role", {Rule::Cut, "FixtureRow", "row-follow-title", 1, "by design"}, 4},
        {"another owner", {Rule::Cut, "FixtureScreen", "row-title", -1, "by design"}, 4},
        {"another rule", {Rule::Overlap, "FixtureRow", "row-title", -1, "by design"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(found(LayoutRules{{}, {c.exception}}).size(), c.left);
    }
    EXPECT_THAT(found(LayoutRules{{}, {cases[0].exception}}),
        ::testing::Contains("cut: Button “Following” in FixtureRow"));
}

// An exception keeps a line short only where the cut shows its ellipsis: lines left out, a line that
// runs on past its label, a clipped edge and a text cut without a mark stay findings under it (rows cut
// a title in the middle of a word and a count to "Com…" with no sign of more).
TEST_F(LayoutCheckTest, AnExceptionCoversOnlyACutThatShowsItsEllipsis)
{
    using Rule = LayoutFinding::Rule;
    const std::string title = "A title that runs well past the end of the lines it is given";
    const auto attributed = [&](gfx::LineBreakMode mode) {
        gfx::AttributedString text(title);
        text.addFont(gfx::Font::systemFont(15), {0, text.length()});
        text.addParagraphStyle({.lineBreakMode = mode}, {0, text.length()});
        return text;
    };
    struct Case {
        const char* name;
        std::function<void(Label&)> dress;
        bool found;
    };
    const std::vector<Case> cases = {
        {"a tail ellipsis", [](Label& l) { l.setNumberOfLines(2); }, false},
        {"a middle ellipsis on one line",
            [](Label& l) { l.setLineBreakMode(gfx::LineBreakMode::TruncateMiddle); }, false},
        {"lines left out by wrapping",
            [](Label& l) {
                l.setNumberOfLines(2);
                l.setLineBreakMode(gfx::LineBreakMode::WordWrap);
            },
            true},
        {"a line clipped at its end", [](Label& l) { l.setLineBreakMode(gfx::LineBreakMode::Clip); }, true},
        {"attributed text in a label that wraps",
            [&](Label& l) {
                l.setNumberOfLines(2);
                l.setLineBreakMode(gfx::LineBreakMode::WordWrap);
                l.setAttributedText(attributed(gfx::LineBreakMode::WordWrap));
            },
            true},
        {"attributed text with its ellipsis",
            [&](Label& l) {
                l.setNumberOfLines(2);
                l.setAttributedText(attributed(gfx::LineBreakMode::TruncateTail));
            },
            false},
        // The label ends a wrapping text as it ends its own.
        {"attributed text that wraps in a label that truncates",
            [&](Label& l) {
                l.setNumberOfLines(2);
                l.setAttributedText(attributed(gfx::LineBreakMode::WordWrap));
            },
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int lines = 1;
        show([&](View& root) {
            auto row = std::make_shared<FixtureRow>(Rect{0, 100, 375, 60});
            auto named = label(title, {10, 5, 150, 40});
            named->accessibilityIdentifier = "row-title";
            c.dress(*named);
            lines = named->numberOfLines();
            row->addSubview(named);
            root.addSubview(row);
        });
        const LayoutRules rules{{}, {{Rule::Cut, "FixtureRow", "row-title", lines, "by design"}}};
        const auto cuts = [&](const LayoutRules& with) {
            const auto all = found(with);
            return std::count_if(
                all.begin(), all.end(), [](const std::string& line) { return line.rfind("cut:", 0) == 0; });
        };
        ASSERT_EQ(cuts({}), 1);
        EXPECT_EQ(cuts(rules), c.found ? 1 : 0);
    }
}

// An exception may name the screen the views lie on instead of a view around them.
TEST_F(LayoutCheckTest, AnExceptionMayNameTheScreen)
{
    const auto build = [](View& root) {
        auto picture = std::make_shared<ImageView>(Rect{10, 640, 60, 60});
        picture->setImage(gfx::Image::solidColor(Color::black(), {60, 60}));
        picture->accessibilityIdentifier = "banner";
        root.addSubview(picture);
    };
    const LayoutRules screen{
        {}, {{LayoutFinding::Rule::Outside, "FixtureScreen", "banner", -1, "by design"}}};
    show(build, std::make_shared<FixtureScreen>());
    EXPECT_THAT(found(screen), IsEmpty());
    show(build);
    EXPECT_THAT(found(screen), ElementsAre("outside: ImageView"));
}

// The navigation bar's title and buttons are the screen's it shows: an exception naming that screen
// covers them, and no other screen's does.
TEST_F(LayoutCheckTest, AScreensBarViewsAreTheScreens)
{
    using Rule = LayoutFinding::Rule;
    auto page = std::make_shared<FixtureScreen>();
    page->setTitle("此处隐藏");
    auto caption = Button::make(ButtonType::Custom, {0, 0, 80, 30});
    caption->setTitle("打赏");
    caption->accessibilityIdentifier = "kept-caption";
    page->navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>(caption));
    show([](View&) {}, std::make_shared<NavigationController>(page));
    // Named after the bar shows the title, as a screen does once its record arrives.
    page->navigationItem().setTitleIdentifier("kept-title");
    LayoutRules rules;
    rules.untranslated = {"打赏", "此处隐藏"};
    const auto both
        = ::testing::UnorderedElementsAre("untranslated: Button “打赏”", "untranslated: Label “此处隐藏”");
    EXPECT_THAT(found(rules), both);
    rules.exceptions = {{Rule::Untranslated, "ViewController", "kept-caption", -1, "another screen"},
        {Rule::Untranslated, "ViewController", "kept-title", -1, "another screen"}};
    EXPECT_THAT(found(rules), both);
    rules.exceptions = {{Rule::Untranslated, "FixtureScreen", "kept-caption", -1, "kept as it stands"},
        {Rule::Untranslated, "FixtureScreen", "kept-title", -1, "kept as it stands"}};
    EXPECT_THAT(found(rules), IsEmpty());
}

// A text field's text is the member's and scrolls: it is never cut, but it takes part in overlaps.
// Its placeholder is the page's words: one wider than the field is cut, as a label's text is.
TEST_F(LayoutCheckTest, ATextFieldsTypedTextIsNeverCutItsPlaceholderIs)
{
    show([](View& root) {
        auto field = std::make_shared<TextField>(Rect{10, 100, 80, 30});
        field->setText("a long text the member typed into the field");
        root.addSubview(field);
    });
    EXPECT_THAT(found(), IsEmpty());
    show([](View& root) {
        auto field = std::make_shared<TextField>(Rect{10, 100, 80, 30});
        field->setPlaceholder("a long hint the page gives in the field");
        root.addSubview(field);
    });
    EXPECT_THAT(found(), ::testing::ElementsAre("cut: TextField “a long hint the page giv…”"));
}

// In another language than the code's, a text that is or holds one of the code's Chinese texts is
// untranslated; what people wrote (a view holding it named by its role, typed text) shows as written.
TEST_F(LayoutCheckTest, FindsTheCodesOwnTextsLeftUntranslated)
{
    using Rule = LayoutFinding::Rule;
    LayoutRules rules;
    rules.untranslated = {"打赏", "万", "此处隐藏", "取消"};
    rules.exceptions = {{Rule::Untranslated, "FixtureRow", "post-body", -1, "what its author wrote"}};
    struct Case {
        const char* name;
        std::function<void(View&)> build;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"the text itself",
            [](View& root) {
                root.addSubview(label("打赏", {10, 100, 200, 20}));
            },
            {"untranslated: Label “打赏”"}},
        {"held in a sentence",
            [](View& root) {
                root.addSubview(label("Pay 此处隐藏 120", {10, 100, 300, 20}));
            },
            {"untranslated: Label “Pay 此处隐藏 120”"}},
        {"a lone letter beside digits",
            [](View& root) {
                root.addSubview(label("1.0万 Likes", {10, 100, 200, 20}));
            },
            {"untranslated: Label “1.0万 Likes”"}},
        {"a button's title",
            [](View& root) {
                auto button = Button::make(ButtonType::Custom, {10, 100, 120, 30});
                button->setTitle("取消");
                root.addSubview(button);
            },
            {"untranslated: Button “取消”"}},
        {"a field's placeholder",
            [](View& root) {
                auto field = std::make_shared<TextField>(Rect{10, 100, 200, 30});
                field->setPlaceholder("此处隐藏");
                root.addSubview(field);
            },
            {"untranslated: TextField “此处隐藏”"}},
        {"translated",
            [](View& root) {
                root.addSubview(label("Reward", {10, 100, 200, 20}));
            },
            {}},
        {"a lone letter inside a name",
            [](View& root) {
                root.addSubview(label("万里", {10, 100, 200, 20}));
            },
            {}},
        {"typed into a field",
            [](View& root) {
                auto field = std::make_shared<TextField>(Rect{10, 100, 200, 30});
                field->setText("打赏");
                root.addSubview(field);
            },
            {}},
        {"inside a view of what people wrote",
            [](View& root) {
                auto row = std::make_shared<FixtureRow>(Rect{0, 100, 375, 60});
                auto body = std::make_shared<View>(Rect{0, 0, 375, 60});
                body->accessibilityIdentifier = "post-body";
                body->addSubview(label("谁来打赏", {10, 5, 200, 20}));
                row->addSubview(body);
                root.addSubview(row);
            },
            {}},
        {"hidden",
            [](View& root) {
                auto hidden = label("打赏", {10, 100, 200, 20});
                hidden->setHidden(true);
                root.addSubview(hidden);
            },
            {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.build);
        EXPECT_EQ(found(rules), c.expected);
        // In the code's own language there is nothing to look for.
        EXPECT_THAT(found(), IsEmpty());
    }
}

} // namespace
