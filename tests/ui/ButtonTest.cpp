/*
 * Checks how a button picks its title, image and title colour for its state, which touch events it
 * sends, and how it lays out its title and image. The state tests set values for some states and
 * read back what the button shows for others, including the dimming of a borrowed image. The touch
 * test needs a key window, because it sends its touches through the shared application. The layout
 * tests use a button without a window and lay it out by hand before reading any frame.
 */
#include "ui/Button.h"
#include "support/UIDriver.h"
#include "ui/Application.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

namespace {

using velmora::test::UITest;
using namespace ui;

class ButtonTest : public UITest { };

TEST_F(ButtonTest, ResolvesEachStateToItsOwnValueOrTheNormalOne)
{
    // Four separate images, so that sharing pixels with one of them tells which state's image the
    // button chose.
    gfx::Image normal = gfx::Image::solidColor(Color::black(), {10, 10});
    gfx::Image pressed = gfx::Image::solidColor(Color::white(1), {10, 10});
    gfx::Image chosen = gfx::Image::solidColor(Color::rgb(255, 0, 0), {10, 10});
    gfx::Image both = gfx::Image::solidColor(Color::rgb(0, 255, 0), {10, 10});
    struct Case {
        const char* name;
        bool selected, highlighted, enabled, setBoth;
        const char* title;
        const gfx::Image* image;
        double imageAlpha;
    };
    // A state with an image of its own shows it at full alpha; one that falls back to the normal
    // image shows it dimmed, 0.5 when highlighted and 0.4 when disabled. Selected and highlighted
    // together count as a state of their own: without values for the pair the title is "N", not
    // "S" or "H".
    const Case cases[] = {
        {"normal", false, false, true, false, "N", &normal, 1},
        {"highlighted", false, true, true, false, "H", &pressed, 1},
        {"selected", true, false, true, false, "S", &chosen, 1},
        // Pressing a selected button shows the normal look unless the combination has its own.
        {"selected and highlighted, unset", true, true, true, false, "N", &normal, 0.5},
        {"selected and highlighted, set", true, true, true, true, "SH", &both, 1},
        // Disabled has no values of its own here: the normal image, dimmed.
        {"disabled", false, false, false, false, "N", &normal, 0.4},
        {"disabled and selected", true, false, false, false, "N", &normal, 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = Button::make(ButtonType::Custom, {0, 0, 100, 44});
        button->setTitle("N");
        button->setTitle("H", StateHighlighted);
        button->setTitle("S", StateSelected);
        button->setImage(normal);
        button->setImage(pressed, StateHighlighted);
        button->setImage(chosen, StateSelected);
        // The values are stored for the exact combination of the two flags and leave those of each
        // single state as they are.
        if (c.setBoth) {
            button->setTitle("SH", StateSelected | StateHighlighted);
            button->setImage(both, StateSelected | StateHighlighted);
        }
        button->setSelected(c.selected);
        button->setHighlighted(c.highlighted);
        button->setEnabled(c.enabled);
        EXPECT_EQ(button->currentTitle(), c.title);
        // The label is compared as well as the resolved title, so a state change must reach the
        // view without a layout pass asked for here.
        EXPECT_EQ(button->titleLabel()->text(), c.title);
        EXPECT_TRUE(button->currentImage().sharesPixelsWith(*c.image));
        EXPECT_DOUBLE_EQ(button->imageView()->alpha(), c.imageAlpha);
    }
}

TEST_F(ButtonTest, DimmingCanBeTurnedOffAndOwnDisabledValuesWin)
{
    auto button = Button::make(ButtonType::Custom, {0, 0, 100, 44});
    button->setImage(gfx::Image::solidColor(Color::black(), {10, 10}));
    // Set before the button is disabled, so the borrowed normal image stays at alpha 1 and not at
    // 0.4.
    button->adjustsImageWhenDisabled = false;
    button->setEnabled(false);
    EXPECT_DOUBLE_EQ(button->imageView()->alpha(), 1);

    auto system = Button::make(ButtonType::System, {0, 0, 100, 44});
    system->setTitle("Go");
    // A system button draws its title in the tint colour until it is disabled; a colour set for
    // the disabled state then replaces the one it falls back to.
    EXPECT_EQ(system->currentTitleColor(), system->tintColor());
    system->setEnabled(false);
    EXPECT_NE(system->currentTitleColor(), system->tintColor());
    system->setTitleColor(Color::rgb(1, 2, 3), StateDisabled);
    EXPECT_EQ(system->currentTitleColor(), Color::rgb(1, 2, 3));
}

TEST_F(ButtonTest, SendsTouchEventsAsTheFingerMoves)
{
    auto window = std::make_shared<Window>();
    auto button = Button::make(ButtonType::Custom, {100, 100, 100, 44});
    window->addSubview(button);
    window->makeKeyAndVisible();
    std::vector<std::string> events;
    // The name is captured by value because the handler outlives this call of `record`; the list
    // is captured by reference so that the handlers all write to the same one.
    auto record = [&](const char* name) { return [&events, name](Control&) { events.push_back(name); }; };
    button->addTarget(TouchDown, record("down"));
    button->addTarget(TouchDragExit, record("exit"));
    button->addTarget(TouchDragEnter, record("enter"));
    button->addTarget(TouchUpInside, record("up-inside"));
    button->addTarget(TouchUpOutside, record("up-outside"));

    auto& app = Application::shared();
    app.touchBegan({150, 120});
    EXPECT_TRUE(button->isHighlighted());
    // Within the slop around the button the finger still counts as inside.
    app.touchMoved({150, 200});
    // The button ends at y 144. The move to 200, 56 points below it, sent nothing; 400 is 256
    // points below, which sends the exit and ends the highlight.
    app.touchMoved({150, 400});
    EXPECT_FALSE(button->isHighlighted());
    app.touchMoved({150, 130});
    // The finger came back before lifting, so the release counts as inside. The second touch below
    // lifts at 400 without returning and ends with the outside event.
    app.touchEnded({150, 130});
    app.touchBegan({150, 120});
    app.touchMoved({150, 400});
    app.touchEnded({150, 400});
    EXPECT_EQ(events,
        (std::vector<std::string>{"down", "exit", "enter", "up-inside", "down", "exit", "up-outside"}));
}

} // namespace

namespace {

// A title that shrinks to fit its button shrinks only as far as it must: the button sizes it by its
// own font, not by the smallest it may take.
TEST_F(ButtonTest, ATitleShrinksOnlyAsFarAsItMustToFit)
{
    auto button = Button::make(ButtonType::Custom, {0, 0, 60, 30});
    button->setTitle("Followers");
    button->titleLabel()->setFont(gfx::Font::systemFont(15));
    button->titleLabel()->adjustsFontSizeToFitWidth = true;
    button->titleLabel()->minimumScaleFactor = 0.5;
    // The label gets its frame from the button's layout, so this has to come before the drawn text
    // is read.
    button->layoutIfNeeded();
    const auto drawn = button->titleLabel()->drawnText();
    ASSERT_TRUE(drawn);
    EXPECT_FALSE(drawn->cut);
    // At half size the title would take about half the width.
    EXPECT_GT(drawn->ink.width(), 50);
    // The button is 60 points wide; the half point more leaves room for rounding at the edge of
    // the glyphs.
    EXPECT_LE(drawn->ink.maxX(), 60.5);
}

// A filling button stretches its image view over the room its title leaves, so the view's content
// mode places the picture; otherwise the image keeps its own size.
TEST_F(ButtonTest, FillingAlignmentsStretchTheImageView)
{
    // The insets of 4, 2, 4 and 2 leave 46 by 42 points at (2, 4) in the button of 50 by 50, which
    // is the filled frame. A centred image keeps its 200 by 100 and overhangs: 25 - 100 gives x
    // -75, and 25 - 50 gives y -25. Filling across only takes x and width from the first and y and
    // height from the second.
    struct Case {
        const char* name;
        ContentHorizontalAlignment horizontal;
        ContentVerticalAlignment vertical;
        const char* title;
        Rect imageFrame;
    } cases[] = {
        {"centred", ContentHorizontalAlignment::Center, ContentVerticalAlignment::Center, "",
            {-75, -25, 200, 100}},
        {"filling", ContentHorizontalAlignment::Fill, ContentVerticalAlignment::Fill, "", {2, 4, 46, 42}},
        {"filling beside a title", ContentHorizontalAlignment::Fill, ContentVerticalAlignment::Fill, "W",
            {2, 4, 0, 42}},
        {"filling across only", ContentHorizontalAlignment::Fill, ContentVerticalAlignment::Center, "",
            {2, -25, 46, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = Button::make(ButtonType::Custom, {0, 0, 50, 50});
        button->setImage(gfx::Image::solidColor(gfx::Color::rgb(0, 0, 255), {200, 100}));
        button->setContentEdgeInsets({4, 2, 4, 2});
        button->setContentHorizontalAlignment(c.horizontal);
        button->setContentVerticalAlignment(c.vertical);
        button->setTitle(c.title);
        button->layoutIfNeeded();
        Rect expected = c.imageFrame;
        if (*c.title) {
            // The title keeps its own width; the image takes the rest.
            EXPECT_GT(button->titleLabel()->frame().width(), 5);
            // The title's width depends on the font, so the expected width is worked out here in
            // place of the 0 in the table: a title 16 points wide would leave 30 for the image.
            expected.size.width = 46 - button->titleLabel()->frame().width();
        }
        EXPECT_EQ(button->imageView()->frame(), expected);
    }
}

} // namespace
