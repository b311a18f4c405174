/*
 * Checks the sample's friend groups, friend requests, member searches and channel managers, mostly
 * as member 20001. The session given as the last argument of call() settles who is asking,
 * whatever "uid" the form names. Answers change the server's state, so the steps inside a test
 * depend on their order: answering requests alters the counts and the friend list, and reading
 * that list resets a count.
 */
#include "StandinTestSupport.h"

#include <string>
#include <vector>

namespace velmora::test {
namespace {

class SampleFriendsTest : public SampleTest {
protected:
    // Keeps the order of the reply, so comparisons check the sorting as well as the members. A
    // reply with no "list" array gives an empty vector, just like an empty group.
    static std::vector<std::string> uids(const base::Json& reply)
    {
        std::vector<std::string> found;
        if (const base::Json* list = base::find(reply, "list"); list && list->is_array())
            for (const auto& item : *list)
                found.push_back(base::stringValue(item, "uid"));
        return found;
    }
};

TEST_F(SampleFriendsTest, GroupsListTheAskersFriendsWithTheirMarks)
{
    const std::string own = sessionOf("20001");
    const base::Json good = call("sns/good_friends", {{"uid", "20001"}, {"begin", "0"}, {"len", "50"}}, own);
    EXPECT_EQ(uids(good), (std::vector<std::string>{"20002", "20009", "20010"}));
    // A mark comes in several forms, and the sample keeps them apart: null in the first entry, 0
    // in the second, and no "nf_new" key at all in the third.
    EXPECT_TRUE(good["list"][0]["nf_new"].is_null());
    EXPECT_TRUE(good["list"][0]["gf_new"].is_null());
    EXPECT_EQ(good["list"][1]["gf_new"], 0);
    EXPECT_FALSE(base::has(good["list"][2], "nf_new"));
    EXPECT_EQ(uids(call("sns/net_friends", {{"uid", "20001"}, {"begin", "0"}, {"len", "50"}}, own)),
        (std::vector<std::string>{"20006", "20012"}));
    EXPECT_TRUE(
        uids(call("sns/unkown_friends", {{"uid", "20001"}, {"begin", "0"}, {"len", "50"}}, own)).empty());
    // Without a session: refused.
    const base::Json anonymous = call("sns/good_friends", {{"uid", "20001"}}, deviceSession());
    EXPECT_EQ(base::intValue(anonymous, "ret"), 0) << anonymous.dump();
}

// Starts from four waiting requests, accepts one and drops one, then follows the effect through
// the status counts, the friend list and a user lookup.
TEST_F(SampleFriendsTest, AnsweringARequestMakesFriendsOrDropsItAndTheStatusCountsThem)
{
    const std::string own = sessionOf("20001");
    const base::Json requests
        = call("sns/get_mkf_reqs", {{"uid", "20001"}, {"begin", "0"}, {"plen", "20"}}, own);
    ASSERT_EQ(requests["list"].size(), 4u);
    EXPECT_EQ(base::stringValue(requests["list"][0], "user_name"), "阿木");
    EXPECT_EQ(base::intValue(requests["list"][0], "flag"), 2);
    EXPECT_EQ(base::intValue(call("comm/user_status_all", {{"uid", "20001"}}, own), "freq_cnt"), 4);

    // The request ids are taken from the listing, since an answer names the request and not the
    // member who sent it.
    const std::string first = base::stringValue(requests["list"][0], "mf_id");
    const std::string second = base::stringValue(requests["list"][1], "mf_id");
    EXPECT_EQ(base::intValue(
                  call("sns/rsp_mkf_req", {{"uid", "20001"}, {"mf_id", first}, {"check", "1"}}, own), "ret"),
        1);
    // Dropping a request with "check" 2 also counts as success; only the first answer, with 1,
    // adds a friend.
    EXPECT_EQ(base::intValue(
                  call("sns/rsp_mkf_req", {{"uid", "20001"}, {"mf_id", second}, {"check", "2"}}, own), "ret"),
        1);
    // Must be read before the friend list below, which clears "gf_new". Two of the four requests
    // are answered, leaving 2, and the one acceptance makes "gf_new" 1.
    const base::Json status = call("comm/user_status_all", {{"uid", "20001"}}, own);
    EXPECT_EQ(base::intValue(status, "freq_cnt"), 2);
    EXPECT_EQ(base::intValue(status, "gf_new"), 1);
    EXPECT_EQ(
        base::intValue(call("sns/get_user_info_wy", {{"uid", "20001"}, {"to_uid", "20003"}}, own), "flag"),
        2);
    const base::Json good = call("sns/good_friends", {{"uid", "20001"}, {"begin", "0"}, {"len", "50"}}, own);
    // The accepted member 20003 takes its place between 20002 and 20009, so the mark checked next
    // is at index 1.
    EXPECT_EQ(uids(good), (std::vector<std::string>{"20002", "20003", "20009", "20010"}));
    EXPECT_EQ(good["list"][1]["gf_new"], 1);
    // The listing above still carried the new friend's mark, but having been read it brings the
    // count back to 0.
    EXPECT_EQ(base::intValue(call("comm/user_status_all", {{"uid", "20001"}}, own), "gf_new"), 0);

    // A member without a card is sent to make one; another's request is not theirs to answer.
    const std::string noCard = sessionOf("20003");
    // The reply is not looked at here; the single request found in 20003's own listing shows that
    // it arrived.
    call("sns/make_friend_req", {{"uid", "20001"}, {"to_uid", "20003"}, {"flag", "1"}}, own);
    const base::Json mine
        = call("sns/get_mkf_reqs", {{"uid", "20003"}, {"begin", "0"}, {"plen", "20"}}, noCard);
    ASSERT_EQ(mine["list"].size(), 1u);
    const std::string asked = base::stringValue(mine["list"][0], "mf_id");
    const base::Json refused
        = call("sns/rsp_mkf_req", {{"uid", "20003"}, {"mf_id", asked}, {"check", "1"}}, noCard);
    EXPECT_EQ(base::intValue(refused, "not_have_card"), 1);
    // Member 20001 sent this request and 20003 received it, so the sender cannot settle it, not
    // even by dropping it.
    EXPECT_EQ(base::intValue(
                  call("sns/rsp_mkf_req", {{"uid", "20001"}, {"mf_id", asked}, {"check", "2"}}, own), "ret"),
        0);
}

TEST_F(SampleFriendsTest, NearbyRecommendedSearchAndManagers)
{
    const std::string own = sessionOf("20001");
    const base::Json nearby = call("c/nearby_users", {{"uid", "20001"}, {"begin", "0"}, {"plen", "20"}}, own);
    ASSERT_EQ(nearby["list"].size(), 4u);
    // The first three entries come nearest first: 50, 250, 2500.
    EXPECT_EQ(base::intValue(nearby["list"][0], "distance"), 50);
    EXPECT_EQ(base::intValue(nearby["list"][1], "distance"), 250);
    EXPECT_EQ(base::intValue(nearby["list"][2], "distance"), 2500);
    EXPECT_GT(base::longLongValue(nearby["list"][0], "update_time"), 0);

    const base::Json recommended
        = call("sns/recommend_friends", {{"uid", "20001"}, {"begin", "0"}, {"len", "20"}}, own);
    ASSERT_EQ(recommended["list"].size(), 5u);
    // A recommended member's "dynamic" may be text or null, and the sample holds one of each at
    // the top of the list.
    EXPECT_TRUE(recommended["list"][0]["dynamic"].is_string());
    EXPECT_TRUE(recommended["list"][1]["dynamic"].is_null());
    EXPECT_EQ(base::intValue(recommended, "not_have"), 1);

    // Search is called without a session. The key matches three members here.
    const base::Json found = call("sns/search_users", {{"key", "小"}, {"begin", "0"}, {"plen", "20"}});
    EXPECT_EQ(uids(found), (std::vector<std::string>{"20001", "20009", "20012"}));
    // An empty key matches all 12 members. Starting at 10 leaves 2 of them, although "plen" allows
    // 20.
    EXPECT_EQ(call("sns/search_users", {{"key", ""}, {"begin", "0"}, {"plen", "20"}})["list"].size(), 12u);
    EXPECT_EQ(call("sns/search_users", {{"key", ""}, {"begin", "10"}, {"plen", "20"}})["list"].size(), 2u);

    // Only the channel's creator or a super manager sets a manager.
    const base::Json made = call("pindao/pd_manager_set", {{"uid", "20002"}, {"kind_id", "101"}}, own);
    EXPECT_EQ(base::intValue(made, "ret"), 1) << made.dump();
    // A manager of the channel is neither.
    EXPECT_EQ(
        base::intValue(
            call("pindao/pd_manager_set", {{"uid", "20002"}, {"kind_id", "107"}}, sessionOf("20003")), "ret"),
        0);
    // By now 20002 manages channel 101 through the call above, and is still refused when setting a
    // manager there.
    EXPECT_EQ(
        base::intValue(
            call("pindao/pd_manager_set", {{"uid", "20002"}, {"kind_id", "101"}}, sessionOf("20002")), "ret"),
        0);
}

} // namespace
} // namespace velmora::test
