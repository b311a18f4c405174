#include "StandinTestSupport.h"

#include "base/Json.h"
#include "base/JsonValue.h"

namespace velmora::test {
namespace {

class SampleMessagesTest : public SampleTest { };

TEST_F(SampleMessagesTest, AMessageComesFromTheSessionsMemberAndPagesNewestFirst)
{
    const std::string lin = sessionOf("20001");
    const std::string ren = sessionOf("20003");
    // The receiver and the text are both filled in, so only the absent session can explain this
    // refusal.
    EXPECT_EQ(
        base::stringValue(call("sns/send_msg", {{"to_uid", "20003"}, {"msg", "x"}}), "msg"), "session_error");
    // The "uid" field names nobody: the session does.
    const base::Json sent
        = call("sns/send_msg", {{"uid", "20004"}, {"to_uid", "20003"}, {"msg", "今晚见"}}, lin);
    ASSERT_EQ(base::intValue(sent, "ret"), 1) << sent.dump();
    EXPECT_GT(base::longLongValue(sent, "msg_id"), 0);
    // An empty text is accepted here because a recording comes with it. The next send has the same
    // empty text and no recording, and is refused.
    const base::Json clip = call("sns/send_msg",
        {{"to_uid", "20003"}, {"msg", ""}, {"xkind", "audio"}, {"xid", "88"}, {"xlen", "4500"}}, lin);
    ASSERT_EQ(base::intValue(clip, "ret"), 1);
    EXPECT_EQ(base::intValue(call("sns/send_msg", {{"to_uid", "20003"}, {"msg", ""}}, lin), "ret"), 0);

    // Only the two accepted sends may show up here. Newest first puts the recording at 0 and the
    // text before it at 1.
    const base::Json first = call("sns/get_msgs", {{"to_uid", "20001"}, {"begin", "0"}, {"plen", "2"}}, ren);
    ASSERT_EQ(first["list"].size(), 2U) << first.dump();
    EXPECT_EQ(base::longLongValue(first["list"][0], "xid"), 88);
    EXPECT_EQ(base::longLongValue(first["list"][0], "xlen"), 4500);
    EXPECT_EQ(base::stringValue(first["list"][0], "xkind"), "audio");
    EXPECT_EQ(base::stringValue(first["list"][1], "msg"), "今晚见");
    EXPECT_EQ(base::longLongValue(first["list"][1], "uid"), 20001);
    // The conversation holds four messages, two new and two from the sample. Two from the start
    // leave two more, so not_have is 0; the next page starts at 2, reaches the end and gets 1.
    EXPECT_EQ(base::intValue(first, "not_have"), 0);
    const base::Json rest = call("sns/get_msgs", {{"to_uid", "20001"}, {"begin", "2"}, {"plen", "10"}}, ren);
    EXPECT_EQ(base::intValue(rest, "not_have"), 1) << rest.dump();
    EXPECT_EQ(rest["list"].size(), 2U) << "the sample's two older messages";
}

// Two members on one stand-in: a member who logs in shows only what they typed; the community's
// answerer, a member of its own, is the one who answers.
TEST_F(SampleMessagesTest, OnlyTheAnswererAnswersAndNoMemberTypesWhatTheyDidNot)
{
    const std::string lin = sessionOf("20001");
    const std::string shan = sessionOf("20002");
    ASSERT_EQ(base::intValue(call("sns/send_msg", {{"to_uid", "20002"}, {"msg", "在吗"}}, lin), "ret"), 1);
    ASSERT_EQ(base::intValue(call("sns/send_msg", {{"to_uid", "20013"}, {"msg", "你好"}}, lin), "ret"), 1);
    // Gives the latest message between the session's member and the other one. Each use asks the
    // server again, which lets the wait below poll until the answer arrives.
    const auto newest = [&](const std::string& session, const char* other) {
        return call("sns/get_msgs", {{"to_uid", other}, {"begin", "0"}, {"plen", "1"}}, session)["list"][0];
    };
    // The answer comes a few seconds after the message, on the stand-in's clock.
    ASSERT_TRUE(eventually([&] { return base::stringValue(newest(lin, "20013"), "uid") == "20013"; }));
    // Looked at only after the answerer has replied to the later message, so that an answer
    // wrongly made in 20002's name has had time to appear.
    const base::Json last = newest(shan, "20001");
    EXPECT_EQ(base::stringValue(last, "uid"), "20001") << last.dump();
    EXPECT_EQ(base::stringValue(last, "msg"), "在吗");
}

// Any two members can write to each other, not only those the sample's conversations name: the one
// written to sees who wrote, by name and picture, and the writer's status carries their level.
TEST_F(SampleMessagesTest, EveryMemberWritesUnderTheirOwnNameAndPicture)
{
    const std::string stone = sessionOf("20009");
    const std::string shan = sessionOf("20002");
    ASSERT_EQ(
        base::intValue(call("sns/send_msg", {{"to_uid", "20002"}, {"msg", "明早出发吗"}}, stone), "ret"), 1);

    const base::Json list = call("sns/user_msgs", {{"begin", "0"}, {"len", "50"}}, shan);
    ASSERT_FALSE(list["list"].empty()) << list.dump();
    // The message just sent is the newest, so its conversation must head the receiver's list. The
    // check above keeps the index valid.
    const base::Json& row = list["list"][0];
    EXPECT_EQ(base::longLongValue(row, "uid"), 20009) << list.dump();
    EXPECT_EQ(base::stringValue(row, "name"), "小石头");
    EXPECT_EQ(base::longLongValue(row, "tx_id"), 7009);
    // The picture id is checked on the message as well, because message rows carry their own tx_id
    // beside the one in the conversation list.
    const base::Json page = call("sns/get_msgs", {{"to_uid", "20009"}, {"begin", "0"}, {"plen", "1"}}, shan);
    ASSERT_EQ(page["list"].size(), 1U) << page.dump();
    EXPECT_EQ(base::longLongValue(page["list"][0], "tx_id"), 7009);
    EXPECT_GT(base::longLongValue(call("comm/user_status_all", {}, stone), "user_level"), 0);
}

TEST_F(SampleMessagesTest, TheListAndTheStatusCountWhatIsUnread)
{
    const std::string lin = sessionOf("20001");
    const base::Json list = call("sns/user_msgs", {{"begin", "0"}, {"len", "50"}}, lin);
    ASSERT_EQ(list["list"].size(), 7U) << list.dump();
    long long unread = 0;
    for (const auto& row : list["list"]) {
        unread += base::longLongValue(row, "msg_new");
        EXPECT_FALSE(base::stringValue(row, "name").empty());
    }
    // The seven conversations add up to 125. Listing them does not use the counts up, as the
    // status call below must still report the same total.
    EXPECT_EQ(unread, 3 + 120 + 1 + 1);
    EXPECT_EQ(base::longLongValue(list["list"][0], "uid"), 20002) << "the newest first";

    // This has to be the test's first status request: it hands out umsg_cnt, and the next one gets
    // 0.
    const base::Json news = call("comm/user_status_all", {{"uid", "20001"}}, lin);
    EXPECT_EQ(base::intValue(news, "ret"), 1);
    EXPECT_EQ(base::longLongValue(news, "umsg_cnt"), unread);
    EXPECT_EQ(base::longLongValue(call("comm/user_status_all", {}, lin), "umsg_cnt"), 0) << "news only once";

    // Reading a conversation clears its count.
    call("sns/get_msgs", {{"to_uid", "20004"}, {"begin", "0"}, {"plen", "10"}}, lin);
    const base::Json after = call("sns/user_msgs", {}, lin);
    for (const auto& row : after["list"]) {
        if (base::longLongValue(row, "uid") == 20004) {
            EXPECT_EQ(base::longLongValue(row, "msg_new"), 0);
        }
    }
    EXPECT_EQ(base::intValue(call("sys_info/user_sys_count", {}, lin), "ret"), 1);
}

} // namespace
} // namespace velmora::test
