/*
 * Checks three lists of posts in the sample: the newest of all channels, those of one channel, and
 * the hot ones. The first and last are walked page by page until "not_have", and the hot list is
 * then held against the newest one, which must know the same posts with the same counts. SetUp
 * loads the sample for each test, and call sends the request with its query as written.
 */
#include "StandinTestSupport.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "base/JsonValue.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

class SamplePostsTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        server().loadSample(base::Bundle::main().folder() + "/sample");
    }

    // The query is added without encoding, so it must already be fit for an address. No reply
    // gives null, and a body that does not parse gives a default Json.
    base::Json call(const std::string& action, const std::string& query)
    {
        auto reply = client().Get("/10001?action=" + action + "&" + query);
        if (!reply)
            return nullptr;
        return base::parseJson(reply->body).value_or(base::Json());
    }
};

TEST_F(SamplePostsTest, TheNewestPostsPageByBeginAndLengthUntilNotHave)
{
    std::set<std::string> ids;
    long begin = 0;
    for (;; begin += 15) {
        base::Json page = call("lbbs/new_posts_action2", "begin=" + std::to_string(begin) + "&plen=15");
        if (base::intValue(page, "not_have") == 1) {
            EXPECT_EQ(base::intValue(page, "ret"), 0);
            break;
        }
        ASSERT_EQ(base::intValue(page, "ret"), 1);
        ASSERT_TRUE(page["list"].is_array());
        EXPECT_LE(page["list"].size(), 15u);
        for (const auto& post : page["list"])
            ids.insert(base::stringValue(post, "post_id"));
        // Ends the test if posts still come at begin 200 or later, so a list that never says
        // "not_have" can't loop for good.
        ASSERT_LT(begin, 200);
    }
    // About forty posts, each once.
    EXPECT_GE(ids.size(), 40u);
    // The end must come at the first multiple of 15 that covers all posts. With 40 of them, begins
    // 0, 15 and 30 give posts and 45 gives "not_have": (40 + 14) / 15 * 15 = 45.
    EXPECT_EQ(static_cast<size_t>(begin), (ids.size() + 14) / 15 * 15);
}

TEST_F(SamplePostsTest, AChannelListsOnlyItsOwnPosts)
{
    base::Json page = call("lbbs/new_bbs_posts2", "id=102&begin=0&plen=15");
    ASSERT_EQ(base::intValue(page, "ret"), 1);
    ASSERT_FALSE(page["list"].empty());
    for (const auto& post : page["list"])
        EXPECT_EQ(base::intValue(post, "kind_id"), 102);
    // A channel without posts has an empty first page.
    base::Json none = call("lbbs/new_bbs_posts2", "id=999&begin=0&plen=15");
    // An empty channel answers ret 1 with an empty list, unlike the end of the newest list, which
    // answers ret 0.
    EXPECT_EQ(base::intValue(none, "ret"), 1);
    EXPECT_TRUE(none["list"].empty());
}

TEST_F(SamplePostsTest, TheHotPostsSpanThreePagesOfTheStoresPosts)
{
    std::map<std::string, base::Json> newest;
    // Asks for up to 100 posts at once to have them by id. A hot post not among them fails the
    // lookup below.
    const base::Json all = call("lbbs/new_posts_action2", "begin=0&plen=100");
    for (const auto& post : all["list"])
        newest[base::stringValue(post, "post_id")] = post;

    std::vector<size_t> pages;
    std::set<std::string> ids;
    bool tinyPicturesOnly = false;
    // This action names its paging fields "index" and "size" where the others use "begin" and
    // "plen".
    for (long index = 0;; index += 15) {
        base::Json page
            = call("lbbs/hot_posts2", "tvx_kind=tolvex_10001&index=" + std::to_string(index) + "&size=15");
        if (base::intValue(page, "not_have") == 1) {
            EXPECT_EQ(base::intValue(page, "ret"), 0);
            break;
        }
        ASSERT_EQ(base::intValue(page, "ret"), 1);
        pages.push_back(page["list"].size());
        for (const auto& post : page["list"]) {
            const std::string id = base::stringValue(post, "post_id");
            EXPECT_TRUE(ids.insert(id).second) << id;
            // The same counts as the newest list.
            ASSERT_TRUE(newest.count(id)) << id;
            EXPECT_EQ(post["read_num"], newest[id]["read_num"]) << id;
            EXPECT_EQ(post["reply_num"], newest[id]["reply_num"]) << id;
            // A post whose every picture is 60 points wide or less (120 pixels).
            bool allTiny = post["img_list"].is_array() && !post["img_list"].empty();
            // A post without pictures starts as false and stays so. Otherwise a single picture
            // wider than 120 pixels is enough to clear the mark.
            for (const auto& picture : post["img_list"])
                allTiny = allTiny && base::intValue(post["img_wh"], "w" + base::stringValue(picture)) <= 120;
            tinyPicturesOnly = tinyPicturesOnly || allTiny;
        }
        ASSERT_LT(index, 200);
    }
    // Three pages mean that "not_have" came at index 45. Only the first page is required to be
    // full.
    EXPECT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages.front(), 15u);
    EXPECT_TRUE(tinyPicturesOnly);
}

} // namespace
} // namespace velmora::test
