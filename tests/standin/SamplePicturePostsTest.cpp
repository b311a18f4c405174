/*
 * Checks the list of recent picture posts drawn from all channels of the sample. The test walks
 * the list by raising "begin" ten at a time until the service answers "not_have", and gathers ids,
 * channels, times and picture widths on the way. What it gathered is judged after the loop,
 * together with the place where the list ended.
 */
#include "StandinTestSupport.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "base/JsonValue.h"

#include <set>
#include <string>

namespace velmora::test {
namespace {

class SamplePicturePostsTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        server().loadSample(base::Bundle::main().folder() + "/sample");
    }

    base::Json page(const std::string& query)
    {
        auto reply = client().Get("/10001?action=lbbs/new_posts_imgs&" + query);
        if (!reply)
            return nullptr;
        return base::parseJson(reply->body).value_or(base::Json());
    }
};

// The recent picture posts of every channel, ten a page, newest first, until "not_have".
TEST_F(SamplePicturePostsTest, PicturePostsOfEveryChannelPageByTenUntilNotHave)
{
    std::set<std::string> ids;
    std::set<std::string> channels;
    // Stays -1 until the first post is read, which has no earlier one to compare with. It is kept
    // across pages, so the order must also hold from one page to the next.
    long long previous = -1;
    bool narrowOnly = false;
    long begin = 0;
    for (;; begin += 10) {
        base::Json reply = page("app_kind=tolvex_10001&day=30&begin=" + std::to_string(begin) + "&plen=10");
        if (base::intValue(reply, "not_have") == 1) {
            EXPECT_EQ(base::intValue(reply, "ret"), 0);
            break;
        }
        ASSERT_EQ(base::intValue(reply, "ret"), 1);
        ASSERT_TRUE(reply["list"].is_array());
        EXPECT_LE(reply["list"].size(), 10u);
        for (const auto& post : reply["list"]) {
            const std::string id = base::stringValue(post, "post_id");
            EXPECT_TRUE(ids.insert(id).second) << id;
            channels.insert(base::stringValue(post, "kind_id"));
            ASSERT_TRUE(post["img_list"].is_array()) << id;
            EXPECT_FALSE(post["img_list"].empty()) << id;
            const long long time = base::longLongValue(post, "create_time");
            if (previous >= 0) {
                EXPECT_LE(time, previous) << id;
            }
            previous = time;
            // Some posts have only pictures too narrow for a row (120 pixels, 60 points).
            bool narrow = true;
            // One picture wider than 120 pixels clears the mark for the whole post. Widths are
            // keyed by picture id: picture 7 has its width under "w7".
            for (const auto& picture : post["img_list"])
                narrow = narrow && base::intValue(post["img_wh"], "w" + base::stringValue(picture)) <= 120;
            narrowOnly = narrowOnly || narrow;
        }
        // Stops the walk if the service never says "not_have".
        ASSERT_LT(begin, 300);
    }
    EXPECT_GE(ids.size(), 30u);
    EXPECT_GE(channels.size(), 4u);
    EXPECT_TRUE(narrowOnly);
    // With 34 posts, begins 0 to 30 give posts and 40 gives "not_have": (34 + 9) / 10 * 10 = 40.
    EXPECT_EQ(static_cast<size_t>(begin), (ids.size() + 9) / 10 * 10);
    // Without "plen", ten.
    EXPECT_EQ(page("begin=0")["list"].size(), 10u);
}

} // namespace
} // namespace velmora::test
