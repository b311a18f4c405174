#include "composer/longpost/LocationCell.h"
#include "composer/public/ComposerScreens.h"
#include "composer/tools/PlaceCell.h"
#include "composer/tools/SelectLocationTVC.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "core/location/LastPosition.h"
#include "core/util/QLLocalizable.h"
#include "net/HttpClient.h"
#include "ui/Factories.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace velmora::test;

namespace select_location {

constexpr const char* kSearch = "/map/place/v2/search";
constexpr const char* kNoPlace = "不显示位置";
constexpr const char* kTimedOutText = "请求超时...";

base::Json place(const std::string& name)
{
    return {{"name", name}, {"address", name + "的地址"}, {"location", {{"lat", 39.9}, {"lng", 116.4}}}};
}

base::Json placesReply(const std::vector<std::string>& names)
{
    base::Json results = base::Json::array();
    for (const auto& name : names)
        results.push_back(place(name));
    return {{"status", 0}, {"message", "ok"}, {"results", results}};
}

// A composer that answers the first operation, the second, both or neither.
class Composer : public ui::ViewController, public SelectLocationDelegate {
public:
    void selectLocationTVC(SelectLocationTVC&, const std::optional<std::string>& location) override
    {
        calls.push_back("place:" + location.value_or("(none)"));
    }
    bool respondsToSelectLocationTVCSelectedLocation() const override { return answersPlace; }
    void selectLocationTVC(SelectLocationTVC&, const std::optional<std::string>& location,
        const std::optional<std::string>& latitude, const std::optional<std::string>& longitude) override
    {
        calls.push_back("coordinates:" + location.value_or("(none)") + "@" + latitude.value_or("(none)") + ","
            + longitude.value_or("(none)"));
    }
    bool respondsToSelectLocationTVCSelectedLocationLatitudeLongitude() const override
    {
        return answersCoordinates;
    }

    std::vector<std::string> calls;
    bool answersPlace = true;
    bool answersCoordinates = true;
};

class SelectLocationTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        // The position's conversion and address come from the sample; so do the places unless scripted.
        server().loadSample(base::Bundle::main().folder() + "/sample");
        composer::registerScreens();
        host = std::make_shared<Composer>();
        navigation = std::make_shared<ui::NavigationController>(host);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        ui.settle();
    }

    // Made for the composer and pushed as it does, once the first page has been handled.
    std::shared_ptr<SelectLocationTVC> open(const std::optional<std::string>& selected = std::nullopt)
    {
        auto picker = std::make_shared<SelectLocationTVC>(SelectLocationTVC::Params{selected, host});
        navigation->pushViewController(picker, false);
        ui.settle();
        EXPECT_TRUE(
            pumpUntil([&] { return !server().requests(kSearch).empty() && !picker->isRequesting(); }));
        ui.settle();
        return picker;
    }

    // Pulls the footer and waits until its request has been answered.
    void pull(SelectLocationTVC& picker)
    {
        const size_t before = server().requests(kSearch).size();
        picker.footer()->beginRefreshing();
        ASSERT_TRUE(pumpUntil([&] { return server().requests(kSearch).size() == before + 1; }));
        ASSERT_TRUE(pumpUntil([&] { return !picker.isRequesting(); }));
        ui.settle();
    }

    std::string lastPageNum()
    {
        const auto requests = server().requests(kSearch);
        return requests.empty() ? "" : requests.back().param("page_num");
    }

    std::shared_ptr<ui::TableViewCell> cellAt(SelectLocationTVC& picker, long row)
    {
        auto table = picker.tableView();
        return picker.cellForRowAtIndexPath(*table, ui::IndexPath::forRow(row, 0));
    }

    std::vector<std::string> names(const SelectLocationTVC& picker) const
    {
        std::vector<std::string> out;
        for (const auto& item : picker.locationArr())
            out.push_back(base::stringValue(item, "name"));
        return out;
    }

    bool hudSays(const SelectLocationTVC& picker, const std::string& text) const
    {
        return picker.hud() && picker.hud()->isShowing() && picker.hud()->labelText() == text;
    }

    UIDriver ui;
    std::shared_ptr<Composer> host;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
};

// The device is located first; its district and position go into the first page's nine parameters,
// and the twenty places come under the "no place" row.
TEST_F(SelectLocationTest, TheFirstPageListsTwentyPlacesAroundThePositionUnderTheNoPlaceRow)
{
    auto picker = open();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->title(), "选择位置");
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 21);
    EXPECT_EQ(picker->page(), 1);
    EXPECT_FALSE(picker->hud()->isShowing());

    const auto requests = server().requests(kSearch);
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests.front();
    EXPECT_EQ(request.method, "GET");
    const LastPosition& settings = LastPosition::shared();
    ASSERT_NE(settings.latitude, 0);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"ak", base::Bundle::main().infoString("baiduMap_key")},
        {"output", "json"},
        {"query", "东城区"},
        {"r", "500"},
        {"page_size", "20"},
        {"page_num", "1"},
        {"scope", "2"},
        {"location", settings.latitudeStr() + "," + settings.longitudeStr()},
        {"filter", "sort_name:distance"},
    };
    EXPECT_EQ(request.query, expected);

    auto noPlace = cellAt(*picker, 0);
    EXPECT_EQ(noPlace->textLabel()->text(), kNoPlace);
    EXPECT_EQ(noPlace->detailTextLabel()->text(), " ");
    EXPECT_EQ(noPlace->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    auto first = cellAt(*picker, 1);
    EXPECT_EQ(first->textLabel()->text(), base::stringValue(picker->locationArr()[0], "name"));
    EXPECT_EQ(first->detailTextLabel()->text(), base::stringValue(picker->locationArr()[0], "address"));
    EXPECT_FALSE(first->detailTextLabel()->text().empty());
    EXPECT_EQ(first->accessoryType(), ui::TableViewCellAccessoryType::None);
    auto last = cellAt(*picker, 20);
    EXPECT_EQ(last->textLabel()->text(), base::stringValue(picker->locationArr()[19], "name"));
    EXPECT_EQ(picker->tableView()->rectForRow(ui::IndexPath::forRow(3, 0)).height(), 50);
}

// The "no place" row's blue and its check do not stay on the place the row shows next.
TEST_F(SelectLocationTest, AReusedRowShowsOnlyItsNewPlace)
{
    PlaceCell row(SelectLocationTVC::kCellIdentifier);
    row.configure({std::nullopt, "", true});
    EXPECT_EQ(row.textLabel()->text(), kNoPlace);
    EXPECT_EQ(row.textLabel()->textColor(), ui::Color::rgb(0, 0, 255));
    EXPECT_EQ(row.accessoryType(), ui::TableViewCellAccessoryType::Checkmark);

    row.configure({"东城区图书馆", "东城区交道口东大街", false});
    EXPECT_EQ(row.textLabel()->text(), "东城区图书馆");
    EXPECT_EQ(row.textLabel()->textColor(), ui::Color::black());
    EXPECT_EQ(row.detailTextLabel()->text(), "东城区交道口东大街");
    EXPECT_EQ(row.accessoryType(), ui::TableViewCellAccessoryType::None);
}

// The place chosen so far is the one checked; a tap hands the tapped one (or none) to whichever of
// the two operations the composer has, in order, and goes back.
TEST_F(SelectLocationTest, TheChoiceIsCheckedAndATapHandsItToTheOperationsTheComposerHas)
{
    struct Case {
        const char* name;
        bool answersPlace;
        bool answersCoordinates;
        bool tapNoPlace;
        std::vector<std::string> calls;
    };
    // Nobody sets the coordinates, so the second operation gets none.
    const Case cases[] = {
        {"both, a place", true, true, false, {"place:P3", "coordinates:P3@(none),(none)"}},
        {"only the first, a place", true, false, false, {"place:P3"}},
        {"only the second, no place", false, true, true, {"coordinates:(none)@(none),(none)"}},
        {"only the first, no place", true, false, true, {"place:(none)"}},
        {"neither", false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->calls.clear();
        host->answersPlace = c.answersPlace;
        host->answersCoordinates = c.answersCoordinates;
        server().enqueue(kSearch, standin::Reply::json(placesReply({"P1", "P2", "P3", "P4"})));
        auto picker = open(std::string("P2"));
        ASSERT_TRUE(picker);
        for (long row = 0; row < 5; ++row) {
            EXPECT_EQ(
                cellAt(*picker, row)->accessoryType() == ui::TableViewCellAccessoryType::Checkmark, row == 2)
                << row;
        }

        ASSERT_TRUE(ui.tap(c.tapNoPlace ? kNoPlace : "P3"));
        advance(1);
        ui.settle();
        EXPECT_EQ(host->calls, c.calls);
        EXPECT_EQ(navigation->topViewController(), host);
        EXPECT_EQ(picker->selectedLocation(), c.tapNoPlace ? std::nullopt : std::optional<std::string>("P3"));
        // Gone from the screen, it keeps no places.
        EXPECT_TRUE(picker->locationArr().empty());
        server().clearRequests();
    }

    // Made by route, the picker starts at the place it was given.
    auto routed = std::dynamic_pointer_cast<SelectLocationTVC>(ui::Factories::shared().instantiateController(
        SelectLocationTVC::kIdentifier, {{"selected_location", "P2"}}));
    ASSERT_TRUE(routed);
    EXPECT_EQ(routed->selectedLocation(), std::optional<std::string>("P2"));
}

// Each pull asks for the next page; a page that did not come is asked for again, and the counter
// moves only with a page received. Past the sample's three pages the list stays as it is.
TEST_F(SelectLocationTest, PagesFollowOneAnotherAndAFailedPageIsAskedForAgain)
{
    auto picker = open();
    ASSERT_TRUE(picker);
    pull(*picker);
    EXPECT_EQ(lastPageNum(), "2");
    EXPECT_EQ(picker->page(), 2);
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 41);

    server().enqueue(kSearch, standin::Reply::json({{"message", "APP不存在"}, {"status", 200}}));
    pull(*picker);
    EXPECT_EQ(lastPageNum(), "3");
    EXPECT_EQ(picker->page(), 2);
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 41);
    EXPECT_TRUE(hudSays(*picker, kTimedOutText));
    EXPECT_FALSE(picker->footer()->isRefreshing());
    advance(5.5);
    EXPECT_FALSE(picker->hud()->isShowing());

    pull(*picker);
    EXPECT_EQ(lastPageNum(), "3");
    EXPECT_EQ(picker->page(), 3);
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 61);

    pull(*picker);
    EXPECT_EQ(lastPageNum(), "4");
    EXPECT_EQ(picker->page(), 4);
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 61);
    // No two places of the sample share a name.
    auto shown = names(*picker);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(std::unique(shown.begin(), shown.end()), shown.end());
}

// Whatever the service says, the screen stays usable: a refusal or an unreadable list adds nothing
// and says so; records without a text name are left out; a lost request shows why.
TEST_F(SelectLocationTest, HostileRepliesAddNothingTheMemberCannotPick)
{
    server().enqueue(kSearch, standin::Reply::json(placesReply({"A"})));
    auto picker = open();
    ASSERT_TRUE(picker);
    ASSERT_EQ(names(*picker), (std::vector<std::string>{"A"}));

    standin::Reply late = standin::Reply::json(placesReply({"迟到"}));
    late.hold = std::make_shared<standin::Hold>();
    struct Case {
        const char* name;
        standin::Reply reply;
        std::vector<std::string> names;
        int page;
        // On the HUD: nothing shown, some text (a transport failure's own), or this text.
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"another message",
            standin::Reply::json(
                {{"message", "Parameter Invalid"}, {"results", base::Json::array({place("X")})}}),
            {"A"}, 1, kTimedOutText},
        {"results not a list", standin::Reply::json({{"message", "ok"}, {"results", place("X")}}), {"A"}, 1,
            kTimedOutText},
        {"no results", standin::Reply::json({{"message", "ok"}}), {"A"}, 1, kTimedOutText},
        {"a message that is no text",
            standin::Reply::json({{"message", 0}, {"results", base::Json::array()}}), {"A"}, 1,
            kTimedOutText},
        {"not JSON", standin::Reply::text("<html>忙</html>", "text/html"), {"A"}, 1, ""},
        {"items without a name",
            standin::Reply::json({{"message", "ok"},
                {"results",
                    base::Json::array({{{"address", "无名"}}, {{"name", 5}}, {{"name", ""}}, "B", nullptr,
                        {{"name", "C"}}, {{"name", {{"x", 1}}}}})}}),
            {"A", "C"}, 2, std::nullopt},
        {"a time-out", late, {"A", "C"}, 2, ""},
        {"a dropped connection", standin::Reply::dropped(), {"A", "C"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().enqueue(kSearch, c.reply);
        const size_t before = server().requests(kSearch).size();
        picker->footer()->beginRefreshing();
        ASSERT_TRUE(pumpUntil([&] { return server().requests(kSearch).size() == before + 1; }));
        if (c.reply.hold)
            advance(61);
        ASSERT_TRUE(pumpUntil([&] { return !picker->isRequesting(); }));
        ui.settle();
        EXPECT_EQ(names(*picker), c.names);
        EXPECT_EQ(picker->page(), c.page);
        EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), static_cast<long>(c.names.size()) + 1);
        EXPECT_FALSE(picker->footer()->isRefreshing());
        ASSERT_TRUE(picker->hud());
        EXPECT_EQ(picker->hud()->isShowing(), c.text.has_value());
        if (c.text && !c.text->empty()) {
            EXPECT_EQ(picker->hud()->labelText(), *c.text);
        } else if (c.text) {
            EXPECT_FALSE(picker->hud()->labelText().empty());
        }
        for (long row = 0; row <= static_cast<long>(c.names.size()); ++row) {
            EXPECT_TRUE(cellAt(*picker, row));
        }
        advance(6);
    }
}

// A pull while the first page is on its way asks for no other: the footer turns until that page came,
// and whatever the language it keeps the kit's captions.
TEST_F(SelectLocationTest, APullWhileThePageIsOnItsWayWaitsForIt)
{
    QLLocalizable::setUserlanguage("en");
    auto first = server().hold(kSearch, standin::Reply::json(placesReply({"P1", "P2"})));
    auto picker = std::make_shared<SelectLocationTVC>(SelectLocationTVC::Params{std::nullopt, host});
    navigation->pushViewController(picker, false);
    ui.settle();
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kSearch).size() == 1; }));
    ASSERT_TRUE(picker->isRequesting());
    picker->footer()->beginRefreshing();
    ui.settle();
    advance(1);
    EXPECT_EQ(server().requests(kSearch).size(), 1u);
    EXPECT_TRUE(picker->footer()->isRefreshing());

    first->release();
    ASSERT_TRUE(pumpUntil([&] { return !picker->isRequesting(); }));
    ui.settle();
    EXPECT_EQ(server().requests(kSearch).size(), 1u);
    EXPECT_EQ(names(*picker), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(picker->page(), 1);
    EXPECT_FALSE(picker->footer()->isRefreshing());
    EXPECT_EQ(picker->footer()->titleForState(kits::RefreshState::Idle), "点击或上拉加载更多");

    pull(*picker);
    EXPECT_EQ(lastPageNum(), "2");
    EXPECT_EQ(picker->footer()->titleForState(kits::RefreshState::Idle), "点击或上拉加载更多");
}

// Leaving before the position is known: the shared location manager's late answer reaches nobody.
TEST_F(SelectLocationTest, APickerClosedBeforeThePositionCameAsksForNothing)
{
    // The first conversion of the position is held back until the picker is gone.
    auto conversion = server().hold(
        "/map/ag/coord/convert", standin::Reply::json({{"error", 0}, {"x", "MTE2LjQw"}, {"y", "MzkuOTA="}}));
    auto picker = std::make_shared<SelectLocationTVC>();
    navigation->pushViewController(picker, false);
    ui.settle();
    navigation->popViewController(false);
    std::weak_ptr<SelectLocationTVC> gone = picker;
    picker.reset();
    ui.settle();
    EXPECT_TRUE(gone.expired());
    conversion->release();
    ASSERT_TRUE(pumpUntil([&] { return !server().requests("/map/geocoder").empty(); }));
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kSearch).empty());
}

TEST_F(SelectLocationTest, TheLocationRowIsMadeByItsNibNameAndTakesNoTouches)
{
    auto view = ui::Factories::shared().instantiateView(LocationCell::kNibName);
    auto cell = std::dynamic_pointer_cast<LocationCell>(view);
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->isUserInteractionEnabled());
    ASSERT_TRUE(cell->LocationLab());
    cell->LocationLab()->setText("王府井书店");
    EXPECT_EQ(cell->LocationLab()->text(), "王府井书店");
}

} // namespace select_location
