#include "StandinTestSupport.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "base/JsonValue.h"

#include <string>
#include <vector>

namespace velmora::test {
namespace {

class SampleModerateTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        server().loadSample(base::Bundle::main().folder() + "/sample");
    }

    // The form is sent as given, so its values must already be encoded. A failed request and an
    // unparsable body both give a null Json.
    base::Json call(const std::string& action, const std::string& form)
    {
        auto reply = client().Post("/10001?action=" + action, form, "application/x-www-form-urlencoded");
        if (!reply)
            return nullptr;
        return base::parseJson(reply->body).value_or(base::Json());
    }

    // The session of a sample member, as its device renews it.
    std::string sessionOf(const std::string& uid)
    {
        // The udid is the member id itself, and sampleSafe derives the matching check value from
        // it. A reply without session_id gives an empty string.
        return call("comm/get_udid_session", "udid=" + uid + "&safe_md5=" + sampleSafe(uid))
            .value("session_id", "");
    }

    // Keeps the order of the reply, so comparing the result with a vector checks the order as well
    // as the ids.
    std::vector<std::string> kindsOffered(const base::Json& reply)
    {
        std::vector<std::string> ids;
        for (const auto& item : reply.value("list", base::Json::array()))
            ids.push_back(base::stringValue(item, "kind_id"));
        return ids;
    }
};

TEST_F(SampleModerateTest, OnlyManagersOfThePostsChannelMoveOrSetTemplatesAndVisitorsAreTold)
{
    const std::string manager = sessionOf("20001"); // super manager
    const std::string visitor = sessionOf("20002");
    const std::string other = sessionOf("20003"); // manages channel 107 only
    ASSERT_FALSE(manager.empty());

    // The channels of the kind of channel 101, found by the channel when the phone has no kind.
    const base::Json kinds
        = call("pindao/get_kind_by_kstatus", "s_id=" + manager + "&k_status=-1&kind_id=101");
    // Channel 101 itself is absent, since the list holds the other channels a post could go to.
    EXPECT_EQ(kindsOffered(kinds), (std::vector<std::string>{"102", "104", "44"}));

    for (const std::string& session : {std::string(), visitor, other}) {
        SCOPED_TRACE(session);
        for (const char* action : {"lbbs/post_move", "lbbs/bbs_kind_post_set_temp"}) {
            // One form serves both actions: the move has its old and new channel, the template
            // call has kind_id.
            const base::Json refused = call(
                action, "s_id=" + session + "&post_id=900001&old_kind_id=101&new_kind_id=102&kind_id=101");
            EXPECT_EQ(base::intValue(refused, "ret"), 0) << action;
            EXPECT_FALSE(base::stringValue(refused, "msg").empty()) << action;
        }
    }

    // The template comes before the move because it names channel 101, which the post leaves in
    // the next step.
    EXPECT_EQ(
        base::intValue(
            call("lbbs/bbs_kind_post_set_temp", "s_id=" + manager + "&post_id=900001&kind_id=101"), "ret"),
        1);
    EXPECT_EQ(base::intValue(call("lbbs/post_move",
                                 "s_id=" + manager + "&post_id=900001&old_kind_id=101&new_kind_id=102"),
                  "ret"),
        1);
    // Now in 102: its kind's other channels are 101, 104 and 44.
    const base::Json after
        = call("pindao/get_kind_by_kstatus", "s_id=" + manager + "&k_status=1&kind_id=102");
    EXPECT_EQ(kindsOffered(after), (std::vector<std::string>{"101", "104", "44"}));
    // The old channel is now 102 because of the move above. With that and the manager's session in
    // order, the target 999 is what gets this refused.
    const base::Json nowhere
        = call("lbbs/post_move", "s_id=" + manager + "&post_id=900001&old_kind_id=102&new_kind_id=999");
    EXPECT_EQ(base::intValue(nowhere, "ret"), 0);
}

TEST_F(SampleModerateTest, AuthorsAndManagersDeleteAndTheStoreForgetsThePost)
{
    const std::string manager = sessionOf("20001");
    const std::string other = sessionOf("20003");
    const base::Json refused = call("lbbs/del_post", "s_id=" + other + "&post_id=900002&uid=20005");
    EXPECT_EQ(base::intValue(refused, "ret"), 0);

    // The session refused just above is accepted here with its own member id: an author needs no
    // manager's rights to delete.
    EXPECT_EQ(base::intValue(call("lbbs/del_post", "s_id=" + other + "&post_id=900006&uid=20003"), "ret"), 1);
    EXPECT_EQ(
        base::intValue(call("lbbs/del_post", "s_id=" + manager + "&post_id=900002&uid=20005"), "ret"), 1);
    // Repeats the previous request exactly, so only the changed store can turn ret from 1 to 0.
    const base::Json again = call("lbbs/del_post", "s_id=" + manager + "&post_id=900002&uid=20005");
    EXPECT_EQ(base::intValue(again, "ret"), 0);
    EXPECT_EQ(base::stringValue(again, "msg"), "该话题不存在或已被删除");
}

} // namespace
} // namespace velmora::test
