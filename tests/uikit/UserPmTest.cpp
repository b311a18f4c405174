/*
 * Checks how a permission reply is parsed, kept in memory and forgotten. The first tests feed raw
 * JSON to the model, where odd types must be tolerated but may not turn into a right. The later
 * ones queue replies on the test server and run the loop until the model arrives, since the getter
 * answers at once with what it has. A stored copy in the user defaults is separate from the model
 * in memory, and logout has to clear both.
 */
#include "uikit/support/KRVStaticUtil.h"

#include "base/UserDefaults.h"
#include "support/ServiceTest.h"

#include <gtest/gtest.h>

namespace {

using standin::Reply;

using UserPmTest = velmora::test::ServiceTest;

// Numbers and text are accepted for one another: "1" becomes ret 1, and 77 becomes uid "77". Null
// or missing fields become empty text or 0. Of kind_ids only objects are kept, so [1, {...}, null]
// leaves one, and a string in place of the list leaves none. A reply that isn't an object gives an
// empty model.
TEST_F(UserPmTest, ModelFromRepliesWithMissingOrTextTypedFields)
{
    struct Case {
        const char* reply;
        int ret;
        std::string pm, uid, msg;
        size_t kinds;
    };
    const Case cases[] = {
        {R"({"ret":1,"pm":"1","kind_ids":[{"kind_id":12}]})", 1, "1", "", "", 1},
        {R"({"ret":"1","pm":2,"uid":77,"msg":"ok"})", 1, "2", "77", "ok", 0},
        {R"({"ret":0,"pm":null,"kind_ids":"12"})", 0, "", "", "", 0},
        {R"({"kind_ids":[1,{"kind_id":"3"},null]})", 0, "", "", "", 1},
        {R"([1,2])", 0, "", "", "", 0},
    };
    for (const auto& c : cases) {
        auto model = KrvUserPm::fromJson(base::Json::parse(c.reply));
        EXPECT_EQ(model.ret, c.ret) << c.reply;
        EXPECT_EQ(model.pm, c.pm) << c.reply;
        EXPECT_EQ(model.uid, c.uid) << c.reply;
        EXPECT_EQ(model.msg, c.msg) << c.reply;
        EXPECT_EQ(model.kind_ids.size(), c.kinds) << c.reply;
    }
    EXPECT_EQ(KrvUserPm::fromJson(base::Json::parse(R"({"pm":"1"})")).pmValue(), 1);
}

// The whole text has to be a number that fits an int. "007" is read as 7, but "0x" and " 1" are
// refused, not read up to the first bad character, and 99999999999 is too large. Refused values
// give -1, because falling back to 0 would be a real permission value.
TEST_F(UserPmTest, OnlyAWholeNumberIsAPermissionValue)
{
    struct Case {
        const char* reply;
        int pm;
    };
    const Case cases[] = {
        {R"({"ret":1,"pm":"0"})", 0},
        {R"({"ret":1,"pm":0})", 0},
        {R"({"ret":1,"pm":"2"})", 2},
        {R"({"ret":1,"pm":"-1"})", -1},
        {R"({"ret":1,"pm":"007"})", 7},
        // Nothing the service did not plainly send grants a right: never the creator's 0.
        {R"({"ret":1})", -1},
        {R"({"ret":1,"pm":null})", -1},
        {R"({"ret":1,"pm":""})", -1},
        {R"({"ret":1,"pm":"管理员"})", -1},
        {R"({"ret":1,"pm":"0x"})", -1},
        {R"({"ret":1,"pm":" 1"})", -1},
        {R"({"ret":1,"pm":"-"})", -1},
        {R"({"ret":1,"pm":"99999999999"})", -1},
        {R"({"ret":1,"pm":false})", -1},
        {R"({"ret":1,"pm":true})", -1},
        {R"({"ret":1,"pm":0.5})", -1},
        {R"({"ret":1,"pm":[0]})", -1},
        {R"({"ret":1,"pm":{"pm":0}})", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KrvUserPm::fromJson(base::Json::parse(c.reply)).pmValue(), c.pm) << c.reply;
    EXPECT_EQ(KrvUserPm().pmValue(), -1) << "no reply at all";
}

// The getter doesn't wait: it returns null and sends the request, and a later call finds the kept
// model.
TEST_F(UserPmTest, FirstCallAnswersNothingAndTheReplyIsKeptLater)
{
    server().enqueue("c/user_pm", Reply::json({{"ret", 1}, {"pm", "1"}, {"kind_ids", {{{"kind_id", 12}}}}}));
    EXPECT_EQ(KRVStaticUtil::getUserPm(), nullptr);
    ASSERT_TRUE(pumpUntil([] { return KRVStaticUtil::getUserPm() != nullptr; }));
    auto kept = KRVStaticUtil::getUserPm();
    EXPECT_EQ(kept->pm, "1");
    ASSERT_EQ(kept->kind_ids.size(), 1u);
    EXPECT_EQ(kept->kind_ids[0]["kind_id"], 12);
    EXPECT_FALSE(server().requests("c/user_pm").at(0).param("uid").empty());
}

TEST_F(UserPmTest, AFailedReplyKeepsTheModelAndSkipsTheBlock)
{
    server().enqueue("c/user_pm", Reply::json({{"ret", 1}, {"pm", "0"}}));
    std::shared_ptr<KrvUserPm> got;
    KRVStaticUtil::getUserPmWithComplete([&](const std::shared_ptr<KrvUserPm>& pm) { got = pm; });
    // The first reply has to be in before the failing ones are queued, or there would be no kept
    // model to protect.
    ASSERT_TRUE(pumpUntil([&] { return got != nullptr; }));

    int calls = 0;
    server().enqueue("c/user_pm", Reply::json({{"ret", 0}, {"pm", "1"}}));
    server().enqueue("c/user_pm", Reply::dropped());
    KRVStaticUtil::getUserPmWithComplete([&](const std::shared_ptr<KrvUserPm>&) { ++calls; });
    KRVStaticUtil::getUserPmWithComplete([&](const std::shared_ptr<KrvUserPm>&) { ++calls; });
    // Three requests are the good one and the two failing ones. The server has seen them by then,
    // but the client may not have handled the answers, so the loop runs another 20 short turns
    // before the calls are counted.
    ASSERT_TRUE(pumpUntil([&] { return server().requests("c/user_pm").size() >= 3; }));
    for (int i = 0; i < 20; ++i)
        loop().runOnce(0.01);
    EXPECT_EQ(calls, 0);
    // The refused reply carried "1", so "0" shows that ret is checked before the model is
    // replaced.
    EXPECT_EQ(KRVStaticUtil::getUserPm()->pm, "0");
}

TEST_F(UserPmTest, LogoutForgetsTheMembersRights)
{
    EXPECT_EQ(KRVStaticUtil::storedUserPm(), -1) << "never written: no right";
    // Text that isn't a number reads as no right, just like a key that was not written.
    base::UserDefaults::standard().setString("userPm", "x");
    EXPECT_EQ(KRVStaticUtil::storedUserPm(), -1);
    // 0 is a valid stored value and must come back as 0, not be taken for an absent one.
    KRVStaticUtil::setStoredUserPm(0);
    EXPECT_EQ(KRVStaticUtil::storedUserPm(), 0);
    KRVStaticUtil::setStoredUserPm(1);
    server().enqueue("c/user_pm", Reply::json({{"ret", 1}, {"pm", "1"}}));
    KRVStaticUtil::getUserPm();
    // Both the stored value and the model are now filled, so the checks after logout can't pass
    // merely because nothing was there.
    ASSERT_TRUE(pumpUntil([] { return KRVStaticUtil::getUserPm() != nullptr; }));
    KRVStaticUtil::logout();
    EXPECT_EQ(KRVStaticUtil::storedUserPm(), -1);
    // The next getter call may send a new request. A dropped answer keeps that request from
    // filling the model again.
    server().enqueue("c/user_pm", Reply::dropped());
    EXPECT_EQ(KRVStaticUtil::getUserPm(), nullptr);
}

} // namespace
