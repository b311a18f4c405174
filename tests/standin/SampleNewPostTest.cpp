#include "StandinTestSupport.h"

#include "core/net/ApiUrl.h"
#include "core/net/KRVNetRequest.h"
#include "core/store/SQLDataBase.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "gfx/Image.h"

#include <string>
#include <vector>

namespace velmora::test {
namespace {

// A member's new post as the long-post composer sends it, and where it shows afterwards.
class SampleNewPostTest : public SampleTest {
protected:
    // The long-post composer's fields, "uid" naming someone else than the session's member.
    static httplib::Params form(
        const std::string& channel, const std::string& subject, const std::string& content)
    {
        return {{"uid", "20001"}, {"subject", subject}, {"kind_id", channel}, {"content", content},
            {"xid", ""}, {"xkind", ""}, {"xlen", ""}, {"gps_lng", "116.397128"}, {"gps_lat", "39.916527"},
            {"addr", ""}, {"img_id", "0"}, {"nm_post", "no"}, {"phone_uid", "20001"},
            {"secret_key", "sample"}, {"action", "lbbs/new_post_plus"}, {"s_tvx_kind", "tolvex_10001"},
            {"s_net_status", "wifi"}, {"s_tvx_ver", "1.0"}};
    }

    static void set(httplib::Params& params, const std::string& key, const std::string& value)
    {
        params.erase(key);
        params.emplace(key, value);
    }

    base::Json postInfo(const std::string& post, const std::string& session = "")
    {
        return call("lbbs/post_info2", {{"post_id", post}, {"begin", "0"}, {"len", "10"}}, session);
    }

    std::string firstOf(const std::string& action, httplib::Params params)
    {
        const base::Json list = call(action, std::move(params)).value("list", base::Json::array());
        return list.empty() ? std::string() : base::stringValue(list[0], "post_id");
    }
    std::string channelFirst(const std::string& channel)
    {
        return firstOf("lbbs/new_bbs_posts2", {{"id", channel}, {"begin", "0"}, {"plen", "15"}});
    }
};

TEST_F(SampleNewPostTest, ThePostIsStoredUnderTheSessionsMemberAndLeadsTheLists)
{
    const std::string session = sessionOf("20002");
    httplib::Params fields
        = form("101", "周末去香山", "第一段文字[f001]\n[img:6002]\n第二段文字\n[yy:3001:12]\n");
    set(fields, "addr", "北京市海淀区香山");
    const base::Json reply = call("lbbs/new_post_plus", fields, session);
    ASSERT_EQ(base::intValue(reply, "ret"), 1) << reply.dump();
    const std::string id = base::stringValue(reply, "post_id");
    ASSERT_FALSE(id.empty());
    EXPECT_GT(base::intValue(reply, "point"), 0);
    EXPECT_GT(base::intValue(reply, "exp"), 0);

    const base::Json info = postInfo(id, session);
    ASSERT_EQ(base::intValue(info, "ret"), 1) << info.dump();
    EXPECT_EQ(base::stringValue(info, "subject"), "周末去香山");
    EXPECT_EQ(base::stringValue(info, "content"), "第一段文字[f001]\n[img:6002]\n第二段文字\n[yy:3001:12]\n");
    EXPECT_EQ(base::stringValue(info, "addr"), "北京市海淀区香山");
    // The author is whom the session names, whatever "uid" the form carries.
    EXPECT_EQ(base::stringValue(info, "uid"), "20002");
    EXPECT_EQ(base::stringValue(info, "user_name"), "山风");
    EXPECT_EQ(base::intValue(info, "is_nm"), 0);
    EXPECT_EQ(base::stringValue(info, "bbs_kind"), "山间徒步");
    EXPECT_EQ(base::intValue(info, "k_status"), 1);
    EXPECT_EQ(base::intValue(info, "reply_num"), 0);
    // The sample picture's size goes with it, so the post page can lay it out.
    EXPECT_GT(base::intValue(info["img_wh"], "w6002"), 0);
    EXPECT_GT(base::intValue(info["img_wh"], "h6002"), 0);

    // First in its channel's newest list and in the community's; a list record carries the preview.
    EXPECT_EQ(channelFirst("101"), id);
    EXPECT_EQ(firstOf("lbbs/new_posts_action2", {{"begin", "0"}, {"plen", "15"}}), id);
    const base::Json listed
        = call("lbbs/new_bbs_posts2", {{"id", "101"}, {"begin", "0"}, {"plen", "1"}})["list"][0];
    EXPECT_EQ(base::stringValue(listed, "simple"), "第一段文字[f001][img:6002]");

    // A second post goes above the first under a new id; another channel's list does not change.
    const std::string hikingByLake = channelFirst("44");
    const base::Json second = call("lbbs/new_post_plus", form("101", "再来一篇", "只有文字"), session);
    ASSERT_EQ(base::intValue(second, "ret"), 1);
    EXPECT_NE(base::stringValue(second, "post_id"), id);
    EXPECT_EQ(channelFirst("101"), base::stringValue(second, "post_id"));
    EXPECT_EQ(channelFirst("44"), hikingByLake);
    // The post page steps from the first to the newer one above it.
    EXPECT_EQ(base::stringValue(postInfo(id), "up_post_id"), base::stringValue(second, "post_id"));
}

TEST_F(SampleNewPostTest, RefusedWithoutAMemberASubjectOrAChannelAndNothingIsStored)
{
    const std::string member = sessionOf("20002");
    const std::string device = deviceSession();
    struct Case {
        const char* name;
        std::string session;
        std::string channel;
        std::string subject;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no session", "", "101", "标题", "session_error"},
        {"a session we never issued", "0123456789abcdef0123456789abcdef", "101", "标题", "session_error"},
        {"a device, nobody logged in", device, "101", "标题", "请先登录"},
        {"no subject", member, "101", "", "标题不能为空"},
        {"a blank subject", member, "101", " \n ", "标题不能为空"},
        {"no channel", member, "", "标题", "请选择频道"},
        {"a channel the community has not", member, "99999", "标题", "频道不存在"},
    };
    const std::string before = channelFirst("101");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        httplib::Params fields = form(c.channel, c.subject, "正文");
        if (c.channel.empty())
            fields.erase("kind_id");
        const base::Json reply = call("lbbs/new_post_plus", fields, c.session);
        EXPECT_EQ(base::intValue(reply, "ret"), 0) << reply.dump();
        EXPECT_EQ(base::stringValue(reply, "msg"), c.message);
        EXPECT_FALSE(base::has(reply, "post_id"));
    }
    EXPECT_EQ(channelFirst("101"), before);
}

// Anonymity, a picture the member uploaded, and the channels that sell posts or review applications.
TEST_F(SampleNewPostTest, AnonymousPaidAndCertificationPostsShowAsTheirChannelsDo)
{
    const std::string author = sessionOf("20002");
    const std::string reader = sessionOf("20004");

    const std::string jpeg = *gfx::Image::solidColor(gfx::Color::rgb(30, 140, 220), {64, 48}).jpegData(0.8);
    httplib::MultipartFormDataItems items
        = {{"app_kind", "tolvex_10001", "", ""}, {"0_test.jpg", jpeg, "0_test.jpg", "image/jpeg"}};
    auto uploaded = client().Post("/10001?action=comm/comm_up_img", items);
    ASSERT_TRUE(uploaded);
    const std::string picture
        = base::stringValue(base::parseJson(uploaded->body).value_or(base::Json()), "img_id");
    ASSERT_FALSE(picture.empty());

    // The money channel with post trading on: the whole text is also the summary.
    const std::string content = "付费内容[img:" + picture + "]结尾";
    httplib::Params fields = form("105", "付费教程", content);
    set(fields, "nm_post", "yes");
    fields.emplace("simple", content);
    fields.emplace("pay_value", "1");
    fields.emplace("img_ids", "0");
    const base::Json reply = call("lbbs/new_post_plus", fields, author);
    ASSERT_EQ(base::intValue(reply, "ret"), 1) << reply.dump();
    const std::string id = base::stringValue(reply, "post_id");

    const base::Json mine = postInfo(id, author);
    EXPECT_EQ(base::intValue(mine, "is_nm"), 1);
    // Shown under the anonymous name, while the post stays its author's: the author has it whole.
    EXPECT_EQ(base::stringValue(mine, "user_name"), "匿名用户");
    EXPECT_EQ(base::stringValue(mine, "uid"), "20002");
    EXPECT_EQ(base::intValue(mine, "k_status"), 32);
    EXPECT_EQ(base::intValue(mine, "is_purchase"), 1);
    EXPECT_EQ(base::stringValue(mine, "content"), content);
    EXPECT_EQ(base::intValue(mine["img_wh"], "w" + picture), 64);
    EXPECT_EQ(base::intValue(mine["img_wh"], "h" + picture), 48);
    EXPECT_FALSE(base::has(mine, "addr"));
    const base::Json theirs = postInfo(id, reader);
    EXPECT_EQ(base::intValue(theirs, "is_purchase"), 0);
    EXPECT_EQ(base::doubleValue(theirs, "pay_value"), 1.0);

    // The paid step's keys: a reader who has not bought it sees the summary and the preview pictures.
    httplib::Params paid = form("105", "付费课程", content);
    paid.emplace("simple", "免费部分");
    paid.emplace("pay_value", "5.50");
    paid.emplace("img_ids", "[img:" + picture + "]");
    paid.emplace("post_num", "-1");
    const base::Json sold = call("lbbs/new_post_plus", paid, author);
    ASSERT_EQ(base::intValue(sold, "ret"), 1) << sold.dump();
    const base::Json unbought = postInfo(base::stringValue(sold, "post_id"), reader);
    EXPECT_EQ(base::intValue(unbought, "is_purchase"), 0);
    EXPECT_EQ(base::stringValue(unbought, "content"), "免费部分[img:" + picture + "]");
    EXPECT_EQ(base::stringValue(unbought, "pay_value"), "5.50");
    EXPECT_EQ(base::longLongValue(unbought, "post_num"), -1);

    // An application in the certification channel waits for its review.
    const base::Json application
        = call("lbbs/new_post_plus", form("107", "申请认证：摄影领队", "三年带队经验"), author);
    ASSERT_EQ(base::intValue(application, "ret"), 1);
    const base::Json info = postInfo(base::stringValue(application, "post_id"), author);
    EXPECT_EQ(base::intValue(info, "k_status"), 128);
    ASSERT_TRUE(base::has(info, "auth_status"));
    EXPECT_EQ(base::intValue(info, "auth_status"), 0);
    // The points channel takes posts too.
    EXPECT_EQ(base::intValue(call("lbbs/new_post_plus", form("106", "积分帖", "正文"), author), "ret"), 1);
    EXPECT_EQ(base::intValue(postInfo(channelFirst("106"), author), "k_status"), 64);
}

// The client's own form POST, with the session it keeps: the stand-in reads the action from the address
// and the fields and session from the body.
TEST_F(SampleNewPostTest, TheClientsRequestIsTakenAsItIsSent)
{
    ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "20002"}, {"session_id", sessionOf("20002")}}));
    base::Json parameters = base::Json::object();
    for (const auto& [key, value] : form("106", "客户端发的帖", "正文[f001]"))
        parameters[key] = value;
    parameters["uid"] = "20002";
    base::Json reply;
    bool failed = false;
    KRVNetRequest::postJSONWithBaseUrl(
        ApiUrl::v1BaseWithAction(ApiUrl::publishTopicUrlStr()), "", parameters,
        [&](const base::Json& value) { reply = value; }, [&](const net::HttpError&) { failed = true; });
    ASSERT_TRUE(pumpUntil([&] { return failed || !reply.is_null(); }));
    ASSERT_FALSE(failed);
    ASSERT_EQ(base::intValue(reply, "ret"), 1) << reply.dump();
    const std::string id = base::stringValue(reply, "post_id");
    EXPECT_EQ(channelFirst("106"), id);
    const base::Json info = postInfo(id);
    EXPECT_EQ(base::stringValue(info, "subject"), "客户端发的帖");
    EXPECT_EQ(base::stringValue(info, "content"), "正文[f001]");
    EXPECT_EQ(base::stringValue(info, "uid"), "20002");
}

} // namespace
} // namespace velmora::test
