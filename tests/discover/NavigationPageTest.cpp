#include "support/ServiceTest.h"
#include "support/SettingsDocument.h"
#include "support/UIDriver.h"

#include "discover/navigation/HotNavigationController.h"
#include "discover/navigation/KRVSlideSegmentController.h"
#include "discover/navigation/ManagerHotDotPindaoView.h"
#include "discover/public/DiscoverScreens.h"
#include "me/public/userStatusPhoto.h"

#include "core/app/KRAppSetting.h"
#include "core/app/NotifyNames.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/PXSlideSegmentController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "kits/Camera.h"
#include "kits/ProgressHUD.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// A channel with its id and name; the third member stays unset, as no test here needs it.
NaviPindao item(const std::string& id, const std::string& name)
{
    return {id, name, std::nullopt};
}

// Stands for a list page: records that its view loaded.
class StandInPage : public ui::ViewController {
public:
    explicit StandInPage(std::string kind)
        : kind(std::move(kind))
    {
    }
    std::string kind;
};

std::string kindOf(const std::shared_ptr<ui::ViewController>& page)
{
    if (auto standIn = std::dynamic_pointer_cast<StandInPage>(page))
        return standIn->kind + ":" + page->title();
    return "other:" + page->title();
}

// Gathers the texts of the HUDs in the view tree and of the shared HUD. One that is both is listed
// twice, so callers look for a text and do not compare the whole list.
std::vector<std::string> hudTexts(UIDriver& ui)
{
    std::vector<std::string> texts;
    for (const auto& view :
        ui.findAll([](const ui::View& v) { return dynamic_cast<const kits::ProgressHUD*>(&v); }))
        texts.push_back(std::static_pointer_cast<kits::ProgressHUD>(view)->labelText());
    if (auto shared = kits::ProgressHUD::sharedHUD())
        texts.push_back(shared->labelText());
    return texts;
}

class NavigationPageTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        discover::registerScreens();
        auto& router = ScreenRouter::shared();
        for (const char* route : {routes::kHotDotList, routes::kHotNewInteraction, routes::kHotPhotoList})
            router.registerRoute(
                route, [route](const base::Json&) { return std::make_shared<StandInPage>(route); });
        // General channels share one route, so the channel id goes into the kind: id 102 reads
        // "general102".
        router.registerRoute(routes::kHotGeneralList, [](const base::Json& parameters) {
            return std::make_shared<StandInPage>("general" + base::stringValue(parameters, "pindaoId"));
        });
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }

    // Shows the editable pager alone, without the page that normally chooses it. The items are
    // archived as well as turned into pages, because the editor opened from the pager works on the
    // stored list and has to agree with what is shown.
    std::shared_ptr<KRVSlideSegmentController> showPager(const NaviPindao::List& items)
    {
        NaviPindao::archiveDisplayList(items);
        auto pager
            = std::make_shared<KRVSlideSegmentController>(KRVSlideSegmentController::vcArrByArr(items));
        window->setRootViewController(std::make_shared<ui::NavigationController>(pager));
        ui.settle();
        return pager;
    }

    // Shows the whole page inside a tab bar. The settings must be written before the page is made,
    // as it builds its pager from them. The archive is left alone, so a test may seed the shown
    // and removed lists first.
    std::shared_ptr<HotNavigationController> showPage(const base::Json& naviList)
    {
        editSetting([&](KRAppSetting& s) { s.hotNaviList = naviList; });
        auto page = std::make_shared<HotNavigationController>();
        tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({page});
        window->setRootViewController(tabs);
        ui.settle();
        return page;
    }

    UIDriver ui;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TabBarController> tabs;
};

TEST_F(NavigationPageTest, EachIdGivesItsPageOrNone)
{
    const auto pages = KRVSlideSegmentController::vcArrByArr(
        {item("1", "热门"), item("2", "互动"), item("3", "话题"), item("-1", "活动"), item("0", "图片"),
            item("99", "九九"), item("100", "百"), item("abc", "字母"), item("102", "城市摄影")});
    std::vector<std::string> kinds;
    for (const auto& page : pages)
        kinds.push_back(kindOf(page));
    EXPECT_EQ(kinds,
        (std::vector<std::string>{"HotDotPindaoTableVC:热门", "HotNewInteractionTableVC:互动", "other:活动",
            "HotPhotoPindaoTableVC:图片", "general100:百", "general102:城市摄影"}));
}

TEST_F(NavigationPageTest, PagesLoadOnFirstSelectionAndAOnePointDragTakesTheNext)
{
    auto pager = showPager({item("1", "热门"), item("2", "互动"), item("101", "徒步"), item("102", "摄影")});
    const auto pages = pager->viewControllers();
    ASSERT_EQ(pages.size(), 4u);
    ASSERT_EQ(pager->titles().size(), 4u);
    EXPECT_EQ(pager->selectedIndex(), 0);
    EXPECT_TRUE(pages[0]->isViewLoaded());
    EXPECT_FALSE(pages[1]->isViewLoaded());
    EXPECT_FALSE(pages[3]->isViewLoaded());

    // One point past page 0 is a tiny fraction of a page, yet it selects page 1: the position is
    // rounded up, not to the nearest page.
    pager->slideView()->setContentOffset({1, 0});
    EXPECT_EQ(pager->selectedIndex(), 1);
    EXPECT_TRUE(pages[1]->isViewLoaded());
    EXPECT_EQ(pager->titles()[1]->lab()->textColor(), ui::Color::white(1));
    EXPECT_NE(pager->titles()[0]->lab()->textColor(), ui::Color::white(1));

    // Jumping from 1 to 3 loads only the target; page 2 is passed over and stays unloaded.
    pager->clickedBtn(3);
    EXPECT_EQ(pager->selectedIndex(), 3);
    EXPECT_TRUE(pages[3]->isViewLoaded());
    EXPECT_FALSE(pages[2]->isViewLoaded());
    // Indexes outside the four pages, above or below, are ignored and the selection stays at 3.
    pager->clickedBtn(7);
    pager->clickedBtn(-1);
    EXPECT_EQ(pager->selectedIndex(), 3);
}

TEST_F(NavigationPageTest, AListWithoutPagesLeavesAnEmptyBar)
{
    // Neither 3 nor 50 has a page, so a list that is not empty still yields no pages, no titles
    // and no selection.
    auto pager = showPager({item("3", "话题"), item("50", "其它")});
    EXPECT_TRUE(pager->viewControllers().empty());
    EXPECT_TRUE(pager->titles().empty());
    EXPECT_EQ(pager->selectedIndex(), KRVSlideSegmentController::kNoSelection);
    // Scrolling an empty pager divides by nothing.
    pager->slideView()->setContentOffset({5, 0});
    EXPECT_EQ(pager->selectedViewController(), nullptr);
}

TEST_F(NavigationPageTest, TheEditorOpensOverThePagesAndClosingRebuildsThem)
{
    auto pager = showPager({item("1", "热门"), item("2", "互动"), item("101", "徒步"), item("102", "摄影")});
    // Kept so that the pages after closing can be compared by identity: the first channel is
    // unchanged, but its controller must be a new one.
    const auto before = pager->viewControllers();
    pager->clickedSelectPindaoBtn();
    ASSERT_TRUE(pager->managerView());
    EXPECT_TRUE(pager->selectPindaoBtn()->isSelected());
    auto editor = pager->managerView();
    ASSERT_EQ(editor->ivs().size(), 4u);
    editor->clickedDelBtn(editor->ivs()[1]);
    // The same button closes the editor. With channel 2 removed, 101 moves up to index 1 in the
    // rebuilt pager.
    pager->clickedSelectPindaoBtn();
    EXPECT_FALSE(pager->managerView());
    ASSERT_EQ(pager->viewControllers().size(), 3u);
    EXPECT_NE(pager->viewControllers()[0], before[0]);
    EXPECT_EQ(pager->selectedIndex(), 0);
    EXPECT_EQ(kindOf(pager->viewControllers()[1]), "general101:徒步");

    // Everything removed while open: the editor stays and says so.
    pager->clickedSelectPindaoBtn();
    editor = pager->managerView();
    // Removes from the back and stops at the first tile, which has no visible cross. The archive
    // is then emptied directly, so that the closing click finds no channels.
    while (editor->ivs().size() > 1)
        editor->clickedDelBtn(editor->ivs().back());
    NaviPindao::archiveDisplayList({});
    pager->clickedSelectPindaoBtn();
    EXPECT_TRUE(pager->managerView());
    const auto texts = hudTexts(ui);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "没有读取到数据"), texts.end());
}

TEST_F(NavigationPageTest, EditorTilesStandInSlotsAndMoveBetweenTheLists)
{
    NaviPindao::archiveDisplayList({item("1", "热门"), item("2", "互动"), item("101", "徒步"),
        item("102", "摄影"), item("103", "摄影"), item("0", "图片")});
    auto editor = std::make_shared<ManagerHotDotPindaoView>(ui::Rect{0, 0, 375, 600});
    editor->show();
    const double w = editor->pindaoTitleWidth();
    // Four columns with 10 points at each side and 2 between: (375 - 20 + 2) / 4 - 2 = 87.25. Four
    // such tiles and three gaps fill 355 points.
    EXPECT_DOUBLE_EQ(w, (375 - 20 + 2) / 4.0 - 2);
    ASSERT_EQ(editor->ivs().size(), 6u);
    // The sixth tile is in column 1 of row 1: x is 10 + 89.25 = 99.25 and y is 44 + 42 = 86, a row
    // being 40 points high plus the gap of 2.
    EXPECT_EQ(editor->ivs()[5]->frame(), (ui::Rect{10 + 1 * (w + 2), 44 + 42, w, 40}));
    EXPECT_TRUE(editor->ivs()[0]->delBtn->isHidden());
    EXPECT_FALSE(editor->ivs()[1]->delBtn->isHidden());
    // The removed area does not exist until there is a removed channel to show.
    EXPECT_FALSE(editor->scrollView());

    // Two rows shown: the removed area starts under the second.
    editor->clickedDelBtn(editor->ivs()[5]);
    ASSERT_TRUE(editor->scrollView());
    // Five tiles still need two rows, so the area starts at 42 * 2 + 54 = 138. With four left it
    // rises to 96.
    EXPECT_DOUBLE_EQ(editor->scrollView()->frame().y(), 42 * 2 + 54);
    // The fifth tile was the last of its row: the area moves up a row.
    editor->clickedDelBtn(editor->ivs()[4]);
    EXPECT_DOUBLE_EQ(editor->scrollView()->frame().y(), 42 * 1 + 54);
    EXPECT_EQ(NaviPindao::unarchiverDeleteList().size(), 2u);
    ASSERT_EQ(editor->delIvs().size(), 2u);
    // Removed tiles use the same columns and count their rows from the top of their own area, so
    // the second one has y 44.
    EXPECT_EQ(editor->delIvs()[1]->frame(), (ui::Rect{10 + 1 * (w + 2), 44, w, 40}));

    // Put back: at the end of the shown ones, with its cross.
    editor->clickedAddBtn(editor->delIvs()[0]);
    // The first removed tile is the one taken out first, channel 0, not the latest.
    ASSERT_EQ(editor->ivs().size(), 5u);
    EXPECT_EQ(editor->ivs().back()->titleLab->text(), "图片");
    EXPECT_FALSE(editor->ivs().back()->delBtn->isHidden());
    EXPECT_EQ(NaviPindao::unarchiverDeleteList().size(), 1u);

    // Both channels named "摄影" survive the new list, each as itself.
    const auto list = editor->getNewList();
    ASSERT_EQ(list.size(), 5u);
    // The shown order is now 1, 2, 101, 102, 0. Channel 103 has the same name as 102 but is still
    // removed, so the id tells which of the two is listed.
    EXPECT_EQ(list[3].ID, std::optional<std::string>("102"));
    EXPECT_EQ(NaviPindao::unarchiverDisplayList().size(), 5u);
}

TEST_F(NavigationPageTest, ADragReordersOnlyOverAnotherTileAndStoresNothing)
{
    NaviPindao::archiveDisplayList(
        {item("1", "热门"), item("2", "互动"), item("101", "徒步"), item("102", "摄影")});
    auto editor = std::make_shared<ManagerHotDotPindaoView>(ui::Rect{0, 0, 375, 600});
    editor->show();
    auto dragged = editor->ivs()[3];
    editor->longAction(dragged, ui::GestureState::Began, dragged->center());
    // Over no tile: the order stays.
    editor->longAction(dragged, ui::GestureState::Changed, {300, 500});
    EXPECT_EQ(editor->ivs()[3], dragged);
    // Over the first tile: it takes that place.
    editor->longAction(dragged, ui::GestureState::Changed, editor->ivs()[0]->center());
    EXPECT_EQ(editor->ivs()[0], dragged);
    // The tag follows the tile's index, so it has to change from 3 to 0 with the move.
    EXPECT_EQ(dragged->tag(), 0);
    editor->longAction(dragged, ui::GestureState::Ended, editor->ivs()[0]->center());
    // Letting go leaves the archive with channel 1 first, while getNewList() goes by the tiles and
    // puts 102 first.
    EXPECT_EQ(NaviPindao::unarchiverDisplayList()[0].ID, std::optional<std::string>("1"));
    EXPECT_EQ(editor->getNewList()[0].ID, std::optional<std::string>("102"));
}

TEST_F(NavigationPageTest, ThePageBuildsItsPagerFromTheMergedLists)
{
    const base::Json three = base::Json::parse(R"([{"kind_id":1,"kind":"热门"},{"kind_id":101,"kind":"徒步"},
        {"kind_id":102,"kind":"摄影"}])");
    // The settings order is 1, 101, 102, but the stored lists show 1, 102 and hold 101 as removed.
    // The merged result keeps the stored order and brings 101 back at the end, since the plain
    // pager shows all three.
    NaviPindao::archiveDisplayList({item("1", "热门"), item("102", "摄影")});
    NaviPindao::archiveDeleteList({item("101", "徒步")});
    auto page = showPage(three);
    auto plain = std::dynamic_pointer_cast<PXSlideSegmentController>(page->topViewController());
    ASSERT_TRUE(plain) << "fewer than four channels: the plain pager";
    std::vector<std::string> kinds;
    for (const auto& p : plain->viewControllers())
        kinds.push_back(kindOf(p));
    EXPECT_EQ(
        kinds, (std::vector<std::string>{"HotDotPindaoTableVC:热门", "general102:摄影", "general101:徒步"}));
    EXPECT_EQ(page->viewControllers().size(), 1u);
    EXPECT_TRUE(plain->navigationItem().leftBarButtonItem());
    EXPECT_EQ(plain->navigationItem().rightBarButtonItems().size(), 2u);
}

TEST_F(NavigationPageTest, FourChannelsOrMoreGiveTheEditablePagerAndHostileRepliesChangeNothing)
{
    auto page = showPage(base::Json::parse(R"([{"kind_id":1,"kind":"热门"},{"kind_id":2,"kind":"互动"},
        {"kind_id":101,"kind":"徒步"},{"kind_id":102,"kind":"摄影"}])"));
    auto pager = page->slideSegmentController();
    ASSERT_TRUE(pager);
    EXPECT_EQ(page->topViewController(), pager);
    EXPECT_EQ(pager->viewControllers().size(), 4u);
    // Four replies that must not touch the lists: null, success with a list that is no array,
    // failure with an empty list, and a code that is no number.
    for (const base::Json& reply : {base::Json(nullptr), base::Json{{"ret", 1}, {"list", "x"}},
             base::Json{{"ret", 0}, {"list", base::Json::array()}}, base::Json{{"ret", "abc"}}})
        page->handleNavigationReply(ActionRequest::read<discoveractions::FetchNavigationChannels>(reply));
    EXPECT_EQ(NaviPindao::unarchiverDisplayList().size(), 4u);
    // A successful reply merges at once; the page keeps its pages until its next start.
    page->handleNavigationReply(ActionRequest::read<discoveractions::FetchNavigationChannels>(
        {{"ret", 1}, {"list", base::Json::parse(R"([{"kind_id":1,"kind":"热门"}])")}}));
    // Merging also drops what the reply no longer names: four stored channels become one.
    EXPECT_EQ(NaviPindao::unarchiverDisplayList().size(), 1u);
    EXPECT_EQ(pager->viewControllers().size(), 4u);
}

TEST_F(NavigationPageTest, AnEmptySettingsListIsSaid)
{
    // An empty array is enough to get the alert, and no editable pager is made.
    auto page = showPage(base::Json::array());
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:暂无首页导航数据！"});
    EXPECT_FALSE(page->slideSegmentController());
}

TEST_F(NavigationPageTest, TheScannerOpensOnlyWithCameraAccess)
{
    auto page = showPage(base::Json::parse(R"([{"kind_id":1,"kind":"热门"}])"));
    using Status = kits::Camera::AuthorizationStatus;
    for (Status refused : {Status::Restricted, Status::Denied}) {
        kits::Camera::shared().setAuthorizationStatus(refused);
        page->clickedScanBtn();
        ui.settle();
        // The scanner may be presented by the page or by the tab bar controller around it, so both
        // are looked at, here and below.
        EXPECT_FALSE(page->presentedViewController() || tabs->presentedViewController());
        const auto texts = hudTexts(ui);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "你没有相机访问权限"), texts.end());
    }
    // An undecided status is not a refusal: the scanner must be up once the screen has settled.
    kits::Camera::shared().setAuthorizationStatus(Status::NotDetermined);
    page->clickedScanBtn();
    ui.settle();
    auto shown
        = page->presentedViewController() ? page->presentedViewController() : tabs->presentedViewController();
    EXPECT_TRUE(ScreenRouter::isScreen(shown, routes::kScanner));
}

TEST_F(NavigationPageTest, TheAvatarFollowsTheMemberAndLeadsToTheMeTab)
{
    // The picture shown when there is no member. Sharing pixels with it tells that the button
    // holds this very image.
    const gfx::Image none = gfx::Image::named("nm.png").value_or(gfx::Image());
    auto avatar = std::make_shared<userStatusPhoto>();
    EXPECT_TRUE(avatar->head()->backgroundImageForState(ui::StateNormal).sharesPixelsWith(none));

    // The login notice carries the picture id in its second argument, the avatar change below in
    // its third; the avatar has to read both. The picture is fetched later, so the test pumps the
    // loop until the server has seen the id.
    base::NotificationCenter::defaultCenter().post(
        NotifyNames::kUserLoginStatus, base::Json{{"img_id", "8123"}});
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& request : server().requests("comm/comm_img"))
            if (request.param("id") == "8123")
                return true;
        return false;
    }));
    base::NotificationCenter::defaultCenter().post("用户更改头像", {}, base::Json{{"img_id", "8124"}});
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& request : server().requests("comm/comm_img"))
            if (request.param("id") == "8124")
                return true;
        return false;
    }));
    // A login notice without a record means nobody is logged in, and the placeholder returns at
    // once.
    base::NotificationCenter::defaultCenter().post(NotifyNames::kUserLoginStatus);
    EXPECT_TRUE(avatar->head()->backgroundImageForState(ui::StateNormal).sharesPixelsWith(none));

    // No me tab: nothing happens.
    auto page = showPage(base::Json::parse(R"([{"kind_id":1,"kind":"热门"}])"));
    auto other = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    // Neither tab is the me tab, so the click finds no target and the selection stays at 0.
    tabs->setViewControllers({page, other});
    avatar->delegate = page;
    avatar->clickedHead();
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    // Without a delegate the click must be harmless too.
    avatar->delegate.reset();
    avatar->clickedHead();
    EXPECT_EQ(tabs->selectedIndex(), 0u);
}

} // namespace
