/*
 * Checks three pop-up menus that are built from a list of title and image rows: their placement
 * and size, scrolling, what they report and whether long captions fit. The tests show a menu in
 * the fixture's window, let it settle, then compare frames, tap a row or run the layout check.
 * ListRecorder is the delegate of all three and gathers the chosen titles, the taps on the dimming
 * layer and the long-press releases. A menu closed by a tap is looked for again only after 0.25
 * seconds, when it has left the window.
 */
#include "uikit/controls/KRVPostManagerView.h"
#include "uikit/controls/PostManagerView.h"
#include "uikit/controls/TabPostManagerView.h"

#include "core/util/QLLocalizable.h"

#include "support/LongWordsLanguage.h"
#include "support/UIDriver.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

namespace {

struct ListRecorder : PostManagerViewDelegate, KRVPostManagerViewDelegate, TabPostManagerViewDelegate {
    std::vector<std::string> chosen;
    int dimmingTaps = 0;
    int released = 0;
    // When false, a tap on a row reports nothing and leaves the list up.
    bool answers = true;
    void postManagerView(PostManagerView&, const std::string& title) override { chosen.push_back(title); }
    void krvPostManagerView(KRVPostManagerView&, const std::string& title) override
    {
        chosen.push_back(title);
    }
    void tabPostManagerView(TabPostManagerView&, const std::string& title) override
    {
        chosen.push_back(title);
    }
    bool respondsToSelectedButtonTitle() const override { return answers; }
    void BgBtnClick() override { ++dimmingTaps; }
    void setLongClickGesture() override { ++released; }
};

base::Json rowItems(int count)
{
    base::Json list = base::Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"title", "项" + std::to_string(i)}, {"image", ""}});
    return list;
}

class PopUpListsTest : public velmora::test::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    // What the layout check finds on screen once it settles.
    std::vector<std::string> findings()
    {
        ui.settle();
        // Descriptions rather than a count, so that a failed comparison with the empty list prints
        // what was found.
        std::vector<std::string> found;
        for (const auto& finding : ui.checkLayout())
            found.push_back(finding.describe());
        return found;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ListRecorder> recorder = std::make_shared<ListRecorder>();
};

TEST_F(PopUpListsTest, FormsPlaceTheirPanelAndCapItsHeightSoLongListsScroll)
{
    const ui::Size screen = ui::Screen::main().size();
    struct Case {
        PostManagerView::Form form;
        int rows;
        ui::Size panel;
        double content;
    };
    const double cap = screen.height * 0.6;
    // Rows of the two menu forms are 44 high: 3 make 132, while 30 make 1320, so the panel stops
    // at the cap and the rest is scrolled to. The two long-press items come to 47.5 * 2 - 4 = 91,
    // on a panel 48 narrower than the screen.
    const Case cases[] = {
        {PostManagerView::Form::Plain, 3, {150, 132}, 132},
        {PostManagerView::Form::SeePost, 30, {150, cap}, 44 * 30},
        {PostManagerView::Form::LongClick, 2, {screen.width - 48, 47.5 * 2 - 4}, 47.5 * 2 - 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        auto list = std::make_shared<PostManagerView>(rowItems(c.rows), recorder, c.form);
        list->show();
        ui.settle();
        EXPECT_EQ(list->panel()->frame(), (ui::Rect{0, 0, c.panel.width, c.panel.height}));
        EXPECT_EQ(list->scView()->contentSize().height, c.content);
        if (c.form == PostManagerView::Form::LongClick) {
            // The long-press form is centred across and sits 50 points above the middle; the
            // others hang at the right edge, 64 points from the top.
            EXPECT_EQ(list->bgView()->frame().center().y, screen.height / 2 - 50);
            EXPECT_EQ(list->bgView()->frame().center().x, screen.width / 2);
        } else {
            const ui::Rect frame = list->bgView()->frame();
            EXPECT_EQ(frame.x(), screen.width - 150);
            EXPECT_NEAR(frame.y(), 64, 1e-9);
            EXPECT_NEAR(frame.height(), c.panel.height, 1e-9);
        }
        list->removeSelf();
    }
    // removeSelf() takes a list out at once, without time being advanced.
    EXPECT_TRUE(window->subviews().empty());
}

// Seven rows of 44 need 308 points, but 480 * 0.6 allows 288, which leaves 20 to scroll.
TEST_F(PopUpListsTest, SevenMenuRowsOnAShortScreenStopAtSixTenthsOfItAndScrollToTheLast)
{
    ui::Screen::main().setSize({320, 480});
    auto list = std::make_shared<PostManagerView>(rowItems(7), recorder, PostManagerView::Form::SeePost);
    list->show();
    ui.settle();
    EXPECT_EQ(list->bgView()->frame(), (ui::Rect{320 - 150, 64, 150, 288}));
    EXPECT_EQ(list->scView()->frame(), (ui::Rect{0, 0, 150, 288}));
    EXPECT_EQ(list->scView()->contentSize(), (ui::Size{150, 308}));

    // The last row is cut by the panel until the list is scrolled to its end.
    const auto last = ui.findText("项6");
    ASSERT_TRUE(last);
    const double panelBottom = ui.frameOf(*list->bgView()).maxY();
    EXPECT_GT(ui.frameOf(*last).maxY(), panelBottom);
    // Asks for 100, but the offset stops at the 20 points that are left.
    ui.scroll(ui.centerOf(*list->bgView()), 0, 100);
    EXPECT_EQ(list->scView()->contentOffset().y, 20);
    EXPECT_LE(ui.frameOf(*last).maxY() - 0.75, panelBottom);
    ASSERT_TRUE(ui.tap(last));
    EXPECT_EQ(recorder->chosen, std::vector<std::string>{"项6"});
}

TEST_F(PopUpListsTest, ChoiceReportsTheTitleAndDimmingTapOnlyCloses)
{
    auto list = std::make_shared<PostManagerView>(rowItems(2), recorder);
    list->show();
    // The window keeps a shown list alive, so the test can drop its own pointer.
    list.reset();
    ui.settle();
    ASSERT_TRUE(ui.tap("项1"));
    EXPECT_EQ(recorder->chosen, std::vector<std::string>{"项1"});
    advance(0.25);
    EXPECT_FALSE(ui.findText("项1"));
    EXPECT_TRUE(window->subviews().empty());

    // A delegate that does not answer leaves the list up; the dimming layer closes it and sends no title.
    recorder->answers = false;
    std::make_shared<PostManagerView>(rowItems(2), recorder)->show();
    ui.settle();
    ASSERT_TRUE(ui.tap("项0"));
    advance(0.25);
    EXPECT_TRUE(ui.findText("项0"));
    // The lower left corner is clear of the menu, so the tap meets the dimming layer.
    ui.tapAt({20, ui::Screen::main().size().height - 20});
    advance(0.25);
    EXPECT_FALSE(ui.findText("项0"));
    // Still the one title from the first list: neither the unanswered row nor the dimming tap
    // added one.
    EXPECT_EQ(recorder->chosen.size(), 1u);
    EXPECT_EQ(recorder->dimmingTaps, 1);
}

TEST_F(PopUpListsTest, LongPressFormExposesDeleteAndTellsWhenReleased)
{
    base::Json list = base::Json::array(
        {base::Json{{"title", "复制"}, {"image", ""}}, base::Json{{"title", "删除"}, {"image", ""}}});
    auto grid = std::make_shared<PostManagerView>(list, recorder, PostManagerView::Form::LongClick);
    ASSERT_NE(grid->deleteBtn(), nullptr);
    EXPECT_EQ(grid->deleteBtn()->currentTitle(), "删除");
    // Built without a form, a list has no delete button even with the same rows; this one is
    // destroyed here at once without telling the delegate.
    EXPECT_EQ(PostManagerView(list, recorder).deleteBtn(), nullptr);
    EXPECT_EQ(recorder->released, 0) << "only the long-press form tells";

    // The window holds a shown list; removal releases it.
    grid->show();
    std::weak_ptr<ui::View> weak = grid;
    grid.reset();
    ui.settle();
    ASSERT_TRUE(ui.tap("复制"));
    // The tap alone does not tell: the delegate hears of it once the list has gone, within 0.25
    // seconds.
    EXPECT_EQ(recorder->released, 0);
    advance(0.25);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(recorder->released, 1);
}

// English and Tibetan captions are longer than the 150 points the menu was drawn for: it widens to
// the longest of them (up to the screen) rather than cutting one.
TEST_F(PopUpListsTest, MenuCaptionsShowWholeInEveryLanguage)
{
    const ui::Size screen = ui::Screen::main().size();
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        QLLocalizable::setUserlanguage(language);
        for (PostManagerView::Form form : {PostManagerView::Form::SeePost, PostManagerView::Form::Plain}) {
            SCOPED_TRACE(std::string(language) + (form == PostManagerView::Form::Plain ? " plain" : " menu"));
            // Built anew in each round, because the captions are looked up in the language just
            // set.
            base::Json list = base::Json::array();
            for (const char* key : {"刷新话题", "取消置顶(频道)", "取消置顶(推荐)", "取消精华", "最近访客"})
                list.push_back({{"title", QLLocalizable::localizedString(key)}, {"image", "置顶_3.0"}});
            auto menu = std::make_shared<PostManagerView>(list, recorder, form);
            menu->show();
            EXPECT_EQ(findings(), std::vector<std::string>{});
            // The menu may widen beyond 150 but has to stay inside the screen on both sides.
            const ui::Rect panel = ui.frameOf(*menu->bgView());
            EXPECT_GE(panel.width(), 150);
            EXPECT_LE(panel.maxX(), screen.width);
            EXPECT_GE(panel.x(), 0);
            menu->removeSelf();
        }
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

// "Open in browser" and "Share screenshot" were cut in the browser's 150-point menus: the menu that
// rises from the floating button and the one under the navigation bar widen to their longest
// caption, up to the screen.
TEST_F(PopUpListsTest, BrowserMenuCaptionsShowWholeInEveryLanguage)
{
    // Adds a test language with a long caption, so the check does not rest on the real
    // translations alone.
    velmora::test::LongWordsLanguage longWords(
        home() + "/long-words", {{"浏览器打开", "Open this page in the web browser"}});
    const ui::Size screen = ui::Screen::main().size();
    for (const char* language : {"zh-Hans", "en", "bo-CN", velmora::test::LongWordsLanguage::kCode}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        base::Json list = base::Json::array();
        for (const auto& [key, icon] : {std::pair{"分享", "分享"}, std::pair{"截图分享", "截图"},
                 std::pair{"后退", "tab_pv_后退"}, std::pair{"刷新", "tab_pv_刷新"},
                 std::pair{"复制网址", "tab_pv_复制链接"}, std::pair{"浏览器打开", "tab_pv_浏览器打开"}})
            list.push_back({{"title", QLLocalizable::localizedString(key)}, {"image", icon}});
        auto menu = std::make_shared<TabPostManagerView>(list, recorder);
        // The menu has worked out its size on construction; the caller chooses the place, here 12
        // from the left and with the bottom edge 80 above that of the screen.
        const ui::Size size = menu->viewFrame.size;
        EXPECT_GE(size.width, 150);
        EXPECT_LE(size.width, screen.width - 16);
        menu->viewFrame = {12, screen.height - 80 - size.height, size.width, size.height};
        menu->show();
        EXPECT_EQ(findings(), std::vector<std::string>{});
        menu->removeSelf();
        // Lets the first menu go completely, so that the check below sees only the second.
        ui.settle();
        // The menu under the navigation bar.
        auto top = std::make_shared<KRVPostManagerView>(list, 35, recorder);
        top->show();
        EXPECT_EQ(findings(), std::vector<std::string>{});
        top->removeSelf();
        ui.settle();
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

// Four rows of 36 make 144, and the fourth starts at 3 * 36 = 108. Rows are 144 wide within a menu
// of 150.
TEST_F(PopUpListsTest, BrowserMenuStacksRowsAndReportsTheChoice)
{
    auto menu = std::make_shared<KRVPostManagerView>(rowItems(4), 35, recorder);
    EXPECT_EQ(menu->imageWidth(), 35);
    menu->show();
    ui.settle();
    const ui::Size screen = ui::Screen::main().size();
    EXPECT_EQ(menu->bgView()->frame(), (ui::Rect{screen.width - 150, 64, 150, 144}));
    EXPECT_EQ(menu->panel()->subviews()[3]->frame(), (ui::Rect{0, 108, 144, 36}));
    menu.reset();
    ASSERT_TRUE(ui.tap("项2"));
    EXPECT_EQ(recorder->chosen, std::vector<std::string>{"项2"});
    advance(0.25);
    EXPECT_TRUE(window->subviews().empty());
}

} // namespace
