/*
 * Checks a channel's people: its staff, its fans, the count of those fans and the certification
 * applications its managers review. The tests act through sessions of different members, because
 * the same action answers or refuses according to who asks. Most change something through one
 * action and read it back through another, so that lists, counts and authority have to agree. The
 * staff arrive in mlist and the fans in list of the same reply, and a member moves between the two
 * when appointed or removed.
 */
#include "StandinTestSupport.h"

#include "base/Files.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

class SampleStaffTest : public SampleTest {
protected:
    // Reduces a reply's list to one text per item, in the reply's order, so that a whole page can
    // be compared with a vector. A missing or non-array list gives an empty vector.
    static std::vector<std::string> field(const base::Json& reply, const char* list, const char* key)
    {
        std::vector<std::string> found;
        if (const base::Json* items = base::find(reply, list); items && items->is_array())
            for (const auto& item : *items)
                found.push_back(base::stringValue(item, key));
        return found;
    }
    // Reads the fans page of channel 101 by tens; the session decides the pm in the reply.
    base::Json page(const std::string& session, const std::string& begin)
    {
        return call("lbbs/bbs_index_mems2", {{"id", "101"}, {"begin", begin}, {"plen", "10"}}, session);
    }
};

TEST_F(SampleStaffTest, FansComeTenAPageAfterTheStaffWithTheViewersAuthority)
{
    const std::string creator = sessionOf("20001");
    const base::Json first = page(creator, "0");
    // The creator comes first in the staff, followed by the managers.
    EXPECT_EQ(field(first, "mlist", "uid"), (std::vector<std::string>{"20001", "20003", "20011"}));
    // pm tells the viewer's own authority in the channel: 0 for the creator here, 2 for the
    // manager 20011 and -1 for a device session below.
    EXPECT_EQ(base::intValue(first, "pm"), 0);
    EXPECT_TRUE(base::has(first["mlist"][1], "jia_time"));
    ASSERT_EQ(first["list"].size(), 10u);
    EXPECT_TRUE(base::has(first["list"][0], "distance"));
    EXPECT_TRUE(base::has(first["list"][0], "save_time"));
    // More fans follow, so the end mark is absent. It comes with the last fans, at begin 20, and
    // not on an empty page after them.
    EXPECT_FALSE(base::has(first, "not_have"));
    EXPECT_EQ(page(creator, "10")["list"].size(), 10u);
    // 25 fans, one of them a manager listed with the staff.
    const base::Json last = page(creator, "20");
    EXPECT_EQ(last["list"].size(), 4u);
    EXPECT_EQ(base::intValue(last, "not_have"), 1);
    EXPECT_EQ(base::intValue(page(sessionOf("20011"), "0"), "pm"), 2);
    EXPECT_EQ(base::intValue(page(deviceSession(), "0"), "pm"), -1);
}

TEST_F(SampleStaffTest, OnlyTheCreatorOrASuperManagerChangesTheStaff)
{
    // 20002 is a plain fan of the channel, so removing a manager is refused with a message.
    const base::Json refused
        = call("pindao/pd_manager_del", {{"uid", "20011"}, {"kind_id", "101"}}, sessionOf("20002"));
    EXPECT_EQ(base::intValue(refused, "ret"), 0);
    EXPECT_FALSE(base::stringValue(refused, "msg").empty());

    const std::string creator = sessionOf("20001");
    EXPECT_EQ(
        base::intValue(call("pindao/pd_manager_del", {{"uid", "20001"}, {"kind_id", "101"}}, creator), "ret"),
        0)
        << "the creator stays";
    // The same request that 20002 was refused succeeds for the creator, which shows that the
    // session makes the difference.
    EXPECT_EQ(
        base::intValue(call("pindao/pd_manager_del", {{"uid", "20011"}, {"kind_id", "101"}}, creator), "ret"),
        1);
    EXPECT_EQ(field(page(creator, "0"), "mlist", "uid"), (std::vector<std::string>{"20001", "20003"}));
    EXPECT_EQ(
        base::intValue(call("pindao/pd_manager_set", {{"uid", "20009"}, {"kind_id", "101"}}, creator), "ret"),
        1);
    // The new manager is added after the existing staff, in the place that 20011 left.
    EXPECT_EQ(
        field(page(creator, "0"), "mlist", "uid"), (std::vector<std::string>{"20001", "20003", "20009"}));
}

TEST_F(SampleStaffTest, AnAppointedManagerJoinsTheStaffAndLeavesTheFans)
{
    const std::string creator = sessionOf("20001");
    // Appoints a member and returns only the ret: 1 for done, 0 for refused.
    auto set = [&](const std::string& uid, const std::string& channel, const std::string& session) {
        return base::intValue(
            call("pindao/pd_manager_set", {{"uid", uid}, {"kind_id", channel}}, session), "ret");
    };
    // Joins the fans of three pages in order. Each call reads the server again and so sees the
    // latest appointment; three pages of ten are enough for the 24 fans here.
    auto fans = [&](const std::string& session) {
        std::vector<std::string> all;
        for (const char* begin : {"0", "10", "20"})
            for (const auto& uid : field(page(session, begin), "list", "uid"))
                all.push_back(uid);
        return all;
    };
    auto holds = [](const std::vector<std::string>& uids, const std::string& uid) {
        return std::find(uids.begin(), uids.end(), uid) != uids.end();
    };
    // A manager is listed once, with the staff.
    EXPECT_FALSE(holds(fans(creator), "20011"));
    EXPECT_EQ(fans(creator).size(), 24u);
    // 20002 must be a fan beforehand, or its absence after the appointment would prove nothing.
    ASSERT_TRUE(holds(fans(creator), "20002"));

    // Stops the test on failure, because the checks below read the fourth staff entry that this
    // appointment creates.
    ASSERT_EQ(set("20002", "101", creator), 1);
    const base::Json first = page(creator, "0");
    EXPECT_EQ(field(first, "mlist", "uid"), (std::vector<std::string>{"20001", "20003", "20011", "20002"}));
    EXPECT_EQ(first["mlist"][3]["name"], "山风");
    EXPECT_EQ(base::intValue(first["mlist"][3], "pm"), 2);
    EXPECT_TRUE(base::has(first["mlist"][3], "jia_time"));
    EXPECT_FALSE(holds(fans(creator), "20002"));
    EXPECT_EQ(base::intValue(page(sessionOf("20002"), "0"), "pm"), 2) << "the new manager's own authority";
    // Again: nothing changes.
    EXPECT_EQ(set("20002", "101", creator), 1);
    EXPECT_EQ(field(page(creator, "0"), "mlist", "uid").size(), 4u);

    // Refused: no member, no channel, no right; nothing stored.
    EXPECT_EQ(set("29999", "101", creator), 0);
    EXPECT_EQ(set("20009", "999", creator), 0);
    // 20003 is on the staff of 101 and still refused, so being a manager does not give the right
    // to appoint others.
    EXPECT_EQ(set("20009", "101", sessionOf("20003")), 0);
    EXPECT_EQ(set("20009", "101", deviceSession()), 0);
    EXPECT_EQ(field(page(creator, "0"), "mlist", "uid").size(), 4u);

    // Removed again, the member is back among the fans.
    ASSERT_EQ(
        base::intValue(call("pindao/pd_manager_del", {{"uid", "20002"}, {"kind_id", "101"}}, creator), "ret"),
        1);
    EXPECT_TRUE(holds(fans(creator), "20002"));
}

// Every channel's record counts the fans its fans page lists and shows their pictures, wherever the
// record goes out; the creator heads the staff; appointing a fan, or removing them, moves the count.
TEST_F(SampleStaffTest, AChannelsFansCountIsTheFansItsPageLists)
{
    // The viewer is the same member who is later appointed, while the appointing is done through
    // the creator's session.
    const std::string viewer = sessionOf("20002");
    // Reads the count from the channel's record afresh each time, so it can be called before and
    // after a change.
    auto counted = [&](const std::string& channel) {
        return base::longLongValue(call("lbbs/bbs_info", {{"id", channel}}, viewer), "user_num");
    };
    auto listed = [&](const std::string& channel) {
        return call("lbbs/bbs_index_mems2", {{"id", channel}, {"begin", "0"}, {"plen", "100"}}, viewer);
    };
    // The sample's own channel file supplies the ids to check, so a channel added there is covered
    // without changing the test.
    const auto sample = base::parseJson(base::readFile(folder() + "/channels.json").value_or(""));
    ASSERT_TRUE(sample);
    std::map<std::string, long long> fans;
    for (const auto& channel : (*sample)["channels"]) {
        const std::string id = base::stringValue(channel, "id");
        SCOPED_TRACE(id);
        const base::Json record = call("lbbs/bbs_info", {{"id", id}}, viewer);
        const base::Json page = listed(id);
        // Without the end mark, the length of the list would only be the length of a page, not the
        // number of fans.
        ASSERT_EQ(base::intValue(page, "not_have"), 1) << "one page holds them all";
        EXPECT_EQ(base::longLongValue(record, "user_num"), static_cast<long long>(page["list"].size()));
        std::vector<std::string> first = field(page, "list", "uid");
        // The record shows the first five fans at most. Taking the smaller size matters because
        // resize(5) alone would pad a list of two with three empty strings.
        first.resize(std::min<size_t>(first.size(), 5));
        EXPECT_EQ(field(record, "fansList", "uid"), first);
        ASSERT_FALSE(page["mlist"].empty());
        // Compares the head of the staff with the uid stored in the channel file, which names the
        // creator.
        EXPECT_EQ(base::stringValue(page["mlist"][0], "uid"), base::stringValue(channel, "uid"));
        EXPECT_EQ(base::intValue(page["mlist"][0], "pm"), 0);
        // Kept for the checks after the loop, which compare the recommended channels and the later
        // appointment with these counts.
        fans[id] = base::longLongValue(record, "user_num");
    }
    // The channels the fans page showed empty under a count of thousands.
    for (const char* id : {"3301", "212", "224"})
        EXPECT_EQ(fans[id], 0) << id;
    EXPECT_EQ(fans["223"], 11) << "every member but its creator reads the announcements";

    // The recommended channels count as the records do.
    const base::Json recommended = call("pindao/krv_app_tjpd", {{"begin", "0"}, {"plen", "50"}}, viewer);
    ASSERT_FALSE(recommended["list"].empty());
    for (const auto& channel : recommended["list"])
        EXPECT_EQ(base::longLongValue(channel, "user_num"), fans[base::stringValue(channel, "id")])
            << base::stringValue(channel, "id");

    const std::string creator = sessionOf("20001");
    ASSERT_EQ(
        base::intValue(call("pindao/pd_manager_set", {{"uid", "20002"}, {"kind_id", "101"}}, creator), "ret"),
        1);
    // The appointed fan now counts as staff, so the record drops by one, and the fans page must
    // shrink with it.
    EXPECT_EQ(counted("101"), fans["101"] - 1);
    EXPECT_EQ(counted("101"), static_cast<long long>(listed("101")["list"].size()));
    ASSERT_EQ(
        base::intValue(call("pindao/pd_manager_del", {{"uid", "20002"}, {"kind_id", "101"}}, creator), "ret"),
        1);
    // Removing the manager gives the fan back, so the count returns to its first value.
    EXPECT_EQ(counted("101"), fans["101"]);
}

TEST_F(SampleStaffTest, CertificationListsFollowTheReviews)
{
    const std::string member = sessionOf("20001");
    const base::Json notices
        = call("lbbs/bbs_auth_notice_post", {{"id", "107"}, {"index", "0"}, {"size", "10"}}, member);
    EXPECT_EQ(field(notices, "list", "post_id"), (std::vector<std::string>{"900012", "900013"}));
    const base::Json applications
        = call("lbbs/bbs_auth_posts", {{"id", "107"}, {"index", "0"}, {"size", "10"}}, member);
    // The order matches the posts 900007, 900016, 900015 and 900014, so the first entry is the
    // undecided application that is reviewed below.
    EXPECT_EQ(field(applications, "list", "auth_status"), (std::vector<std::string>{"0", "0", "1", "2"}));
    EXPECT_TRUE(base::has(applications["list"][0], "tx_id"));
    EXPECT_TRUE(base::has(applications["list"][0], "create_time_i"));

    // A review on the post page shows in the list.
    const std::string reviewer = sessionOf("20003");
    ASSERT_EQ(
        base::intValue(call("lbbs/auth_post",
                           {{"post_id", "900007"}, {"auth_status", "2"}, {"reason", "资料不全"}}, reviewer),
            "ret"),
        1);
    const base::Json after
        = call("lbbs/bbs_auth_posts", {{"id", "107"}, {"index", "0"}, {"size", "10"}}, member);
    // The reviewed application keeps its place at the head of the list; just its status goes from
    // 0 to 2 and its reason appears.
    EXPECT_EQ(base::stringValue(after["list"][0], "auth_status"), "2");
    EXPECT_EQ(base::stringValue(after["list"][0], "reason"), "资料不全");

    EXPECT_EQ(
        field(call("pindao/get_auth_pindao", {{"index", "0"}, {"size", "10"}}, member), "list", "kind_id"),
        (std::vector<std::string>{"107", "225"}));
    // A device session has no member behind it and gets no channels, even though the request is
    // otherwise accepted without any fields.
    EXPECT_TRUE(field(call("pindao/get_auth_pindao", {}, deviceSession()), "list", "kind_id").empty());
}

TEST_F(SampleStaffTest, AnApplicantReadsOnlyTheirOwnApplicationsAndReviewersAll)
{
    // The defaults ask for the first ten, so a case that is about the viewer passes only a
    // session.
    auto applications
        = [&](const std::string& session, const std::string& index = "0", const std::string& size = "10") {
              return call("lbbs/bbs_auth_posts", {{"id", "107"}, {"index", index}, {"size", size}}, session);
          };
    struct Case {
        const char* who;
        std::string session;
        std::vector<std::string> posts;
    };
    // Reviewers see all four applications and an applicant just their own. The last three cases
    // have nothing to see and still get ret 1 with an empty list, not a refusal.
    const Case cases[] = {
        {"the channel's super manager", sessionOf("20001"), {"900007", "900016", "900015", "900014"}},
        {"a manager of the channel", sessionOf("20003"), {"900007", "900016", "900015", "900014"}},
        {"an applicant refused", sessionOf("20002"), {"900014"}},
        {"an applicant under review", sessionOf("20007"), {"900007"}},
        {"a member who never applied", sessionOf("20009"), {}},
        {"nobody logged in", deviceSession(), {}},
        {"no session", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        const base::Json reply = applications(c.session);
        EXPECT_EQ(base::intValue(reply, "ret"), 1);
        EXPECT_EQ(field(reply, "list", "post_id"), c.posts);
    }
    EXPECT_EQ(field(applications(sessionOf("20002")), "list", "auth_status"), std::vector<std::string>{"2"});
    // Pages count the member's own applications only.
    EXPECT_TRUE(field(applications(sessionOf("20002"), "1"), "list", "post_id").empty());
    // A reviewer's pages run over the full list: index 2 with size 1 skips 900007 and 900016 and
    // gives 900015.
    EXPECT_EQ(field(applications(sessionOf("20003"), "2", "1"), "list", "post_id"),
        std::vector<std::string>{"900015"});
    // The notices are everybody's.
    EXPECT_EQ(field(call("lbbs/bbs_auth_notice_post", {{"id", "107"}, {"index", "0"}, {"size", "10"}},
                        sessionOf("20002")),
                  "list", "post_id"),
        (std::vector<std::string>{"900012", "900013"}));
}

} // namespace
} // namespace velmora::test
