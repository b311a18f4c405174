/*
 * Covers parsing replies and their sub-replies, and laying them out as the flat row list of a post
 * page. Each row carries a range that serves as its address: the location is the reply's ordinal
 * and the length is 0 for the reply itself or the sub-reply's position counted from 1. Parsing
 * leaves the range at its default, and appendToFlatList assigns it, continuing from the rows
 * already there when a further page arrives.
 */
#include "models/replies/KRReply.h"

#include "models/replies/KRSubReply.h"

#include "support/VelmoraTest.h"

#include "ModelsTest.h"

#include "base/Json.h"

#include <utility>
#include <vector>

using namespace velmora::test;

namespace {

using ReplyModelTest = VelmoraTest;

// Reduces rows to pairs of location and length, so a whole list can be compared with a literal in
// one check.
std::vector<std::pair<size_t, size_t>> ranges(const std::vector<std::shared_ptr<KRPost>>& rows)
{
    std::vector<std::pair<size_t, size_t>> out;
    for (const auto& row : rows)
        out.emplace_back(row->range.location, row->range.length);
    return out;
}

TEST_F(ReplyModelTest, ReadsNumbersAndTextsAlikeAndNullsAsNothing)
{
    auto fromText = KRReply::replyFromJson(record(
        R"({"reply_id":"42","content":"回复[f001]","reply_time":"1700000000","tx_id":"9","uid":"20001",
            "user_name":"甲","isPraise":"1","praise_num":"15","layer":"3","user_level":"7","pm":"1",
            "img_wh":{"w5":400,"h5":300}})"));
    // The -1 is deliberate: any of the praise values tried other than 0 or null counts as praised,
    // whereas a post's flags need a value above zero.
    auto fromNumbers = KRReply::replyFromJson(record(
        R"({"reply_id":42,"reply_time":1700000000,"tx_id":9,"uid":20001,"isPraise":-1,"praise_num":15,
            "layer":3,"user_level":7,"pm":1})"));
    for (const auto& reply : {fromText, fromNumbers}) {
        EXPECT_EQ(reply->ID, 42);
        EXPECT_EQ(reply->createTime, 1700000000);
        EXPECT_EQ(reply->userImageID, 9);
        EXPECT_EQ(reply->uid, 20001);
        EXPECT_TRUE(reply->isPraised);
        EXPECT_EQ(reply->praiseNumber, 15);
        EXPECT_EQ(reply->layerNumber, 3);
        EXPECT_EQ(reply->grade, 7);
    }
    EXPECT_EQ(fromText->content, std::optional<std::string>("回复[f001]"));
    // pm is kept as sent, so the same value stays text in one reply and a number in the other.
    EXPECT_EQ(fromText->pm, base::Json("1"));
    EXPECT_EQ(fromNumbers->pm, base::Json(1));
    EXPECT_EQ(fromText->imageWHs, record(R"({"w5":400,"h5":300})"));

    auto empty = KRReply::replyFromJson(record(
        R"({"reply_id":null,"content":null,"user_name":null,"isPraise":null,"layer":null,"img_wh":null})"));
    EXPECT_EQ(empty->ID, 0);
    EXPECT_EQ(empty->content, std::nullopt);
    EXPECT_EQ(empty->userName, std::nullopt);
    EXPECT_FALSE(empty->isPraised);
    EXPECT_EQ(empty->layerNumber, 0);
    EXPECT_TRUE(empty->imageWHs.empty());
    EXPECT_TRUE(empty->pm.is_null());
    EXPECT_FALSE(KRReply::replyFromJson(record(R"({"isPraise":"0"})"))->isPraised);
    EXPECT_EQ(empty->range, KRRange{});
}

TEST_F(ReplyModelTest, SubRepliesAreTheObjectItemsOfSubList)
{
    // Null, absent and non-array lists all mean no list, which stays distinct from the empty array
    // below: that gives a list that is present and has no items.
    EXPECT_EQ(KRReply::replyFromJson(record(R"({"sub_list":null})"))->subReplys, std::nullopt);
    EXPECT_EQ(KRReply::replyFromJson(record(R"({})"))->subReplys, std::nullopt);
    EXPECT_EQ(KRReply::replyFromJson(record(R"({"sub_list":{"sub_id":1}})"))->subReplys, std::nullopt);
    auto emptyList = KRReply::replyFromJson(record(R"({"sub_list":[]})"));
    ASSERT_TRUE(emptyList->subReplys);
    EXPECT_TRUE(emptyList->subReplys->empty());

    auto reply = KRReply::replyFromJson(record(
        R"({"reply_id":1,"sub_list":[{"sub_id":11,"content":"一"},3,null,"x",{"sub_id":"12","content":"二"}]})"));
    // Checked before the dereferences below, which need the list to be present. The number, the
    // null and the string are dropped, so five items leave two.
    ASSERT_TRUE(reply->subReplys);
    ASSERT_EQ(reply->subReplys->size(), 2u);
    EXPECT_EQ((*reply->subReplys)[0]->ID, 11);
    EXPECT_EQ((*reply->subReplys)[1]->ID, 12);
}

TEST_F(ReplyModelTest, FlatListPlacesRepliesThenTheirSubRepliesAndContinuesAcrossPages)
{
    std::vector<std::shared_ptr<KRPost>> rows;
    KRReply::appendToFlatList(rows,
        {KRReply::replyFromJson(record(R"({"reply_id":1,"sub_list":null})")),
            KRReply::replyFromJson(record(R"({"reply_id":2,"sub_list":[{"sub_id":21},7,{"sub_id":22}]})"))});
    using Ranges = std::vector<std::pair<size_t, size_t>>;
    // The stray 7 takes no position: sub-reply 22 gets length 2, directly after 21, so the lengths
    // have no gaps.
    EXPECT_EQ(ranges(rows), (Ranges{{0, 0}, {1, 0}, {1, 1}, {1, 2}}));

    // The last row is a sub-reply: the next page still continues at its reply's ordinal plus one.
    KRReply::appendToFlatList(rows,
        {KRReply::replyFromJson(record(R"({"reply_id":3,"sub_list":[]})")),
            KRReply::replyFromJson(record(R"({"reply_id":4})"))});
    // Numbering by row count instead would give reply 3 the location 4, because sub-replies take
    // up rows too.
    EXPECT_EQ(ranges(rows), (Ranges{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {3, 0}}));
    // Rows are held as KRPost pointers, so the sub-reply's own id is reached through a cast.
    EXPECT_EQ(std::dynamic_pointer_cast<KRSubReply>(rows[3])->ID, 22);

    std::vector<std::shared_ptr<KRPost>> none;
    // An empty page on an empty list has no last row to continue from and must leave the list
    // empty.
    KRReply::appendToFlatList(none, {});
    EXPECT_TRUE(none.empty());
}

TEST_F(ReplyModelTest, SubReplyComposesItsLineWithNameFirstAndTimeLast)
{
    auto fromText = KRSubReply::subReplyFromJson(record(
        R"({"sub_id":"4711","content":"好","reply_time":"0","tx_id":"5","uid":"6","user_name":"乙"})"));
    auto fromNumber = KRSubReply::subReplyFromJson(
        record(R"({"sub_id":4711,"content":"好","reply_time":0,"tx_id":5,"uid":6,"user_name":"乙"})"));
    for (const auto& sub : {fromText, fromNumber}) {
        EXPECT_EQ(sub->ID, 4711);
        EXPECT_EQ(sub->userImageID, 5);
        EXPECT_EQ(sub->uid, 6);
        EXPECT_EQ(sub->combinationCreateTime, "1970-01-01");
        // The line is the name, a colon and a space, the content, three spaces and then the date.
        // Code that styles parts of the line depends on this order and spacing.
        EXPECT_EQ(sub->combinationContent, "乙: 好   1970-01-01");
        EXPECT_EQ(sub->range, KRRange{});
        EXPECT_EQ(sub->rect, gfx::Rect());
    }

    // Without a name the separator stays, so the line starts with ": ", and an absent time is 0,
    // which shows as 1970-01-01.
    auto onlyContent = KRSubReply::subReplyFromJson(record(R"({"content":"只有内容","user_name":null})"));
    EXPECT_EQ(onlyContent->ID, 0);
    EXPECT_EQ(onlyContent->uid, 0);
    EXPECT_EQ(onlyContent->userImageID, 0);
    EXPECT_EQ(onlyContent->createTime, 0);
    EXPECT_EQ(onlyContent->userName, std::nullopt);
    EXPECT_EQ(onlyContent->combinationContent, ": 只有内容   1970-01-01");
}

} // namespace
