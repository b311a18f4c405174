/*
 * Checks what lists show in place of rows: a waiting line, an empty-list picture with words, and a
 * full-screen view for a missing network. The first two are installed as a table's background
 * view, so those tests call the setup function and then inspect that background's frame, colour
 * and subviews. The network placeholder is created by name through a factory registry and is
 * tested inside a real window, because its touch handling depends on the views behind it.
 * Settings, language and main bundle are shared state, which the tests set before building the
 * views that read them.
 */
#include "uikit/feedback/NoNetPlaceHoderView.h"
#include "uikit/feedback/XNPlaceHolder.h"
#include "uikit/support/HNPExtension.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/Singleton.h"
#include "core/app/KRAppSetting.h"
#include "core/util/QLLocalizable.h"
#include "gfx/BitmapCanvas.h"
#include "support/LongWordsLanguage.h"
#include "support/SettingsDocument.h"
#include "support/UIDriver.h"
#include "ui/Factories.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using velmora::test::editSetting;
using velmora::test::LongWordsLanguage;

using ListPlaceholdersTest = velmora::test::UITest;

// Gives null unless the background holds exactly one subview and that is a label, so anything left
// over from an earlier setup call makes the caller's assertion fail.
std::shared_ptr<ui::Label> onlyLabel(const std::shared_ptr<ui::View>& background)
{
    if (!background || background->subviews().size() != 1)
        return nullptr;
    return std::dynamic_pointer_cast<ui::Label>(background->subviews().front());
}

TEST_F(ListPlaceholdersTest, WaitViewShowsTheSupportLineOnlyWithTheCopyrightOn)
{
    // One instance serves both rounds, and comparing pointers tells whether the background was
    // replaced or left alone.
    auto earlier = std::make_shared<ui::View>();
    for (bool open : {false, true}) {
        editSetting([&](KRAppSetting& s) { s.openAppCopyright = open; });
        ui::TableView table({0, 64, 320, 400});
        table.setBackgroundView(earlier);
        HNPExtension::setupWaitView(table);
        if (!open) {
            EXPECT_EQ(table.backgroundView(), earlier) << "left untouched";
            continue;
        }
        ASSERT_NE(table.backgroundView(), earlier);
        auto label = onlyLabel(table.backgroundView());
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), "由Velmora提供技术支持");
    }
}

TEST_F(ListPlaceholdersTest, WaitViewWithStrPutsA14PointLineAt30AcrossTheTable)
{
    ui::TableView table({0, 64, 320, 400});
    // Called twice on the same table: had the second call added to the first one's background,
    // there would be two labels and onlyLabel would return null.
    HNPExtension::setupWaitViewWithStr(table, "first");
    HNPExtension::setupWaitViewWithStr(table, "加载中");

    auto background = table.backgroundView();
    ASSERT_TRUE(background);
    EXPECT_EQ(background->frame(), table.frame());
    EXPECT_EQ(background->backgroundColor(), ui::Color::clear());
    auto label = onlyLabel(background);
    ASSERT_TRUE(label) << "each call starts afresh";
    // The label takes the table's full width of 320, so centring its text centres it on the table.
    EXPECT_EQ(label->frame(), (ui::Rect{0, 30, 320, 14}));
    EXPECT_EQ(label->text(), "加载中");
    EXPECT_EQ(label->font(), gfx::Font::systemFont(12));
    EXPECT_EQ(label->textColor(), ui::Color::white(0.5));
    EXPECT_EQ(label->textAlignment(), gfx::TextAlignment::Center);
}

TEST_F(ListPlaceholdersTest, EmptyListPlaceholderCentresThePictureOnTheScreen)
{
    // The picture: an opaque 4 × 2 icon in the test's own bundle.
    const std::string folder = home() + "/bundle";
    // Painted black on purpose, so that a change to the theme colour can be seen in the pixels
    // later.
    gfx::BitmapCanvas canvas({4, 2}, 1);
    canvas.painter().setFillColor(gfx::Color::rgb(0, 0, 0));
    canvas.painter().fillRect({0, 0, 4, 2});
    ASSERT_TRUE(base::createFolder(folder + "/images"));
    ASSERT_TRUE(base::writeFileAtomically(folder + "/images/空空_社区.png", *canvas.image().pngData()));
    QLLocalizable::initUserLanguageToChinese(); // from the real bundle, before it is swapped
    base::Bundle::resetMain(folder);
    // The expected frames below follow from this size, so it is fixed before the placeholder is
    // laid out.
    ui::Screen::main().setSize({320, 568});
    editSetting([&](KRAppSetting& s) { s.themeColor = gfx::Color::rgb(0, 128, 255); });

    ui::TableView table({0, 64, 320, 400});
    // A background that is already there must give way to the placeholder.
    table.setBackgroundView(std::make_shared<ui::View>());
    XNPlaceHolder::setupPlaceHolder(table);

    auto background = table.backgroundView();
    ASSERT_TRUE(background);
    ASSERT_EQ(background->subviews().size(), 2u);
    EXPECT_EQ(background->frame(), table.frame());
    EXPECT_EQ(background->backgroundColor(), ui::Color::rgb(240, 241, 244));
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(background->subviews()[0]);
    auto label = std::dynamic_pointer_cast<ui::Label>(background->subviews()[1]);
    ASSERT_TRUE(picture && label);
    // Centred across the screen: (320 − 96) / 2 = 112. The picture ends at 165 + 38 = 203, which
    // is where the label begins.
    EXPECT_EQ(picture->frame(), (ui::Rect{112, 165, 96, 38}));
    ASSERT_FALSE(picture->image().isNull());
    // The black icon comes out in the theme colour, so its shape is kept and its own colour
    // replaced.
    EXPECT_EQ(picture->image().pixel(0, 0).argb(), ui::Color::rgb(0, 128, 255).argb());
    // A margin of 20 on both sides leaves 320 − 40 = 280 points for the words.
    EXPECT_EQ(label->frame(), (ui::Rect{20, 203, 280, 38}));
    EXPECT_EQ(label->text(), "空空如也～");
    EXPECT_EQ(label->font(), gfx::Font::systemFont(14));
    EXPECT_EQ(label->textAlignment(), gfx::TextAlignment::Center);
}

// "Nothing here yet" was cut to the picture's 96 points; its words take the screen's width.
TEST_F(ListPlaceholdersTest, TheEmptyListsWordsShowWholeInEveryLanguage)
{
    // Adds a language in which this one key has a very long text, a harder test of the width than
    // the real translations.
    LongWordsLanguage longWords(home() + "/long-words",
        {{"空空如也～", "Nothing has been written in this list yet, come back a little later"}});
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        ui::TableView table({0, 64, 320, 400});
        XNPlaceHolder::setupPlaceHolder(table);
        // The picture is subview 0 and the words are subview 1; at() throws if the label is
        // missing.
        auto label = std::dynamic_pointer_cast<ui::Label>(table.backgroundView()->subviews().at(1));
        ASSERT_TRUE(label);
        // What was drawn is read only after layout, when the label has its final size.
        label->layoutIfNeeded();
        const auto drawn = label->drawnText();
        ASSERT_TRUE(drawn);
        // Comparing with the looked-up string ties the drawn words to the chosen language, while
        // the cut flag tells whether they were shortened to fit.
        EXPECT_EQ(drawn->text, QLLocalizable::localizedString("空空如也～"));
        EXPECT_FALSE(drawn->cut);
    }
    // The loop ends in the long-words language, so the usual one is put back.
    QLLocalizable::setUserlanguage("zh-Hans");
}

// The screen behind the placeholder: gets the touches the placeholder passes along.
class Backdrop : public ui::View {
public:
    using ui::View::View;
    // Counts the touch and does not call the base class, so it goes no further up the chain.
    void touchesBegan(const ui::Touch&) override { ++began; }
    int began = 0;
};

// Puts a Backdrop over the whole key window. A placeholder added to it has it as the next
// responder, which makes passed-on touches countable.
class NoNetPlaceHoderViewTest : public velmora::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        screen = std::make_shared<Backdrop>(window->bounds());
        window->addSubview(screen);
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Backdrop> screen;
};

TEST_F(NoNetPlaceHoderViewTest, LoadsByItsNameAndCoversTheScreen)
{
    // The name finds nothing until the factory is registered, so this has to come before
    // registerFactory.
    EXPECT_FALSE(HNPExtension::viewFromXib(NoNetPlaceHoderView::kIdentifier));
    NoNetPlaceHoderView::registerFactory();
    auto byName = std::dynamic_pointer_cast<NoNetPlaceHoderView>(
        HNPExtension::viewFromXib(NoNetPlaceHoderView::kIdentifier));
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->frame(), window->bounds());

    // Empties the registry again, so the next line cannot profit from the registration above.
    base::Singleton<ui::Factories>::reset();
    EXPECT_TRUE(NoNetPlaceHoderView::viewFromXib()) << "registers itself";
}

TEST_F(NoNetPlaceHoderViewTest, TouchRunsTheBlockAfterThePlatformsHandling)
{
    auto placeholder = NoNetPlaceHoderView::viewFromXib();
    ASSERT_TRUE(placeholder);
    // Added to the backdrop and not to the window, so that unhandled touches climb to the counter.
    screen->addSubview(placeholder);

    // Without a block a touch goes along the responder chain as on any view, and nothing else.
    ui.tapAt({20, 20});
    EXPECT_EQ(screen->began, 1);

    std::vector<int> seenByBlock;
    // Stores the backdrop's count as it stands when the block runs, which reveals the order. The
    // earlier tap left it at 1; a block run before the touch was passed on would record 1 and 2,
    // while running after it gives 2 and 3.
    placeholder->setNoNetPlaceHolderViewBlock([&] { seenByBlock.push_back(screen->began); });
    ui.tapAt({20, 20});
    ASSERT_TRUE(ui.tap(placeholder)) << "the text in the middle takes no touch of its own";
    EXPECT_EQ(seenByBlock, (std::vector<int>{2, 3}));
}

} // namespace
