/*
 * Checks what the sample answers around a post: who praised it, where it is shared, what sharing
 * earns and which channel it belongs to. Setup loads the bundle's sample into the server, and the
 * tests then post forms to it and read the JSON replies. The praiser tests share a helper that
 * reduces a page to its uids, while the others read the reply's fields directly.
 */
#include "StandinTestSupport.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "base/JsonValue.h"

#include <string>
#include <vector>

namespace velmora::test {
namespace {

// What the sample answers beside a post: its share address and reward, its praisers, its channel.
class SampleSharingTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        server().loadSample(base::Bundle::main().folder() + "/sample");
    }

    base::Json call(const std::string& action, const httplib::Params& params)
    {
        auto reply = client().Post("/10001?action=" + action, params);
        // A request that got no reply yields a null value, the same as a body that is not JSON, so
        // callers need no check of their own.
        if (!reply)
            return nullptr;
        return base::parseJson(reply->body).value_or(base::Json());
    }

    std::vector<std::string> praisers(
        const std::string& post, const std::string& index, const std::string& size)
    {
        base::Json reply = call("lbbs/bbs_praise_topN",
            {{"support_id", post}, {"praise_kind", "1"}, {"index", index}, {"size", size}});
        std::vector<std::string> uids;
        // Anything but a ret of 1 with a list gives no uids, so a refusal and an empty page look
        // alike to the caller.
        if (base::intValue(reply, "ret") == 1 && reply["list"].is_array())
            for (const auto& item : reply["list"])
                uids.push_back(base::stringValue(item, "uid"));
        return uids;
    }
};

TEST_F(SampleSharingTest, PraisersPageThroughThePostsPraisersBySize)
{
    EXPECT_EQ(praisers("900001", "0", "10"), (std::vector<std::string>{"20003", "20004", "20005", "20007"}));
    // index is an offset, not a page number: index 1 with size 2 skips 20003 and takes the next
    // two, where a second page of two would hold 20005 and 20007.
    EXPECT_EQ(praisers("900001", "1", "2"), (std::vector<std::string>{"20004", "20005"}));
    // A size that is no number still answers all four praisers.
    EXPECT_EQ(praisers("900001", "0", "x"), praisers("900001", "0", "10"));
    EXPECT_TRUE(praisers("900001", "9", "10").empty());
    // A post the sample has no praisers for answers ret 0, not an empty list with ret 1.
    EXPECT_EQ(base::intValue(call("lbbs/bbs_praise_topN", {{"support_id", "1"}, {"size", "10"}}), "ret"), 0);
}

TEST_F(SampleSharingTest, PraisersCarryNameHeadTitleAndTimeAndThePageAfterTheLastSaysSo)
{
    base::Json first
        = call("lbbs/bbs_praise_topN", {{"support_id", "900001"}, {"index", "0"}, {"size", "15"}});
    // Four praisers are asserted because the request for index 4 below relies on being the first
    // one past them.
    ASSERT_EQ(first["list"].size(), 4u);
    for (const auto& item : first["list"]) {
        SCOPED_TRACE(item.dump());
        EXPECT_FALSE(base::stringOr(item, "name", "").empty());
        EXPECT_NE(base::longLongValue(item, "img_id"), 0);
        EXPECT_FALSE(base::stringOr(item, "title", "").empty());
        EXPECT_GE(base::longLongValue(item, "praise_time"), 1797226500);
    }
    base::Json past
        = call("lbbs/bbs_praise_topN", {{"support_id", "900001"}, {"index", "4"}, {"size", "15"}});
    EXPECT_EQ(base::intValue(past, "ret"), 0);
    EXPECT_EQ(base::intValue(past, "not_have"), 1);
}

TEST_F(SampleSharingTest, ShareAddressRewardAndChannelRecords)
{
    base::Json share = call("post_wap/share_post", {{"app_kind", "tolvex_10001"}, {"post_id", "900001"}});
    // The expected address uses the running server's own host and port, so the check does not
    // depend on a fixed port.
    EXPECT_EQ(base::stringValue(share, "url"), "http://" + server().hostPort() + "/post_wap/900001");
    base::Json reward = call("c/share_post", {{"post_id", "900001"}});
    EXPECT_EQ(base::intValue(reward, "ret"), 1);
    EXPECT_GE(base::intValue(reward, "point"), 1);
    EXPECT_GE(base::intValue(reward, "exp"), 1);

    // A channel of the sample's posts answers as its posts show it; an unknown one is refused.
    base::Json points = call("lbbs/bbs_info", {{"id", "106"}, {"uid", "20001"}});
    EXPECT_EQ(base::intValue(points, "ret"), 1);
    EXPECT_EQ(base::stringValue(points, "kind_id"), "106");
    EXPECT_EQ(base::stringValue(points, "kind_name"), "徒步攻略");
    EXPECT_EQ(base::intValue(points, "k_status"), 64);
    // theme_cnt is read as text and converted, and std::stoi throws when the text does not start
    // with a number.
    EXPECT_GE(std::stoi(base::stringValue(call("lbbs/bbs_info", {{"id", "101"}}), "theme_cnt")), 2);
    EXPECT_EQ(base::intValue(call("lbbs/bbs_info", {{"id", "9999"}}), "ret"), 0);
}

} // namespace
} // namespace velmora::test
