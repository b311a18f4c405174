/*
 * Checks profiles, visits, friend requests, cards, community mutes and avatars as members see them
 * of each other in the sample data. Requests go through call with the session of the acting
 * member, and the replies show that the session, not the "uid" sent, decides who is asking. Each
 * test makes a change and then reads it back through another action, often through profile, so the
 * steps within a test depend on their order.
 */
#include "StandinTestSupport.h"

#include <string>
#include <vector>

namespace velmora::test {
namespace {

class SamplePeopleTest : public SampleTest {
protected:
    // The "uid" is 20001 whatever session is passed. Tests use this to show that the session alone
    // sets the friendship "flag" in the reply.
    base::Json profile(const std::string& shown, const std::string& session)
    {
        return call("sns/get_user_info_wy", {{"uid", "20001"}, {"to_uid", shown}}, session);
    }
};

TEST_F(SamplePeopleTest, AProfileCarriesTheMembersOwnNameAvatarTagsAndTheAskersFriendship)
{
    const std::string own = sessionOf("20001");
    const base::Json shown = profile("20002", own);
    EXPECT_EQ(base::intValue(shown, "ret"), 1);
    EXPECT_EQ(base::stringValue(shown, "name"), "山风");
    EXPECT_EQ(base::longLongValue(shown, "tx_id"), 7002);
    // The flag is 2 between friends and 0 between strangers. The same request with a device's
    // session gives 0, although it still names 20001 as "uid".
    EXPECT_EQ(base::intValue(shown, "flag"), 2);
    EXPECT_GE(shown["user_group"].size(), 4u);
    EXPECT_EQ(base::intValue(profile("20002", deviceSession()), "flag"), 0);
    EXPECT_EQ(base::intValue(profile("99999", own), "ret"), 0);

    // The page opened is a visit, listed once per visitor, newest first.
    profile("20002", own);
    const base::Json visitors
        = call("sns/get_visitors", {{"to_uid", "20002"}, {"begin", "0"}, {"plen", "15"}});
    ASSERT_FALSE(visitors["list"].empty());
    EXPECT_EQ(base::stringValue(visitors["list"][0], "uid"), "20001");
    // 20001 has opened this profile twice by now, so a list that kept one record per visit would
    // count 2 here.
    int seen = 0;
    for (const auto& visit : visitors["list"])
        seen += base::stringValue(visit, "uid") == "20001";
    EXPECT_EQ(seen, 1);
}

TEST_F(SamplePeopleTest, FriendRequestsNeedTheAskersCardAndCardsShowContactsOnlyToFriends)
{
    // Member 20003 has no card at first, so the first request is turned down with "have_no_card".
    // A card saved with empty fields is enough for the second to pass.
    const std::string noCard = sessionOf("20003");
    base::Json asked
        = call("sns/make_friend_req", {{"uid", "20003"}, {"to_uid", "20002"}, {"flag", "2"}}, noCard);
    EXPECT_EQ(base::intValue(asked, "ret"), 0);
    EXPECT_EQ(base::intValue(asked, "have_no_card"), 1);
    // Saved as sent, then the request goes through.
    EXPECT_EQ(
        base::intValue(call("circle/save_card", {{"uid", "20003"}, {"name", ""}, {"qq", ""}}, noCard), "ret"),
        1);
    asked = call("sns/make_friend_req", {{"uid", "20003"}, {"to_uid", "20002"}, {"flag", "2"}}, noCard);
    EXPECT_EQ(base::intValue(asked, "ret"), 1);
    // Another member's "uid" is refused.
    EXPECT_EQ(base::intValue(call("circle/save_card", {{"uid", "20002"}, {"name", "x"}}, noCard), "ret"), 0);

    const base::Json friendView = call("circle/query_card", {{"uid", "20002"}}, sessionOf("20001"));
    EXPECT_EQ(base::stringValue(friendView, "qq"), "3123456789");
    // 20003 has only asked for friendship, which does not yet open the card: the name is shown,
    // and the contact keys are left out altogether rather than sent blank.
    const base::Json strangerView = call("circle/query_card", {{"uid", "20002"}}, noCard);
    EXPECT_EQ(base::stringValue(strangerView, "name"), "山风");
    EXPECT_FALSE(strangerView.contains("phone"));
    EXPECT_FALSE(strangerView.contains("qq"));

    const std::string own = sessionOf("20001");
    // This ends the friendship the sample starts with, so it has to come after the friend's view
    // of the card was checked.
    EXPECT_EQ(base::intValue(call("sns/del_friend", {{"uid", "20001"}, {"to_uid", "20002"}}, own), "ret"), 1);
    EXPECT_EQ(base::intValue(profile("20002", own), "flag"), 0);
}

TEST_F(SamplePeopleTest, AManagersCommunityMuteShowsInTheProfileUntilLifted)
{
    const std::string manager = sessionOf("20001");
    const httplib::Params mute
        = {{"uid", "20001"}, {"app_uid", "20002"}, {"disable_time", "1440"}, {"user_name", "山风"}};
    // The parameters name the manager as "uid", but the session is 20002's, so the mute is
    // refused. The next line sends the same parameters with the manager's session and succeeds.
    EXPECT_EQ(base::intValue(call("app/app_user_shutup", mute, sessionOf("20002")), "ret"), 0);
    EXPECT_EQ(base::intValue(call("app/app_user_shutup", mute, manager), "ret"), 1);
    EXPECT_EQ(base::intValue(profile("20002", manager), "disabletalk"), 1);
    EXPECT_EQ(base::intValue(
                  call("app/app_shutup_cancel", {{"uid", "20001"}, {"app_uid", "20002"}}, manager), "ret"),
        1);
    EXPECT_EQ(base::intValue(profile("20002", manager), "disabletalk"), 0);
}

TEST_F(SamplePeopleTest, ANewAvatarShowsEverywhereAndListsPageAMembersOwnRecords)
{
    const std::string own = sessionOf("20001");
    // Picture id 0 is refused as an avatar, while 123 is taken and is the value looked for in the
    // profile and the feeds below.
    EXPECT_EQ(base::intValue(call("sns/save_tx_imgid", {{"uid", "20001"}, {"img_id", "0"}}, own), "ret"), 0);
    EXPECT_EQ(
        base::intValue(call("sns/save_tx_imgid", {{"uid", "20001"}, {"img_id", "123"}}, own), "ret"), 1);
    EXPECT_EQ(base::longLongValue(profile("20001", own), "tx_id"), 123);

    const base::Json feeds = call("c/user_feeds_src", {{"uid", "20001"}, {"begin", "0"}, {"plen", "15"}});
    ASSERT_FALSE(feeds["list"].empty());
    // No post is made in this test, so these records carry the new avatar without having been
    // written after the change.
    EXPECT_EQ(base::longLongValue(feeds["list"][0], "tx_id"), 123);
    const base::Json posts = call("lbbs/user_posts", {{"uid", "20004"}, {"begin", "0"}, {"plen", "15"}});
    // An empty list would let the loop below pass without checking a single post.
    ASSERT_FALSE(posts["list"].empty());
    for (const auto& post : posts["list"])
        EXPECT_EQ(base::stringValue(post, "uid"), "20004");
    const base::Json followed = call("pindao/user_pindaolist2", {{"uid", "20002"}}, own);
    EXPECT_EQ(followed["list"].size(), 4u);
}

} // namespace
} // namespace velmora::test
