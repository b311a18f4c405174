/*
 * Checks the lists of replies and praises a member has received, and the counts that announce
 * them. Other members act on one post of 20001's through call, and the tests then read that
 * member's lists, either one page with page or whole with all. Lists and counts are separate:
 * walking a list leaves the counts as they are, while reading the status sets them back. The tests
 * therefore take their starting numbers before anyone acts.
 */
#include "StandinTestSupport.h"

#include "base/Json.h"
#include "base/JsonValue.h"

#include <set>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

// 林小溪's post, which the other members reply to and praise.
constexpr const char* kLinsPost = "900005";

class SampleReceivedTest : public SampleTest {
protected:
    // The action decides which list is read, and the session whose list it is. An empty session
    // stands for a caller who is not signed in.
    base::Json page(const char* action, const std::string& session, int begin, int plen)
    {
        return call(action, {{"begin", std::to_string(begin)}, {"plen", std::to_string(plen)}}, session);
    }
    // Every record of a list, page after page, until a page says it is the last.
    std::vector<base::Json> all(const char* action, const std::string& session, int plen)
    {
        std::vector<base::Json> out;
        for (int begin = 0; begin < 1000; begin += plen) {
            const base::Json reply = page(action, session, begin, plen);
            // These lists answer ret 1 even on the last page, which is marked by "not_have" alone.
            EXPECT_EQ(base::intValue(reply, "ret"), 1) << reply.dump();
            EXPECT_LE(reply["list"].size(), static_cast<size_t>(plen));
            for (const auto& record : reply["list"])
                out.push_back(record);
            // Looked at only after the records are stored, because the last page can carry both
            // records and "not_have".
            if (base::intValue(reply, "not_have") == 1)
                return out;
        }
        // Reached only when no page up to begin 1000 said it was the last. The records found so
        // far are still returned, so the caller's own checks run as well.
        ADD_FAILURE() << "the list never ends";
        return out;
    }
};

TEST_F(SampleReceivedTest, RepliesAndPraisesReachThePostsAuthorAlone)
{
    const std::string lin = sessionOf("20001");
    const std::string shan = sessionOf("20002");
    const std::string su = sessionOf("20004");
    // The number of replies before the test adds its own. Walking both lists first also shows that
    // this doesn't use up the counts, which must still match in full below.
    const size_t comments = all("c/user_reply_aware", lin, 15).size();
    const size_t praises = all("c/user_praise_aware", lin, 15).size();
    // This read sets the counts back to zero, so that the later one tells only of what happens in
    // between.
    const base::Json firstNews = call("comm/user_status_all", {}, lin);
    EXPECT_EQ(base::longLongValue(firstNews, "reply_cnt"), static_cast<long long>(comments));
    EXPECT_EQ(base::longLongValue(firstNews, "praise_cnt"), static_cast<long long>(praises));

    ASSERT_EQ(
        base::intValue(
            call("lbbs/new_reply_plus", {{"post_id", kLinsPost}, {"content", "拍得真好"}}, shan), "ret"),
        1);
    ASSERT_EQ(
        base::intValue(
            call("lbbs/bbs_praise_add", {{"support_id", kLinsPost}, {"praise_kind", "1"}}, shan), "ret"),
        1);
    // Nobody is told of their own acts.
    ASSERT_EQ(base::intValue(
                  call("lbbs/new_reply_plus", {{"post_id", kLinsPost}, {"content", "谢谢"}}, lin), "ret"),
        1);

    // The newest record must be 20002's reply. The author's own answer was written later and would
    // stand here if it were listed.
    const base::Json reply = page("c/user_reply_aware", lin, 0, 15)["list"][0];
    EXPECT_EQ(base::stringValue(reply, "user_name"), "山风");
    EXPECT_EQ(base::stringValue(reply, "msg"), "拍得真好");
    EXPECT_NE(base::stringValue(reply, "title").find("回复了你的帖子"), std::string::npos);
    // The "pv" text must name the post replied to, and its "{{host}}" mark must already have been
    // replaced when the record is sent.
    EXPECT_NE(base::stringValue(reply, "pv").find(std::string("drunmel.") + kLinsPost), std::string::npos);
    EXPECT_EQ(base::stringValue(reply, "pv").find("{{host}}"), std::string::npos);
    const base::Json praise = page("c/user_praise_aware", lin, 0, 15)["list"][0];
    EXPECT_EQ(base::stringValue(praise, "user_name"), "山风");
    EXPECT_NE(base::stringValue(praise, "title").find("赞了你的帖子"), std::string::npos);
    // Two replies were written since the first count, but only one was another member's, so the
    // list grows by one.
    EXPECT_EQ(all("c/user_reply_aware", lin, 15).size(), comments + 1);
    EXPECT_EQ(all("c/user_praise_aware", lin, 15).size(), praises + 1);

    const base::Json news = call("comm/user_status_all", {}, lin);
    EXPECT_EQ(base::longLongValue(news, "reply_cnt"), 1) << news.dump();
    EXPECT_EQ(base::longLongValue(news, "praise_cnt"), 1);
    EXPECT_EQ(base::longLongValue(call("comm/user_status_all", {}, lin), "reply_cnt"), 0) << "news once";

    // The others' lists hold what was done to their own posts only: not 林小溪's.
    for (const std::string& other : {shan, su})
        for (const char* action : {"c/user_reply_aware", "c/user_praise_aware"})
            for (const auto& record : all(action, other, 15))
                EXPECT_EQ(base::stringValue(record, "pv").find(std::string("drunmel.") + kLinsPost),
                    std::string::npos)
                    << action << " " << record.dump();
    EXPECT_EQ(page("c/user_reply_aware", "", 0, 15)["list"].size(), 0U) << "no session, no list";
}

TEST_F(SampleReceivedTest, AListPagesByBeginAndEnds)
{
    const std::string lin = sessionOf("20001");
    const std::string shan = sessionOf("20002");
    // Four replies, numbered 0 to 3, make the list long enough to page and give a known newest
    // record.
    for (int i = 0; i < 4; ++i)
        call("lbbs/new_reply_plus", {{"post_id", kLinsPost}, {"content", "第" + std::to_string(i) + "条"}},
            shan);
    // Read in pages of 100 as the yardstick for the walk in pages of three.
    const std::vector<base::Json> whole = all("c/user_reply_aware", lin, 100);
    // With 8 records or more, pages of three need at least three requests: 3, 3 and 2.
    ASSERT_GE(whole.size(), 8U);
    // Pages of three give the same records once each, newest first, and a page past the end is empty.
    const std::vector<base::Json> paged = all("c/user_reply_aware", lin, 3);
    ASSERT_EQ(paged.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i)
        EXPECT_EQ(paged[i], whole[i]) << i;
    // Equal times are allowed, since the replies above can be saved within the same second. That
    // the last one written still comes first is checked separately below.
    for (size_t i = 1; i < whole.size(); ++i)
        EXPECT_GE(base::longLongValue(whole[i - 1], "save_time"), base::longLongValue(whole[i], "save_time"));
    EXPECT_EQ(base::stringValue(whole[0], "msg"), "第3条");
    // Positions start at 0, so a begin equal to the size is the first one past the end. It must
    // give an empty last page, not an error.
    const base::Json past = page("c/user_reply_aware", lin, static_cast<int>(whole.size()), 3);
    EXPECT_EQ(past["list"].size(), 0U);
    EXPECT_EQ(base::intValue(past, "not_have"), 1);
}

} // namespace
} // namespace velmora::test
