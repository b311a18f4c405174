#include "ChannelFollowListFixture.h"

#include "channels/lists/NearHotPindaoTableVC.h"
#include "models/followed/PindaoCacher.h"

#include "core/location/LastPosition.h"
#include "core/net/NetRequest.h"
#include "web/Routes.h"

#include "base/JsonValue.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace velmora::test;

namespace nearby_channels {

// List requests and follow uploads are counted under separate actions, so a test can tell a reload
// from an upload.
constexpr const char* kAction = "lbbs/bbs_kind_nearby2";
constexpr const char* kUpload = "pindao/save_user_pindaolist";

// One record as the server sends it. The id is a number here while rows hold it as text, and
// "user_num" is text while "cur_post_num" is a number, so both forms get read.
base::Json channel(long long id, long long metres = 300, const std::string& addr = "西湖区")
{
    return {{"id", id}, {"kind", "频道" + std::to_string(id)}, {"img_id", "12"}, {"desc", "说明"},
        {"distance", metres}, {"addr", addr}, {"user_num", "12345"}, {"cur_post_num", 7}};
}

// A successful reply with ids first to first + count - 1; page(21, 3) holds 21, 22 and 23.
base::Json page(long long first, long long count)
{
    base::Json list = base::Json::array();
    for (long long id = first; id < first + count; ++id)
        list.push_back(channel(id));
    return {{"ret", 1}, {"list", list}};
}

// A list that has no data yet gives an empty vector, so a comparison fails cleanly instead of
// dereferencing null.
std::vector<std::string> ids(const NearHotPindaoTableVC& list)
{
    std::vector<std::string> out;
    if (list.dataList())
        for (const auto& row : *list.dataList())
            out.push_back(row->pindaoId);
    return out;
}

std::vector<std::string> range(long long first, long long count)
{
    std::vector<std::string> out;
    for (long long id = first; id < first + count; ++id)
        out.push_back(std::to_string(id));
    return out;
}

class NearbyChannelsTest : public channel_follow_list::ChannelFollowListTest<NearHotPindaoTableVC> {
protected:
    NearbyChannelsTest()
        : ChannelFollowListTest(kAction, routes::kNearHotChannels)
    {
    }
};

TEST_F(NearbyChannelsTest, PagesTwentyAtATimeFromThePlaceTheSettingsHold)
{
    // The place must be set before the list opens, because the first request already carries it.
    LastPosition& setting = LastPosition::shared();
    setting.latitude = 30.25;
    setting.longitude = 120.125;
    setting.address = "杭州市西湖区";
    open(standin::Reply::json(page(1, 20)));
    EXPECT_EQ(ids(*list), range(1, 20));
    const auto first = server().requests(kAction).front();
    // The coordinates are compared with the setting's own strings, so this test does not fix their
    // number format.
    const std::vector<std::pair<std::string, std::string>> expected = {{"app_kind", "tolvex_10001"},
        {"uid", "20001"}, {"gps_lng", setting.longitudeStr()}, {"gps_lat", setting.latitudeStr()},
        {"addr", "杭州市西湖区"}, {"day", "30"}, {"begin", "0"}, {"plen", "20"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(first.param(key), value) << key;
    EXPECT_EQ(list->tableView()->backgroundColor(), ui::Color::rgb(243, 245, 246));
    // The list only grows: nothing to pull down.
    EXPECT_EQ(list->loader().header(), nullptr);
    EXPECT_EQ(kits::refreshHeader(*list->tableView()), nullptr);
    auto cell = ui.findClass<NearHotPindaoTableCell>();
    ASSERT_NE(cell, nullptr);
    EXPECT_DOUBLE_EQ(cell->frame().height(), 90);
    // 12345 is shown in units of ten thousand with one decimal, while the small topic count stays
    // as it is.
    EXPECT_EQ(cell->fansNum()->text(), "1.2万");
    EXPECT_EQ(cell->topicNum()->text(), "7");

    // No "no more" state: an empty page, then the same offset again, then the next page appended.
    pull(standin::Reply::json({{"ret", 1}, {"not_have", 1}, {"list", base::Json::array()}}));
    // 20 rows are held, so "begin" is 20. The empty page adds none and the next pull repeats 20;
    // three more rows then make it 23.
    EXPECT_EQ(lastBegin(), "20");
    EXPECT_EQ(list->loader().footer()->state(), kits::RefreshState::Idle);
    pull(standin::Reply::json(page(21, 3)));
    EXPECT_EQ(lastBegin(), "20");
    pull(standin::Reply::json(page(24, 1)));
    EXPECT_EQ(lastBegin(), "23");
    EXPECT_EQ(ids(*list), range(1, 24));
}

TEST_F(NearbyChannelsTest, TheDescriptionLineShowsTheFriendlyDistanceInTheDarkerColourThenTheAddress)
{
    struct Case {
        base::Json distance;
        const char* addr;
        const char* text;
        size_t darkLength;
    };
    // Distances round down to a whole step: 250 gives 200m and 2500 gives 2km. The text "80" and a
    // null both show 100m. The dark length covers the distance without the two spaces, so "2km" is
    // 3.
    const Case cases[] = {
        {250, "西湖区", "200m  西湖区", 4},
        {2500, "滨江区", "2km  滨江区", 3},
        {"80", "", "100m  ", 4},
        {nullptr, "拱墅区", "100m  拱墅区", 4},
    };
    base::Json records = base::Json::array();
    for (size_t i = 0; i < std::size(cases); ++i) {
        base::Json record = channel(static_cast<long long>(i + 1), 0, cases[i].addr);
        // Replaces the placeholder 0, since channel() takes a number and some cases need text or
        // null.
        record["distance"] = cases[i].distance;
        records.push_back(record);
    }
    open(standin::Reply::json({{"ret", 1}, {"list", records}}));
    auto table = list->tableView();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        // Asking the list for the cell directly checks each row even if it is not on screen.
        auto cell = std::dynamic_pointer_cast<NearHotPindaoTableCell>(
            list->cellForRowAtIndexPath(*table, ui::IndexPath{0, static_cast<long>(i)}));
        ASSERT_TRUE(cell);
        const auto& text = cell->content()->attributedText();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->string(), cases[i].text);
        gfx::Range dark;
        // The range filled in here is the run sharing the first character's attributes; its length
        // shows where the dark colour ends. The character after it has no colour of its own.
        EXPECT_EQ(text->attributesAt(0, &dark).foregroundColor, ui::Color::rgb(50, 55, 62));
        EXPECT_EQ(dark.length, cases[i].darkLength);
        EXPECT_FALSE(text->attributesAt(cases[i].darkLength).foregroundColor);
    }
}

TEST_F(NearbyChannelsTest, TheFollowButtonChangesTheRecordAtOnceAndUploadsLater)
{
    // Queued before the button is touched, so the delayed upload finds its reply waiting.
    server().enqueue(kUpload, standin::Reply::json({{"ret", 1}, {"ver", 2}}));
    open(standin::Reply::json(page(1, 3)));
    // Row 1 is the second record of page(1, 3), hence id "2" in the checks below.
    auto cell = std::dynamic_pointer_cast<NearHotPindaoTableCell>(
        list->cellForRowAtIndexPath(*list->tableView(), ui::IndexPath{0, 1}));
    ASSERT_TRUE(cell);
    auto& button = *cell->concernBtn();
    ASSERT_FALSE(button.isSelected());

    button.sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_TRUE(button.isSelected());
    EXPECT_TRUE(PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, "2"));
    EXPECT_FALSE(PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, "1"));
    EXPECT_TRUE(PindaoCacher::hasUnsentChange());

    // Unfollowing clears the button at once, on the same row: nothing reloads or asks again.
    button.sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_FALSE(button.isSelected());
    EXPECT_FALSE(PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, "2"));
    // The one request is the opening page.
    EXPECT_EQ(server().requests(kAction).size(), 1u);

    // One upload, 30 seconds after the first change.
    advance(29);
    // At 29 seconds the upload is not yet due; the further 1.5 brings the clock to 30.5, past the
    // 30 second delay.
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kUpload).empty());
    advance(1.5);
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kUpload).size() == 1; }));
    waitUntilIdle();
    // Checked again once idle, so a second upload caused by the unfollow would be caught.
    EXPECT_EQ(server().requests(kUpload).size(), 1u);
}

TEST_F(NearbyChannelsTest, HostileRepliesKeepTheRowsAndTheFooterUsable)
{
    open(standin::Reply::json(page(1, 5)));
    NetRequest::setTimeoutForTesting(5);
    auto slow = standin::Reply::json(page(90, 2));
    // The hold keeps this reply back, so the request can end by its time-out.
    slow.hold = std::make_shared<standin::Hold>();
    struct Case {
        const char* name;
        standin::Reply reply;
    };
    const Case cases[] = {
        {"dropped connection", standin::Reply::dropped()},
        {"server error", standin::Reply::text("<html>oops</html>", "text/html", 500)},
        {"not JSON", standin::Reply::text("{\"ret\":1,\"list\":[", "application/json")},
        {"ret 0 without a list", standin::Reply::json({{"ret", 0}, {"msg", "忙"}})},
        {"session error", standin::Reply::json({{"ret", 0}, {"msg", "session_error"}})},
        {"list not an array", standin::Reply::json({{"ret", 1}, {"list", "x"}})},
        {"list of numbers", standin::Reply::json({{"ret", 1}, {"list", {1, 2}}})},
        {"not an object", standin::Reply::json(base::Json::array({1, 2}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pull(c.reply);
        // Five rows were loaded at opening. An offset still at 5 on every pass shows that no
        // earlier bad reply added a row or moved the paging.
        EXPECT_EQ(lastBegin(), "5");
        EXPECT_EQ(ids(*list), range(1, 5));
        EXPECT_FALSE(list->loader().footer()->isRefreshing());
    }

    // A time-out ends the footer too.
    server().enqueue(kAction, slow);
    list->loader().footer()->beginRefreshing();
    // The opening request, one for each of the eight cases and this one make 10. The request must
    // be out before the clock moves 6 seconds, past the 5 second time-out.
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kAction).size() == std::size(cases) + 2; }));
    advance(6);
    ASSERT_TRUE(pumpUntil([&] { return !list->loader().isLoading(); }));
    EXPECT_FALSE(list->loader().footer()->isRefreshing());
    EXPECT_EQ(ids(*list), range(1, 5));

    // Records of the wrong types still make rows; the next pull counts them.
    pull(standin::Reply::json({{"ret", 1},
        {"list",
            {{{"id", {1}}, {"kind", 5}, {"distance", "far"}, {"user_num", {{"a", 1}}}}, 7, "x",
                {{"kind_id", "8"}}}}}));
    // Of the four entries the 7 and the "x" are dropped and the two objects become rows, so 5 + 2
    // = 7. The last has no "id" and takes its id from "kind_id".
    ASSERT_EQ(list->dataList()->size(), 7u);
    EXPECT_EQ((*list->dataList())[6]->pindaoId, "8");
    // Makes the table work from the oddly typed records before the next pull.
    list->tableView()->reloadData();
    ui.settle();
    pull(standin::Reply::json(page(100, 1)));
    EXPECT_EQ(lastBegin(), "7");
    EXPECT_EQ(list->dataList()->size(), 8u);
}

TEST_F(NearbyChannelsTest, ARowTapOpensTheChannel)
{
    open(standin::Reply::json(page(1, 2)));
    // Calls the selection handler directly, so the test does not depend on where the row lies on
    // screen.
    list->didSelectRowAtIndexPath(*list->tableView(), ui::IndexPath{0, 1});
    ui.settle();
    EXPECT_NE(navigation->topViewController(), list);
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
}

} // namespace nearby_channels
