#include "StandinTestSupport.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "base/JsonValue.h"

#include <set>
#include <string>

namespace velmora::test {
namespace {

class SamplePostsTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        server().loadSample(base::Bundle::main().folder() + "/sample");
    }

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
        ASSERT_LT(begin, 200);
    }
    // About forty posts, each once.
    EXPECT_GE(ids.size(), 40u);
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
    EXPECT_EQ(base::intValue(none, "ret"), 1);
    EXPECT_TRUE(none["list"].empty());
}

} // namespace
} // namespace velmora::test
