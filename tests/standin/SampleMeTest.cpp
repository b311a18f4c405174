/*
 * Checks that a member's session can read that member's profile and collected posts, and that
 * other sessions are refused. Each test gets a session by member id, passes it to call and reads
 * ret, which is 1 when accepted and 0 when refused. The collections test also adds a post partway
 * through, so its later pages depend on that step.
 */
#include "StandinTestSupport.h"

#include "base/JsonValue.h"

namespace velmora::test {
namespace {

// The me tab's answers: a member's own profile, and the posts the member collected, newest first.
class SampleMeTest : public SampleTest { };

TEST_F(SampleMeTest, TheProfileIsTheSessionMembersOwn)
{
    const std::string member = sessionOf("20001");
    const base::Json own = call("c/get_user_info", {{"phone_uid", "20001"}, {"all_info", "1"}}, member);
    ASSERT_EQ(base::intValue(own, "ret"), 1);
    EXPECT_EQ(base::stringValue(own, "user_exp"), "1280/2000");
    EXPECT_EQ(base::intValue(own, "pm"), 1);
    const base::Json* groups = base::find(own, "user_group");
    // The null check has to come first, and the size check keeps the indexes 2 and 3 below in
    // range.
    ASSERT_TRUE(groups && groups->is_array() && groups->size() == 4);
    EXPECT_EQ(base::stringValue((*groups)[2], "label_color"), "") << "one tag without colour";
    EXPECT_EQ(base::intValue((*groups)[3], "kind_id"), 0) << "one tag of channel 0";
    // Another member's profile (a phone number) is not for this session, nor for a visitor.
    EXPECT_EQ(base::intValue(call("c/get_user_info", {{"phone_uid", "20002"}}, member), "ret"), 0);
    EXPECT_EQ(base::intValue(call("c/get_user_info", {{"phone_uid", "20001"}}, deviceSession()), "ret"), 0);
}

TEST_F(SampleMeTest, CollectionsPageNewestFirstAndHideAnonymousAuthors)
{
    const std::string member = sessionOf("20001");
    // The uid defaults to the member whose collections are read, so a call can change the session
    // alone. The last check does so, asking for 20001's list as 20002.
    auto page
        = [&](const char* index, const char* size, const std::string& session, const char* uid = "20001") {
              return call("lbbs/bbs_acts",
                  {{"uid", uid}, {"op", "0"}, {"act_kind", "1"}, {"index", index}, {"size", size}}, session);
          };
    const base::Json first = page("0", "20", member);
    ASSERT_EQ(base::intValue(first, "ret"), 1);
    const base::Json& list = first["list"];
    ASSERT_EQ(list.size(), 5U);
    // The page asked for 20 and got all five, so it reached the end and not_have is 1.
    EXPECT_EQ(base::intValue(first, "not_have"), 1);
    EXPECT_EQ(base::longLongValue(list[0], "post_id"), 900002);
    EXPECT_EQ(base::longLongValue(list[4], "post_id"), 900008);
    EXPECT_EQ(base::longLongValue(list[4], "owner_uid"), 0) << "an anonymous post names no author";

    ASSERT_EQ(
        base::intValue(
            call("lbbs/bbs_act_add", {{"post_id", "900001"}, {"op", "0"}, {"act_kind", "1"}}, member), "ret"),
        1);
    // The post just collected must come first, ahead of 900002, which led the list before. Two of
    // at least five posts leave more to fetch, so not_have is 0.
    const base::Json again = page("0", "2", member);
    EXPECT_EQ(base::longLongValue(again["list"][0], "post_id"), 900001);
    EXPECT_EQ(base::intValue(again, "not_have"), 0);
    // At most six posts are collected now, so a start at 6 finds nothing. That is answered as the
    // end of the list.
    EXPECT_EQ(base::intValue(page("6", "20", member), "not_have"), 1);
    // Someone else's collections are refused.
    EXPECT_EQ(base::intValue(page("0", "20", sessionOf("20002")), "ret"), 0);
}

} // namespace
} // namespace velmora::test
