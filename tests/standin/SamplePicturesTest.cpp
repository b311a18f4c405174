#include "StandinTestSupport.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/Text.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velmora::test {
namespace {

class SamplePicturesTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        server().loadSample(base::Bundle::main().folder() + "/sample");
    }

    // Values are percent-encoded, but the action and the keys go into the address as they are. No
    // reply gives null, and a body that does not parse gives a default Json.
    base::Json get(const std::string& action, const std::vector<std::pair<std::string, std::string>>& fields)
    {
        std::string target = "/10001?action=" + action;
        for (const auto& [key, value] : fields)
            target += "&" + key + "=" + base::percentEncode(value);
        auto reply = client().Get(target);
        if (!reply)
            return nullptr;
        return base::parseJson(reply->body).value_or(base::Json());
    }

    // Every post of an order, page after page of 10, until "not_have".
    std::vector<base::Json> all(const std::string& action, const std::string& channel)
    {
        std::vector<base::Json> posts;
        // The limit keeps the walk finite: at most 20 pages are asked for, and a longer list would
        // be cut at 200 posts without a failure.
        for (long begin = 0; begin < 200; begin += 10) {
            base::Json page
                = get(action, {{"id", channel}, {"begin", std::to_string(begin)}, {"plen", "10"}});
            // The end of the list comes with ret 0, as a refusal does. Checking "not_have" as well
            // keeps a refused request from passing as a short list.
            if (base::intValue(page, "ret") == 0) {
                EXPECT_EQ(base::intValue(page, "not_have"), 1);
                break;
            }
            EXPECT_LE(page["list"].size(), 10u);
            for (const auto& post : page["list"])
                posts.push_back(post);
        }
        return posts;
    }
};

TEST_F(SamplePicturesTest, BothOrdersPageThroughTheChannelsOwnPosts)
{
    for (const char* action : {"lbbs/new_bbs_posts2_img", "lbbs/hot_bbs_posts2_img"}) {
        SCOPED_TRACE(action);
        const auto posts = all(action, "3301");
        // Three pages at least, so a list can be several pages deep.
        ASSERT_GT(posts.size(), 20u);
        // Made anew for each order, since the same posts are expected in both lists and only a
        // repeat within one list is wrong.
        std::set<std::string> ids;
        for (const auto& post : posts) {
            EXPECT_EQ(base::stringValue(post, "kind_id"), "3301");
            EXPECT_TRUE(ids.insert(base::stringValue(post, "post_id")).second);
        }
        // Comparing neighbours is enough to prove the order of the whole list. Equal times or
        // equal reply counts may stand in either order.
        for (size_t i = 1; i < posts.size(); ++i) {
            if (std::string(action) == "lbbs/new_bbs_posts2_img")
                EXPECT_GE(base::longLongValue(posts[i - 1], "create_time"),
                    base::longLongValue(posts[i], "create_time"));
            else
                EXPECT_GE(base::longLongValue(posts[i - 1], "reply_num"),
                    base::longLongValue(posts[i], "reply_num"));
        }
    }
    // Leaves out the channel's "id", which must be refused rather than answered with some default
    // channel.
    EXPECT_EQ(base::intValue(get("lbbs/new_bbs_posts2_img", {{"begin", "0"}, {"plen", "10"}}), "ret"), 0);
}

// The waterfall meets every shape a picture channel holds: tall, wide and square pictures beyond the
// tile's clamps, posts without pictures and pictures whose size the service lost.
TEST_F(SamplePicturesTest, TheChannelHoldsEveryShapeOfPost)
{
    bool tooTall = false, tooWide = false, square = false, noPicture = false, sizeLost = false;
    for (const auto& post : all("lbbs/new_bbs_posts2_img", "3301")) {
        const base::Json& sizes = post["img_wh"];
        if (post["img_list"].empty())
            noPicture = true;
        for (const auto& id : post["img_list"]) {
            // Sizes are keyed by picture id: picture 7 has its width under "w7" and its height
            // under "h7".
            const std::string name = base::stringValue(id);
            const double w = base::doubleValue(sizes, "w" + name);
            const double h = base::doubleValue(sizes, "h" + name);
            // Lost sizes must be sorted out first: 0 by 0 would otherwise count as square, and 100
            // by 0 as too wide. Of the rest, 100 by 300 is too tall because 300 is over 250, while
            // 100 by 250 sets no mark.
            if (w <= 0 || h <= 0)
                sizeLost = true;
            else if (h > 2.5 * w)
                tooTall = true;
            else if (w > 2.5 * h)
                tooWide = true;
            else if (w == h)
                square = true;
        }
    }
    EXPECT_TRUE(tooTall);
    EXPECT_TRUE(tooWide);
    EXPECT_TRUE(square);
    EXPECT_TRUE(noPicture);
    EXPECT_TRUE(sizeLost);
}

} // namespace
} // namespace velmora::test
