/*
 * Checks small factory functions that build a button, an image view and a label from their
 * arguments, and one that replaces a table's footer. The tests pass distinct values and read them
 * back from the view, then leave arguments out to see that defaults stay in place. Images are
 * painted on small canvases at scale 1, so single pixels can be compared. The image view test also
 * writes an icon to a temporary bundle, which must be made the main one before the icon is looked
 * up by name.
 */
#include "uikit/controls/TableSeparator.h"
#include "uikit/support/UIKitExtension.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "gfx/BitmapCanvas.h"
#include "support/VelmoraTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using ViewFactoriesTest = velmora::test::VelmoraTest;

// A plain 2 by 2 image, so any one pixel is enough to tell which swatch a button state holds.
gfx::Image swatch(const gfx::Color& color)
{
    gfx::BitmapCanvas canvas({2, 2}, 1);
    canvas.painter().setFillColor(color);
    canvas.painter().fillRect({0, 0, 2, 2});
    return canvas.image();
}

// The three images go to the normal, highlighted and selected states in that order. Giving them
// different colours makes a swap of two arguments visible.
TEST_F(ViewFactoriesTest, ButtonTakesOnlyWhatIsGiven)
{
    const gfx::Image red = swatch(gfx::Color::rgb(255, 0, 0));
    const gfx::Image green = swatch(gfx::Color::rgb(0, 255, 0));
    const gfx::Image blue = swatch(gfx::Color::rgb(0, 0, 255));
    int fired = 0;
    auto given = extension::buttonWithFrame(
        {1, 2, 30, 40}, std::string("发帖"), red, green, blue, gfx::Font::systemFont(13),
        [&fired](ui::Control&) { ++fired; }, ui::TouchUpInside, 9);
    EXPECT_EQ(given->frame(), (ui::Rect{1, 2, 30, 40}));
    EXPECT_EQ(given->buttonType(), ui::ButtonType::Custom);
    EXPECT_EQ(given->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(given->tag(), 9);
    EXPECT_EQ(given->titleForState(ui::StateNormal), "发帖");
    EXPECT_EQ(given->titleLabel()->font(), gfx::Font::systemFont(13));
    EXPECT_EQ(given->backgroundImageForState(ui::StateNormal).pixel(0, 0), red.pixel(0, 0));
    EXPECT_EQ(given->backgroundImageForState(ui::StateHighlighted).pixel(0, 0), green.pixel(0, 0));
    EXPECT_EQ(given->backgroundImageForState(ui::StateSelected).pixel(0, 0), blue.pixel(0, 0));
    // Touch down is not the event passed above, so the handler must stay silent until touch up
    // inside is sent.
    given->sendActionsForControlEvents(ui::TouchDown);
    EXPECT_EQ(fired, 0) << "only the given control events";
    given->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(fired, 1);

    // Nothing given: the button keeps the platform's own title, images and font; the tag is set anyway.
    auto plain = ui::Button::make();
    auto bare = extension::buttonWithFrame({0, 0, 10, 10}, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, std::nullopt, nullptr, ui::TouchUpInside, 0);
    EXPECT_EQ(bare->titleForState(ui::StateNormal), "");
    EXPECT_TRUE(bare->backgroundImageForState(ui::StateNormal).isNull());
    EXPECT_TRUE(bare->backgroundImageForState(ui::StateSelected).isNull());
    // Compared with a button made without the factory, so the test doesn't depend on what the
    // default font is.
    EXPECT_EQ(bare->titleLabel()->font(), plain->titleLabel()->font());
    // No handler was given, so sending all events must simply do nothing and not call an empty
    // function.
    bare->sendActionsForControlEvents(ui::AllEvents);

    // A highlighted image alone leaves the normal state bare.
    auto partial = extension::buttonWithFrame({0, 0, 10, 10}, std::nullopt, std::nullopt, green, std::nullopt,
        std::nullopt, nullptr, ui::TouchUpInside, 3);
    EXPECT_TRUE(partial->backgroundImageForState(ui::StateNormal).isNull());
    EXPECT_EQ(partial->backgroundImageForState(ui::StateHighlighted).pixel(0, 0), green.pixel(0, 0));
    EXPECT_EQ(partial->tag(), 3);
}

TEST_F(ViewFactoriesTest, ImageViewShowsTheNamedImageInMint)
{
    // A 4 × 2 icon: opaque on the left, transparent on the right.
    const std::string folder = home() + "/bundle";
    // Only the left 2 of the 4 columns are painted, which leaves both an opaque and a clear area
    // to check after tinting.
    gfx::BitmapCanvas canvas({4, 2}, 1);
    canvas.painter().setFillColor(gfx::Color::rgb(20, 20, 20));
    canvas.painter().fillRect({0, 0, 2, 2});
    ASSERT_TRUE(base::createFolder(folder + "/images"));
    ASSERT_TRUE(base::writeFileAtomically(folder + "/images/scan_corner.png", *canvas.image().pngData()));
    // From here names are looked up in this folder, where the icon lies under images/. The file
    // has to exist before the factory is called.
    base::Bundle::resetMain(folder);

    auto view = extension::imageViewWithFrame({5, 6, 40, 20}, "scan_corner", 12);
    EXPECT_EQ(view->frame(), (ui::Rect{5, 6, 40, 20}));
    EXPECT_EQ(view->tag(), 12);
    const gfx::Image& image = view->image();
    ASSERT_FALSE(image.isNull());
    // The dark source colour is replaced outright by the mint tint. Blending the two would give a
    // darker value.
    EXPECT_EQ(image.pixel(0, 0).argb(), ui::Color::rgb(214, 243, 234).argb());
    EXPECT_EQ(image.pixel(3, 1).alpha, 0) << "transparency is kept";

    // An unknown name still gives a view with its tag, only without an image, so a caller needs no
    // null check for the view.
    auto missing = extension::imageViewWithFrame({0, 0, 10, 10}, "no-such-icon", 4);
    EXPECT_TRUE(missing->image().isNull());
    EXPECT_EQ(missing->tag(), 4);
}

// Frame, text, font, colour, alignment and tag are given values that are easy to tell apart. The
// clear background is not an argument: the factory sets it.
TEST_F(ViewFactoriesTest, LabelTakesEveryArgumentOnAClearBackground)
{
    auto label = extension::labelWithFrame({1, 2, 100, 20}, "频道", gfx::Font::boldSystemFont(16),
        ui::Color::rgb(1, 2, 3), gfx::TextAlignment::Right, 5);
    EXPECT_EQ(label->frame(), (ui::Rect{1, 2, 100, 20}));
    EXPECT_EQ(label->text(), "频道");
    EXPECT_EQ(label->font(), gfx::Font::boldSystemFont(16));
    EXPECT_EQ(label->textColor(), ui::Color::rgb(1, 2, 3));
    EXPECT_EQ(label->textAlignment(), gfx::TextAlignment::Right);
    EXPECT_EQ(label->tag(), 5);
    EXPECT_EQ(label->backgroundColor(), ui::Color::clear());
}

TEST_F(ViewFactoriesTest, BottomSeparatorHiddenReplacesTheFooterWithAnEmptyClearView)
{
    auto table = std::make_shared<ui::TableView>(ui::Rect{0, 0, 320, 480});
    auto earlier = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 44});
    // The earlier footer is white and 44 points high, so the clear colour and zero height checked
    // below can't come from it.
    earlier->setBackgroundColor(ui::Color::white(1));
    table->setTableFooterView(earlier);

    separator::bottomSeparatorHidden(*table);
    auto footer = table->tableFooterView();
    ASSERT_TRUE(footer);
    EXPECT_NE(footer, earlier);
    EXPECT_TRUE(footer->subviews().empty());
    EXPECT_EQ(footer->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(footer->frame().height(), 0);
    // The old footer must also have left the table's view tree, or it would go on being drawn
    // under the new one.
    EXPECT_FALSE(earlier->superview());
}

} // namespace
