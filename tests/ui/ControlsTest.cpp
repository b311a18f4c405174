#include "gfx/TextMeasure.h"
#include "support/UIDriver.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/ProgressView.h"
#include "ui/SegmentedControl.h"
#include "ui/Slider.h"
#include "ui/Switch.h"
#include "ui/TextField.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using ui::UIDriver;
using velmora::test::UITest;
using namespace ui;

// A slider whose track covers only the right two thirds.
class RightTrackSlider : public Slider {
public:
    using Slider::Slider;
    Rect trackRectForBounds(const Rect& b) const override { return {100, b.midY() - 1, b.width() - 100, 2}; }
};

class ControlsTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
    }
    std::shared_ptr<Window> window;
};

TEST_F(ControlsTest, ValuesClampAndOnlyTheFingerSendsValueChanged)
{
    struct Case {
        std::string name;
        std::shared_ptr<View> view;
        std::function<double()> value;
        std::function<void()> setFromCode; // out of range
        double clamped;
        std::function<void(UIDriver&)> act; // a finger
        double afterAct;
        int events; // ValueChanged sent by the finger
    };
    std::vector<Case> cases;
    {
        auto slider = std::make_shared<Slider>(Rect(0, 100, 300, 40));
        slider->setMaximumValue(10);
        cases.push_back({"slider, continuous", slider, [slider] { return slider->value(); },
            [slider] { slider->setValue(15); }, 10,
            [](UIDriver& d) {
                // From the thumb at the right end to the middle of the track, in six moves.
                d.swipe({286, 120}, {150, 120});
            },
            5, 6});
    }
    {
        auto slider = std::make_shared<Slider>(Rect(0, 100, 300, 40));
        slider->setMaximumValue(10);
        slider->continuous = false;
        cases.push_back({"slider, not continuous", slider, [slider] { return slider->value(); },
            [slider] { slider->setValue(-3); }, 0,
            [](UIDriver& d) {
                d.swipe({14, 120}, {150, 120});
            },
            5, 1});
    }
    {
        auto slider = std::make_shared<RightTrackSlider>(Rect(0, 100, 300, 40));
        slider->setMinimumValue(-4);
        slider->setMaximumValue(4);
        cases.push_back({"slider, own track", slider, [slider] { return slider->value(); },
            [slider] { slider->setValue(-9); }, -4,
            // The thumb starts at the track's left end (114); a quarter of the way is 114 + 43.
            [](UIDriver& d) {
                d.swipe({114, 120}, {157, 120});
            },
            -2, 6});
    }
    {
        auto flip = std::make_shared<Switch>(Rect(10, 100, 0, 0));
        cases.push_back(
            {"switch", flip, [flip] { return flip->isOn() ? 1.0 : 0.0; }, [flip] { flip->setOn(true); }, 1,
                [](UIDriver& d) {
                    d.tapAt({30, 115});
                },
                0, 1});
    }
    {
        auto pages = std::make_shared<PageControl>(Rect(0, 100, 200, 37));
        pages->setNumberOfPages(5);
        cases.push_back({"page control", pages, [pages] { return static_cast<double>(pages->currentPage()); },
            [pages] { pages->setCurrentPage(9); }, 4,
            [](UIDriver& d) {
                d.tapAt({190, 118}); // already on the last page: nothing
                d.tapAt({10, 118});
            },
            3, 1});
    }
    {
        auto segments = std::make_shared<SegmentedControl>(
            std::vector<std::string>{"热门", "最新", "关注"}, Rect(0, 100, 300, 29));
        cases.push_back({"segmented control", segments,
            [segments] { return static_cast<double>(segments->selectedSegmentIndex()); },
            [segments] { segments->setSelectedSegmentIndex(5); }, -1,
            [](UIDriver& d) {
                d.tapAt({250, 110});
                d.tapAt({250, 110}); // the selected one again: nothing
            },
            2, 1});
    }
    {
        auto progress = std::make_shared<ProgressView>(ProgressViewStyle::Default, Rect(0, 100, 300, 2));
        cases.push_back({"progress view", progress, [progress] { return progress->progress(); },
            [progress] { progress->setProgress(1.5); }, 1, nullptr, 1, 0});
    }

    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        int events = 0;
        if (auto control = std::dynamic_pointer_cast<Control>(c.view))
            control->addTarget(ValueChanged, [&events](Control&) { ++events; });
        window->addSubview(c.view);
        c.setFromCode();
        EXPECT_DOUBLE_EQ(c.value(), c.clamped);
        EXPECT_EQ(events, 0) << "code sends nothing";
        if (c.act)
            c.act(ui);
        EXPECT_NEAR(c.value(), c.afterAct, 0.05);
        EXPECT_EQ(events, c.events);
        c.view->removeFromSuperview();
    }
}

TEST_F(ControlsTest, PageControlShowsNothingForOnePageWhenAsked)
{
    auto pages = std::make_shared<PageControl>(Rect(0, 100, 200, 37));
    pages->hidesForSinglePage = true;
    pages->setNumberOfPages(1);
    window->addSubview(pages);
    EXPECT_FALSE(pages->showsIndicators());
    EXPECT_EQ(window->hitTest({100, 118}), window);
    pages->setNumberOfPages(3);
    pages->currentPageIndicatorTintColor = Color::rgb(255, 0, 0);
    EXPECT_TRUE(pages->showsIndicators());
    auto shot = ui.snapshot();
    Rect dot = pages->rectForPage(0);
    EXPECT_EQ(shot.pixel(static_cast<int>(dot.midX() * 2), static_cast<int>((100 + dot.midY()) * 2)),
        Color::rgb(255, 0, 0));
}

TEST_F(ControlsTest, ALabelsTextIsItsAttributedTextsCharactersWhileThatIsSet)
{
    Label label;
    label.setText("plain");
    label.setAttributedText(gfx::AttributedString("频道\xff"));
    EXPECT_EQ(label.text(), "频道\xEF\xBF\xBD") << "the characters as shown, repaired";
    // The plain text it had before is set again: the attributed text still goes.
    label.setText("plain");
    EXPECT_FALSE(label.attributedText());
    EXPECT_EQ(label.text(), "plain");
    label.setAttributedText(gfx::AttributedString("x"));
    label.setAttributedText(std::nullopt);
    EXPECT_EQ(label.text(), "");
    EXPECT_EQ(label.sizeThatFits({}), (Size{0, 0}));
}

TEST_F(ControlsTest, LabelLowerThanItsLineShowsTheLineCutAtItsEdges)
{
    window->setBackgroundColor(Color::black());
    for (const bool attributed : {false, true}) {
        SCOPED_TRACE(attributed);
        auto label = std::make_shared<Label>(Rect(20, 100, 30, 14));
        label->setFont(gfx::Font::systemFont(20));
        label->setTextColor(Color::white(1));
        if (attributed) {
            gfx::AttributedString text("88");
            text.addFont(gfx::Font::systemFont(20), {0, 2});
            text.addForegroundColor(Color::white(1), {0, 2});
            label->setAttributedText(text);
        } else {
            label->setText("88");
        }
        window->addSubview(label);
        auto shot = ui.snapshot();
        const auto brightest = [&](int top, int bottom) {
            double most = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = 40; x < 100; ++x)
                    most = std::max(most, shot.pixel(x, y).red);
            return most;
        };
        EXPECT_GT(brightest(200, 228), 0.9) << "the digits show inside the label";
        EXPECT_EQ(brightest(180, 200), 0) << "nothing above the label";
        EXPECT_EQ(brightest(228, 248), 0) << "nothing below the label";
        label->removeFromSuperview();
    }

    // A script whose fallback font has taller lines than the label's own font (Tibetan, a tab's
    // 14-point-high title).
    auto tibetan = std::make_shared<Label>(Rect(20, 100, 60, 14));
    tibetan->setFont(gfx::Font::systemFont(12));
    tibetan->setTextColor(Color::white(1));
    tibetan->setText("\u0f56\u0f7c\u0f51\u0f0b\u0f61\u0f72\u0f42");
    window->addSubview(tibetan);
    auto shot = ui.snapshot();
    double most = 0;
    for (int y = 200; y < 228; ++y)
        for (int x = 40; x < 160; ++x)
            most = std::max(most, shot.pixel(x, y).red);
    EXPECT_GT(most, 0.5) << "the Tibetan word shows inside the label";
    tibetan->removeFromSuperview();

    // Its letters sit in the middle of a button-high label, not at its top: the font keeps deep room
    // below them that the line's box counts.
    auto title = std::make_shared<Label>(Rect(20, 100, 90, 22));
    title->setFont(gfx::Font::systemFont(14));
    title->setTextColor(Color::white(1));
    title->setTextAlignment(gfx::TextAlignment::Center);
    title->setText("\u0f62\u0f7c\u0f0b\u0f66\u0f94\u0f44\u0f0b");
    window->addSubview(title);
    shot = ui.snapshot();
    int top = -1, bottom = -1;
    for (int y = 190; y < 250; ++y)
        for (int x = 40; x < 220; ++x)
            if (shot.pixel(x, y).red > 0.5) {
                top = top < 0 ? y : top;
                bottom = y;
            }
    ASSERT_GE(top, 200) << "no ink above the label";
    EXPECT_NEAR((top + bottom + 1) / 2.0, 2 * 111, 3) << "the letters centred in the label";
}

// A label of any number of lines that truncates wraps its words: it measures every line and shows as
// many as its frame holds, the last one ending in an ellipsis.
TEST_F(ControlsTest, TruncatingLabelOfAnyLinesFillsItsFrame)
{
    const std::string text = "one two three four five six seven eight nine ten eleven twelve";
    const gfx::Font font = gfx::Font::systemFont(14);
    const double oneLine = gfx::measureText("one", font, {}).height;
    auto label = std::make_shared<Label>();
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setText(text);
    ASSERT_TRUE(gfx::isTruncating(label->lineBreakMode()));
    const Size whole = label->sizeThatFits({120, 0});
    EXPECT_GT(whole.height, 3 * oneLine) << "measured with every line";
    EXPECT_EQ(whole.height, std::ceil(gfx::measureText(text, font, {120, 0}).height));

    struct Case {
        double height;
        bool cut;
        int lines;
    };
    const Case cases[] = {
        {whole.height, false, static_cast<int>(whole.height / oneLine)},
        {2 * oneLine + 2, true, 2},
        {oneLine, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        label->setFrame({0, 0, 120, c.height});
        const auto drawn = label->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->cut, c.cut);
        EXPECT_GT(drawn->ink.height(), (c.lines - 0.5) * oneLine);
        EXPECT_LE(drawn->ink.maxY(), c.height + 1);
    }
}

TEST_F(ControlsTest, ActivityIndicatorTurnsOnTheClockAndHidesWhenStopped)
{
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    window->addSubview(spinner);
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    advance(3.5 / ActivityIndicatorView::kSpokes);
    EXPECT_EQ(spinner->phase(), 3);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    advance(1);
    EXPECT_EQ(spinner->phase(), 3);
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
}

// Out of the window (a list's header on a tab not shown) an animation keeps its state but not its
// clock: nothing ticks, so the idle loop sleeps, and it goes on from where it was once back.
TEST_F(ControlsTest, AnimationsTickOnlyInAWindow)
{
    struct Case {
        std::string name;
        std::shared_ptr<View> view;
        std::function<void()> start;
        std::function<bool()> animating;
        std::function<int()> position;
    };
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    auto frames = std::make_shared<ImageView>(Rect(0, 0, 20, 20));
    for (int i = 0; i < 4; ++i)
        frames->animationImages.push_back(gfx::Image::solidColor(Color::white(i / 4.0), {20, 20}));
    frames->animationDuration = 4 * 0.1;
    const Case cases[] = {
        {"spinner", spinner, [spinner] { spinner->startAnimating(); },
            [spinner] { return spinner->isAnimating(); }, [spinner] { return spinner->phase(); }},
        {"frames", frames, [frames] { frames->startAnimating(); }, [frames] { return frames->isAnimating(); },
            [frames] { return static_cast<int>(frames->animationFrame()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = std::make_shared<View>(Rect(0, 0, 375, 667));
        page->addSubview(c.view);
        c.start();
        EXPECT_TRUE(c.animating());
        EXPECT_LT(loop().nextDueIn(), 0) << "nothing to tick out of the window";
        advance(1);
        EXPECT_EQ(c.position(), 0);

        window->addSubview(page);
        advance(0.25);
        const int inWindow = c.position();
        EXPECT_GT(inWindow, 0) << "ticks in the window";

        page->removeFromSuperview();
        EXPECT_TRUE(c.animating()) << "still started";
        EXPECT_LT(loop().nextDueIn(), 0);
        advance(1);
        EXPECT_EQ(c.position(), inWindow);

        window->addSubview(page);
        advance(0.11);
        EXPECT_NE(c.position(), inWindow) << "goes on back in the window";
        page->removeFromSuperview();
    }
}

// Pixels darker than half-grey in a rectangle of a picture at scale 2.
int inkIn(const gfx::Image& shot, const Rect& r)
{
    int ink = 0;
    for (int y = static_cast<int>(r.y() * 2); y < static_cast<int>(r.maxY() * 2); ++y)
        for (int x = static_cast<int>(r.x() * 2); x < static_cast<int>(r.maxX() * 2); ++x)
            ink += shot.pixel(x, y).red < 0.5 ? 1 : 0;
    return ink;
}

// The rows (in points) between the first and the last holding a dark pixel in a rectangle of a
// picture at scale 2, or {0, 0} for none.
std::pair<double, double> inkRows(const gfx::Image& shot, const Rect& r)
{
    int first = -1, last = -1;
    for (int y = static_cast<int>(r.y() * 2); y < static_cast<int>(r.maxY() * 2); ++y)
        for (int x = static_cast<int>(r.x() * 2); x < static_cast<int>(r.maxX() * 2); ++x)
            if (shot.pixel(x, y).red < 0.5) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    return first < 0 ? std::pair{0.0, 0.0} : std::pair{first / 2.0, (last + 1) / 2.0};
}

// A single-line field shows a script whose fallback font has taller lines than the field's own font
// (Tibetan), typed or as a placeholder, as whole as the text engine draws it on its own.
TEST_F(ControlsTest, ATextFieldShowsTallerScriptsWhole)
{
    window->setBackgroundColor(Color::white(1));
    const std::string tibetan = "\u0f56\u0f7c\u0f51\u0f0b\u0f61\u0f72\u0f42\u0f0b\u0f60\u0f5a\u0f7c\u0f63";
    const gfx::Font font = gfx::Font::systemFont(15);
    // The reference: the same text in a box tall enough for any line, no field around it.
    auto reference = std::make_shared<View>(Rect(0, 300, 300, 80));
    reference->setBackgroundColor(Color::white(1));
    window->addSubview(reference);
    auto label = std::make_shared<Label>(Rect(10, 0, 280, 80));
    label->setFont(font);
    label->setTextColor(Color::black());
    label->setText(tibetan);
    reference->addSubview(label);
    const int whole = inkIn(ui.snapshot(), reference->frame());
    ASSERT_GT(whole, 100);
    reference->removeFromSuperview();

    for (const bool placeholder : {false, true}) {
        SCOPED_TRACE(placeholder ? "placeholder" : "typed");
        auto field = std::make_shared<TextField>(Rect(10, 100, 280, 34));
        field->setFont(font);
        field->textColor = Color::black();
        field->placeholderColor = Color::black();
        if (placeholder)
            field->setPlaceholder(tibetan);
        else
            field->setText(tibetan);
        window->addSubview(field);
        const int shown = inkIn(ui.snapshot(), field->frame());
        EXPECT_GT(shown, whole * 9 / 10) << "the line shows, not clipped away";
        EXPECT_LT(shown, whole * 11 / 10);
        // Its letters sit in the middle of the field, not in its upper half.
        const auto [top, bottom] = inkRows(ui.snapshot(), field->frame());
        EXPECT_NEAR((top + bottom) / 2, field->frame().midY(), 3);
        if (!placeholder) {
            // The caret stands by the letters, not from the field's top to its bottom.
            field->becomeFirstResponder();
            const Rect caret = field->caretRect();
            EXPECT_LT(caret.height(), field->bounds().height() - 6);
            EXPECT_NEAR(caret.midY(), field->bounds().midY(), 1);
            field->resignFirstResponder();
        }
        field->removeFromSuperview();
    }
}

// A bordered one-line label sized about its word shows Tibetan's letters in its middle, as a field
// does, not high in a line that keeps deep room below them; Latin letters stay where they were.
TEST_F(ControlsTest, ALabelCentringItsLettersHoldsTallerScriptsMidBox)
{
    window->setBackgroundColor(Color::white(1));
    struct Case {
        const char* name;
        std::string text;
        bool tallerLine;
    };
    const Case cases[]
        = {{"Tibetan", "\u0f56\u0f7c\u0f51\u0f0b\u0f61\u0f72\u0f42", true}, {"Latin", "Pending", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = std::make_shared<Label>();
        label->setFont(gfx::Font::systemFont(11));
        label->setTextColor(Color::black());
        label->setText(c.text);
        const Size size = label->sizeThatFits({});
        label->setFrame({20, 100, size.width + 12, size.height + 6});
        window->addSubview(label);
        const auto asLine = inkRows(ui.snapshot(), label->frame());
        label->centresLetters = true;
        label->setNeedsDisplay();
        const auto [top, bottom] = inkRows(ui.snapshot(), label->frame());
        ASSERT_LT(top, bottom);
        if (c.tallerLine) {
            EXPECT_NEAR((top + bottom) / 2, label->frame().midY(), 1.5);
            EXPECT_GT(top, asLine.first) << "it sat high before";
        } else {
            EXPECT_EQ(top, asLine.first);
            EXPECT_EQ(bottom, asLine.second);
        }
        const auto drawn = label->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_FALSE(drawn->cut);
        EXPECT_NEAR(drawn->ink.midY() + label->frame().y(), (top + bottom) / 2, 1);
        label->removeFromSuperview();
    }
}

// A placeholder is the page's words: one wider than its field was clipped mid-letter and reported
// whole. It ends in "…" and reports itself cut, or shrinks where the field allows; typed text scrolls
// and is never cut.
TEST_F(ControlsTest, AWidePlaceholderShrinksOrEndsCutAndSaysSo)
{
    struct Case {
        const char* name;
        std::string placeholder;
        std::string typed;
        double minimumScale;
        bool cut;
        double size; // of the font drawn, 0: the field's own
    };
    const std::string wide = "10 to 10000 yuan, or any amount you like";
    const Case cases[] = {
        {"fits", "10 yuan", "", 0, false, 0},
        {"too wide", wide, "", 0, true, 0},
        {"shrinks to fit", "10 to 10000 yuan", "", 0.7, false, 1},
        {"shrinks, still too wide", wide, "", 0.7, true, 0},
        {"typed text scrolls", "", wide, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto field = std::make_shared<TextField>(Rect(10, 100, 109, 34));
        field->setFont(gfx::Font::systemFont(17));
        field->placeholderMinimumScale = c.minimumScale;
        field->setPlaceholder(c.placeholder);
        field->setText(c.typed);
        window->addSubview(field);
        const auto drawn = field->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->cut, c.cut) << drawn->text;
        if (c.size > 0) {
            EXPECT_LE(drawn->ink.width(), field->bounds().width());
        }
        field->removeFromSuperview();
    }
}

} // namespace
