#include "StandinTestSupport.h"

#include "base/Json.h"
#include "base/JsonValue.h"

#include <string>
#include <vector>

namespace velmora::test {
namespace {

// An author's edit of a post, of the sample's and of one published in this run.
class SampleEditPostTest : public SampleTest {
protected:
    base::Json postInfo(const std::string& post)
    {
        return call("lbbs/post_info2", {{"post_id", post}, {"begin", "0"}, {"len", "10"}});
    }

    // The composer's thirteen keys; "uid" and "user_id" name the author whoever sends them.
    static httplib::Params edit(const std::string& post, const std::string& subject, const std::string& content)
    {
        return {{"post_id", post}, {"uid", "20001"}, {"user_id", "20001"}, {"subject", subject},
            {"content", content}, {"pay_value", ""}, {"new_kind_id", ""}, {"xid", ""}, {"xkind", ""},
            {"xlen", ""}, {"simple", subject}, {"img_ids", ""}, {"post_view", ""}};
    }
};

TEST_F(SampleEditPostTest, TheAuthorReplacesSubjectAndContent)
{
    const std::string author = sessionOf("20001");
    // A sample post of the member: its pictures keep their sizes, the voice clip and link go.
    const std::string content = "新的开头\n[img:6001]\n轨迹还在：[file:7701:183]\n";
    base::Json reply = call("lbbs/edit_post_plus", edit("900001", "西山环线（修订）", content), author);
    ASSERT_EQ(base::intValue(reply, "ret"), 1) << reply.dump();
    base::Json info = postInfo("900001");
    EXPECT_EQ(base::stringValue(info, "subject"), "西山环线（修订）");
    EXPECT_EQ(base::stringValue(info, "content"), content);
    EXPECT_GT(base::intValue(info["img_wh"], "w6001"), 0);
    EXPECT_FALSE(base::has(info["img_wh"], "w6004"));
    EXPECT_EQ(base::intValue(info, "img_size"), 1);
    EXPECT_EQ(base::intValue(info, "file_size"), 1);
    // Its attachments are still described, so the kept file tag can be downloaded.
    EXPECT_TRUE(base::has(info["file_info"], "file_name_7701"));

    // A post published in this run is edited the same way, and its list preview follows.
    base::Json published = call("lbbs/new_post_plus",
        {{"subject", "初稿"}, {"kind_id", "101"}, {"content", "第一版"}, {"nm_post", "no"}}, author);
    ASSERT_EQ(base::intValue(published, "ret"), 1) << published.dump();
    const std::string id = base::stringValue(published, "post_id");
    reply = call("lbbs/edit_post_plus", edit(id, "定稿", "第二版的正文"), author);
    ASSERT_EQ(base::intValue(reply, "ret"), 1) << reply.dump();
    info = postInfo(id);
    EXPECT_EQ(base::stringValue(info, "subject"), "定稿");
    EXPECT_EQ(base::stringValue(info, "content"), "第二版的正文");
    const base::Json listed = call("lbbs/new_bbs_posts2", {{"id", "101"}, {"begin", "0"}, {"plen", "1"}})["list"][0];
    EXPECT_EQ(base::stringValue(listed, "simple"), "第二版的正文");
}

TEST_F(SampleEditPostTest, OnlyTheAuthorEditsAndNothingChangesOnARefusal)
{
    const std::string author = sessionOf("20001");
    const std::string other = sessionOf("20002");
    const std::string device
        = base::stringValue(call("comm/get_udid_info", {{"imei", "device-under-test"}}), "session_id");
    struct Case {
        const char* name;
        std::string session;
        std::string post;
        std::string subject;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no session", "", "900001", "新标题", "session_error"},
        {"a device, nobody logged in", device, "900001", "新标题", "请先登录"},
        // The form names the author; the session does not.
        {"someone else's post", other, "900001", "新标题", "只能编辑自己的话题"},
        {"a blank subject", author, "900001", "  ", "标题不能为空"},
        {"no such post", author, "123", "新标题", "该话题不存在或已被删除"},
    };
    const base::Json before = postInfo("900001");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const base::Json reply = call("lbbs/edit_post_plus", edit(c.post, c.subject, "改过的内容"), c.session);
        EXPECT_EQ(base::intValue(reply, "ret"), 0) << reply.dump();
        EXPECT_EQ(base::stringValue(reply, "msg"), c.message);
    }
    const base::Json after = postInfo("900001");
    EXPECT_EQ(base::stringValue(after, "subject"), base::stringValue(before, "subject"));
    EXPECT_EQ(base::stringValue(after, "content"), base::stringValue(before, "content"));
}

} // namespace
} // namespace velmora::test
