/*
 * Checks the lists of people around a post or channel (visitors, buyers and rewarders) and the
 * muting of a member, mostly without a server. Requests are built by hand and passed straight to
 * the wallet, the visitors or the whole sample community, whose optional replies are parsed to
 * JSON. The visitors are given the wallet with each list request, so an order paid there shows up
 * in the next buyers list. Tests on the fixture's objects use small seeded records, while those on
 * the community read the sample in the source tree and check that its parts agree.
 */
#include "StandinTestSupport.h"

#include "standin/SampleCommunity.h"
#include "standin/SampleVisitors.h"
#include "standin/SampleWallet.h"

#include "core/crypto/DesJsonField.h"

#include <chrono>
#include <filesystem>

#include "base/Bundle.h"
#include "base/JsonValue.h"

namespace velmora::test {
namespace sample_visitors {

using standin::Request;

// Builds one of two address forms. An api request goes to /10001 with the path as its action, as
// in action=lbbs/post_visitors; any other goes to /wallet/ followed by the path, as in
// /wallet/reward/reward_list.
Request request(
    const std::string& path, std::vector<std::pair<std::string, std::string>> form, bool api = false)
{
    Request made;
    made.method = "POST";
    made.api = api;
    made.path = api ? "/10001" : "/wallet/" + path;
    if (api)
        made.query = {{"action", path}};
    made.form = std::move(form);
    return made;
}

// Wraps a whole record into the single form field data, as the wallet's transaction requests
// expect. A record that cannot be enciphered is sent with data empty.
Request enciphered(const std::string& path, const base::Json& record)
{
    auto fields = DesJsonField::parameters(record);
    return request(path, {{"data", fields ? base::stringValue(*fields, "data") : ""}});
}

// No reply and an unreadable body both read as an empty value. Tests that need to know whether a
// request was answered at all look at the optional itself.
base::Json body(const std::optional<standin::Reply>& reply)
{
    return reply ? base::parseJson(reply->body).value_or(base::Json()) : base::Json();
}

// Keeps the reply's order, since several tests check who comes first.
std::vector<std::string> uids(const base::Json& reply)
{
    std::vector<std::string> out;
    if (const base::Json* list = base::find(reply, "list"); list && list->is_array())
        for (const auto& item : *list)
            out.push_back(base::stringValue(item, "uid"));
    return out;
}

class SampleVisitorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both members start with 500 points, which covers the payment of 20 made by a trade.
        wallet.load(base::parseJson(R"({"members": [
            {"phone_uid": "20001", "user_name": "林小溪", "img_id": "2", "wallet": {"points": 500}},
            {"phone_uid": "20002", "user_name": "山间旅人", "img_id": "3", "wallet": {"points": 500}}]})")
                        .value());
        visitors.load(base::parseJson(R"({
            "visitors": {"501": [{"uid": 1}, {"uid": 2}, {"uid": 3}]},
            "buyers": {"501": [{"uid": 9, "name": "早先的买家"}]}})")
                          .value());
    }

    // Pays an order of `action` from 20002 to 20001 for post 501.
    void trade(const std::string& action)
    {
        const base::Json order = {{"to_uid", "20001"}, {"currency_type", "1"}, {"money", "20"},
            {"post_id", "501"}, {"kind_id", ""}, {"action", action}};
        // Payment needs the order_sn that this step returns, so the order has to be created first,
        // and both steps repeat the same money and action.
        const base::Json created
            = body(wallet.answer(enciphered("transaction/create_order", order), "20002"));
        ASSERT_EQ(base::intValue(created, "ret"), 1);
        const base::Json paid
            = body(wallet.answer(enciphered("transaction/payment",
                                     {{"order_sn", base::stringValue(created, "order_sn")}, {"money", "20"},
                                         {"source", "0"}, {"action", action}}),
                "20002"));
        // A failed assertion here ends just this helper; the calling test goes on and fails in its
        // own checks.
        ASSERT_EQ(base::intValue(paid, "ret"), 1);
    }

    // Asks for a list of post 501 through the api form, passing the wallet along so that buyers
    // who paid count too.
    base::Json list(const std::string& action, const std::string& begin, const std::string& plen = "15")
    {
        return body(visitors.answer(
            request(action, {{"post_id", "501"}, {"begin", begin}, {"plen", plen}}, true), wallet));
    }

    standin::SampleWallet wallet;
    standin::SampleVisitors visitors;
};

TEST_F(SampleVisitorsTest, ARewardJoinsTheSeededRewardersNewestFirst)
{
    // Just the first entry is usable: the others lack a uid, are no object or lack a post_id, and
    // must be skipped without spoiling the list.
    wallet.loadRewards(base::parseJson(R"({"rewards": [
        {"post_id": "501", "uid": "30001", "user_name": "早先", "img_id": 7},
        {"post_id": "501"}, "junk", {"uid": "30002"}]})")
                           .value());
    const auto rewardList = [&] {
        return body(wallet.answer(request("reward/reward_list", {{"post_id", "501"}}), ""));
    };
    base::Json before = rewardList();
    EXPECT_EQ(uids(before), std::vector<std::string>{"30001"});
    EXPECT_EQ(base::stringValue(before["list"][0], "user_name"), "早先");
    // The seeded img_id comes out under the key tx_id.
    EXPECT_EQ(base::stringValue(before["list"][0], "tx_id"), "7");

    trade("post_reward");
    base::Json after = rewardList();
    // The reward just paid stands before the seeded one, and the count covers both.
    EXPECT_EQ(uids(after), (std::vector<std::string>{"20002", "30001"}));
    EXPECT_EQ(base::intValue(after, "count"), 2);
}

TEST_F(SampleVisitorsTest, BuyersComeFromTheWalletFirstAndListsPage)
{
    // Before any trade the list holds just the seeded buyer, which gives the next check its
    // starting point.
    EXPECT_EQ(uids(list("lbbs/post_pay_list", "0")), std::vector<std::string>{"9"});
    trade("post_pay");
    const base::Json buyers = list("lbbs/post_pay_list", "0");
    EXPECT_EQ(uids(buyers), (std::vector<std::string>{"20002", "9"}));
    // The order carries no name, so the buyer's name has to come from the wallet's member record.
    EXPECT_EQ(base::stringValue(buyers["list"][0], "name"), "山间旅人");
    EXPECT_GT(base::longLongValue(buyers["list"][0], "save_time"), 0);

    EXPECT_EQ(uids(list("lbbs/post_visitors", "1", "1")), std::vector<std::string>{"2"});
    EXPECT_FALSE(base::has(list("lbbs/post_visitors", "1", "1"), "not_have"));
    // The end mark comes with the last visitor: of three, begin 1 with length 1 leaves one more
    // and has no mark, begin 2 takes the final one and has it.
    EXPECT_EQ(base::intValue(list("lbbs/post_visitors", "2", "1"), "not_have"), 1);
    // A negative begin, one that is no number and one too large for 64 bits must still be
    // answered.
    for (const char* begin : {"-5", "x", "99999999999999999999"})
        EXPECT_EQ(base::intValue(list("lbbs/post_visitors", begin), "ret"), 1) << begin;
    // An action that is not handled here gives no reply at all, which differs from a refusal with
    // ret 0.
    EXPECT_FALSE(visitors.answer(request("lbbs/other", {}, true), wallet));
}

TEST_F(SampleVisitorsTest, TheSamplesTourPostHasRewarders)
{
    standin::SampleCommunity community(VELMORA_SOURCE_DIR "/resources/sample", {});
    const base::Json rewards = body(community.answer(request("reward/reward_list", {{"post_id", "900001"}})));
    EXPECT_GE(uids(rewards).size(), 3u);
    EXPECT_FALSE(
        uids(body(community.answer(request("lbbs/post_visitors", {{"post_id", "900001"}}, true)))).empty());
}

// A post says how many bought it; its buyers list holds that many (none for a post nobody bought).
TEST_F(SampleVisitorsTest, EverySamplePostsBuyersAgreeWithItsCount)
{
    standin::SampleCommunity community(VELMORA_SOURCE_DIR "/resources/sample", {});
    size_t paid = 0;
    for (const auto& entry :
        std::filesystem::directory_iterator(VELMORA_SOURCE_DIR "/resources/sample/posts")) {
        // The files are named after their posts, so the name without its extension is the post id.
        const std::string id = entry.path().stem().string();
        const base::Json post = body(community.answer(request("lbbs/post_info2", {{"post_id", id}}, true)));
        // A file whose post is not answered with ret 1 has no count to compare and is passed over.
        if (base::intValue(post, "ret") != 1)
            continue;
        const base::Json buyers = body(community.answer(
            request("lbbs/post_pay_list", {{"post_id", id}, {"begin", "0"}, {"plen", "100"}}, true)));
        SCOPED_TRACE(id);
        EXPECT_EQ(static_cast<long long>(uids(buyers).size()), base::longLongValue(post, "pay_num"));
        // Adds one for each post with a buyer, not the number of buyers. The check after the loop
        // keeps the test from passing on a sample where nobody bought anything.
        paid += base::longLongValue(post, "pay_num") > 0;
    }
    EXPECT_GE(paid, 5u);
}

TEST_F(SampleVisitorsTest, AChannelsVisitsAreDatedByTheStandInsClock)
{
    // ago is an age in seconds, turned into a save_time when answered, while a save_time given
    // directly is kept. So 600 becomes ten minutes before now, and 5 stays 5.
    visitors.load(base::parseJson(R"({"channels": {"101": [
        {"uid": 1, "ago": 600}, {"uid": 2, "ago": 100000}, {"uid": 3, "save_time": 5}]}})")
                      .value());
    // The clock is read between loading and answering, so the tolerance of 5 seconds below covers
    // the time that passes on either side.
    const long long now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
                              .count();
    const base::Json reply = body(
        visitors.answer(request("lbbs/bbs_index_visitors", {{"id", "101"}, {"post_id", ""}}, true), wallet));
    ASSERT_EQ(uids(reply), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_NEAR(static_cast<double>(base::longLongValue(reply["list"][0], "save_time")), now - 600, 5);
    EXPECT_NEAR(static_cast<double>(base::longLongValue(reply["list"][1], "save_time")), now - 100000, 5);
    EXPECT_EQ(base::longLongValue(reply["list"][2], "save_time"), 5);
    EXPECT_FALSE(base::has(reply["list"][0], "ago"));
    EXPECT_TRUE(
        uids(body(visitors.answer(request("lbbs/bbs_index_visitors", {{"id", "7"}}, true), wallet))).empty());
}

TEST_F(SampleVisitorsTest, OnlyAChannelsManagerActingAsThemselvesMutes)
{
    // Takes the place of the authority lookup: channel 101 is managed and no other, whoever asks.
    const auto manages = [](const std::string& channel) { return channel == "101"; };
    const auto mute = [&](const std::string& session,
                          std::vector<std::pair<std::string, std::string>> fields) {
        return body(
            visitors.muteAnswer(request("app/app_user_shutup", std::move(fields), true), session, manages));
    };
    // A request that is accepted for the session of 20001, the uid it names. Each refused case
    // below departs from it in one point.
    const std::vector<std::pair<std::string, std::string>> good
        = {{"uid", "20001"}, {"app_uid", "20002"}, {"kind_id", "101"}, {"disable_time", "1440"}, {"msg", ""}};
    struct Case {
        const char* name;
        std::string session;
        std::string key;
        std::string value;
    };
    // An empty key matches no field, so the first two cases change the session alone; the others
    // keep the right session and replace one value.
    const Case refused[] = {
        {"no session", "", "", ""},
        {"another member's uid", "20003", "", ""},
        {"a channel not managed", "20001", "kind_id", "107"},
        {"nobody to mute", "20001", "app_uid", ""},
        {"no time", "20001", "disable_time", "x"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // Works on a copy, so that one case's change does not carry over to the next.
        auto fields = good;
        for (auto& [key, value] : fields)
            if (key == c.key)
                value = c.value;
        const base::Json reply = mute(c.session, fields);
        EXPECT_EQ(base::intValue(reply, "ret"), 0);
        EXPECT_FALSE(base::stringValue(reply, "msg").empty());
    }
    // None of the refused requests may have left a mute behind.
    EXPECT_EQ(visitors.mutedMinutes("101", "20002"), 0);

    EXPECT_EQ(base::intValue(mute("20001", good), "ret"), 1);
    EXPECT_EQ(visitors.mutedMinutes("101", "20002"), 1440);
    EXPECT_FALSE(visitors.muteAnswer(request("lbbs/post_visitors", {}, true), "20001", manages));

    // Through the sample community, a request without a session is refused.
    standin::SampleCommunity community(VELMORA_SOURCE_DIR "/resources/sample", {});
    EXPECT_EQ(base::intValue(body(community.answer(request("app/app_user_shutup", good, true))), "ret"), 0);
    EXPECT_GE(
        uids(body(community.answer(request("lbbs/bbs_index_visitors", {{"id", "101"}}, true)))).size(), 3u);
}

} // namespace sample_visitors
} // namespace velmora::test
