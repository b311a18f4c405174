/*
 * Drives a table of channels with scripted server replies and checks how it pages and how its
 * follow buttons reach the stored follow list. Small builders make the channel records, the
 * fixture's open and pull feed them in as replies, and the tests then read the request parameters,
 * the rows held and PindaoCacher. A test has to call open before it pulls or asks for a row, since
 * both work on the list that open loads.
 */
#include "ChannelFollowListFixture.h"

#include "channels/lists/ShequPindaoTableVC.h"
#include "models/followed/PindaoCacher.h"

#include "web/Routes.h"

#include "base/JsonValue.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace community_channels {

constexpr const char* kAction = "lbbs/bbs_kinds_new2";

// The id is taken as JSON, not as a C++ integer, so a test can send it as a number or as text.
base::Json channel(const base::Json& id)
{
    return {{"id", id}, {"kind", "频道"}, {"img_id", "0034"}, {"desc", "说明"}, {"user_num", 12345},
        {"cur_post_num", "3"}};
}

// Ids run from first to first + count - 1, so page(21, 7) holds 21 to 27.
base::Json page(long long first, long long count)
{
    base::Json list = base::Json::array();
    for (long long id = first; id < first + count; ++id)
        list.push_back(channel(id));
    return {{"ret", 1}, {"list", list}};
}

// The followed item of `id`, or null.
base::Json followedItem(const std::string& id)
{
    if (auto list = PindaoCacher::getPindaoList())
        for (const auto& item : *list)
            if (base::stringValue(item, "id") == id)
                return item;
    return nullptr;
}

class CommunityChannelsTest : public channel_follow_list::ChannelFollowListTest<ShequPindaoTableVC> {
protected:
    CommunityChannelsTest()
        : ChannelFollowListTest(kAction, routes::kChannelList)
    {
    }

    size_t rows() const { return list->dataList() ? list->dataList()->size() : 0; }

    // Asks the data source for the cell, so the follow state is read afresh; null when the cell is
    // of another class.
    std::shared_ptr<ShequPindaoTableCell> row(long index)
    {
        return std::dynamic_pointer_cast<ShequPindaoTableCell>(
            list->cellForRowAtIndexPath(*list->tableView(), ui::IndexPath{0, index}));
    }
};

TEST_F(CommunityChannelsTest, EachPullAppendsAtTheOffsetOfTheRowsHeld)
{
    open(standin::Reply::json(page(1, 20)));
    EXPECT_EQ(server().requests(kAction).front().param("begin"), "0");
    EXPECT_EQ(server().requests(kAction).front().param("plen"), "20");
    EXPECT_EQ(server().requests(kAction).front().param("day"), "30");
    EXPECT_EQ(list->tableView()->backgroundColor(), ui::Color::rgb(247, 248, 248));
    auto cell = ui.findClass<ShequPindaoTableCell>();
    ASSERT_NE(cell, nullptr);
    EXPECT_DOUBLE_EQ(cell->frame().height(), 95);
    // The record's user_num is 12345, shown in units of ten thousand with one decimal.
    EXPECT_EQ(cell->fansNum()->text(), "1.2万");
    EXPECT_EQ(cell->content()->text(), "说明");

    pull(standin::Reply::json(page(21, 7)));
    EXPECT_EQ(lastBegin(), "20");
    // A "ret" 0 reply is taken like any other: what its list holds is appended.
    pull(standin::Reply::json({{"ret", 0}, {"list", {channel(28)}}}));
    // The offset counts rows held, not pages asked for: 20 + 7 = 27, though the second page came
    // back short of 20.
    EXPECT_EQ(lastBegin(), "27");
    EXPECT_EQ(rows(), 28u);
    // A transport failure adds nothing and the footer can be pulled again at the same offset.
    pull(standin::Reply::dropped());
    EXPECT_FALSE(list->loader().footer()->isRefreshing());
    pull(standin::Reply::json(page(29, 1)));
    EXPECT_EQ(lastBegin(), "28");
    // 20 + 7 + 1 from the replies that arrived, then 1 more; the dropped one left the count at 28.
    EXPECT_EQ(rows(), 29u);
    EXPECT_EQ(list->dataList()->back()->pindaoId, "29");
}

TEST_F(CommunityChannelsTest, LargeIdsAreFollowedAsWholeNumbersAndFoundAgain)
{
    const std::vector<std::string> ids = {"123456789", "1099511627776"};
    // The second id is 2^40, too large for 32 bits, and is sent as text; the third row is never
    // tapped.
    open(standin::Reply::json(
        {{"ret", 1}, {"list", {channel(123456789LL), channel("1099511627776"), channel(16777217)}}}));
    for (long index = 0; index < 2; ++index) {
        const std::string& id = ids[static_cast<size_t>(index)];
        SCOPED_TRACE(id);
        auto cell = row(index);
        ASSERT_TRUE(cell);
        cell->concernBtn()->sendActionsForControlEvents(ui::TouchUpInside);
        EXPECT_TRUE(cell->concernBtn()->isSelected());
        const base::Json item = followedItem(id);
        ASSERT_TRUE(item.is_object());
        EXPECT_TRUE(item["id"].is_number_integer()) << item.dump();
        // The record's "0034" is stored as a number, so its leading zeros go.
        EXPECT_EQ(item["img_id"], 34);
        EXPECT_TRUE(PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, id));
        // A row made again shows it followed; its neighbour one above 2^24 is not.
        EXPECT_TRUE(row(index)->concernBtn()->isSelected());
    }
    EXPECT_FALSE(row(2)->concernBtn()->isSelected());
    // A 32-bit float would round 16777217 to this id.
    EXPECT_FALSE(PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, "16777216"));

    auto large = row(1);
    // A second tap unfollows, and must take out this id alone.
    large->concernBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_FALSE(large->concernBtn()->isSelected());
    EXPECT_TRUE(followedItem("1099511627776").is_null());
    EXPECT_TRUE(PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, "123456789"));
}

} // namespace community_channels
