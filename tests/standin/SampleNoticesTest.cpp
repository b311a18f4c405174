/*
 * Checks a member's system notices, and the counts of news waiting for the member, against the
 * sample data. The tests take a session from sessionOf, ask with call and compare one reply with
 * the next, so the order of requests matters: a delete changes the following list, and reading the
 * counts uses them up. Deleting has a path of its own, which remove posts to directly.
 */
#include "StandinTestSupport.h"

#include "base/Json.h"
#include "base/JsonValue.h"

#include <set>

namespace velmora::test {
namespace {

class SampleNoticesTest : public SampleTest {
protected:
    // A request without a reply and a body that does not parse both give a default Json, so a
    // caller cannot tell the two apart.
    base::Json remove(const std::string& id, const std::string& session)
    {
        httplib::Params params{{"msg_id", id}, {"s_id", session}};
        auto reply = client().Post("/wallet/message/deleteMessage", params);
        return reply ? base::parseJson(reply->body).value_or(base::Json()) : base::Json();
    }
};

TEST_F(SampleNoticesTest, PagesOverlapByOneAndADeleteIsTheMembersOwn)
{
    EXPECT_EQ(base::stringValue(call("sys_info/user_sys_info_list", {{"index", "0"}, {"size", "10"}}), "msg"),
        "session_error");
    const std::string lin = sessionOf("20001");
    const base::Json first = call("sys_info/user_sys_info_list", {{"index", "0"}, {"size", "10"}}, lin);
    ASSERT_EQ(first["list"].size(), 10U) << first.dump();
    // Past the first page one earlier record is put in front: index 10 with size 10 gives 11
    // records, positions 9 to 19.
    const base::Json second = call("sys_info/user_sys_info_list", {{"index", "10"}, {"size", "10"}}, lin);
    ASSERT_EQ(second["list"].size(), 11U);
    EXPECT_EQ(base::stringValue(second["list"][0], "msg_id"), base::stringValue(first["list"][9], "msg_id"))
        << "the notice before the page comes again";
    const base::Json& one = first["list"][0];
    for (const char* key :
        {"msg_id", "msg_title", "msg_content", "url", "sys_id", "content", "create_time_i"})
        EXPECT_TRUE(base::has(one, key)) << key;

    const std::string id = base::stringValue(one, "msg_id");
    EXPECT_EQ(base::intValue(remove(id, lin), "ret"), 1);
    EXPECT_EQ(base::intValue(remove(id, lin), "ret"), 0) << "already gone";
    EXPECT_FALSE(base::stringValue(remove("nope", lin), "msg").empty());
    const base::Json after = call("sys_info/user_sys_info_list", {{"index", "0"}, {"size", "10"}}, lin);
    EXPECT_NE(base::stringValue(after["list"][0], "msg_id"), id);
    const base::Json other
        = call("sys_info/user_sys_info_list", {{"index", "0"}, {"size", "10"}}, sessionOf("20002"));
    EXPECT_EQ(base::stringValue(other["list"][0], "msg_id"), id) << "another member keeps his";
}

TEST_F(SampleNoticesTest, TheFirstStatusTellsOfCommentsPraisesAndNotices)
{
    const std::string lin = sessionOf("20001");
    // Reading the status changes it, so the three counts must be checked on this one saved reply
    // and not on fresh calls.
    const base::Json news = call("comm/user_status_all", {}, lin);
    EXPECT_GT(base::longLongValue(news, "reply_cnt"), 0) << news.dump();
    EXPECT_GT(base::longLongValue(news, "praise_cnt"), 0);
    EXPECT_GT(base::longLongValue(news, "count"), 0);
    const base::Json again = call("comm/user_status_all", {}, lin);
    EXPECT_EQ(base::longLongValue(again, "reply_cnt"), 0) << "news only once";
    EXPECT_EQ(base::intValue(call("c/user_praise_aware", {{"begin", "0"}}, lin), "ret"), 1);
}

} // namespace
} // namespace velmora::test
