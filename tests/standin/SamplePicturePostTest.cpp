#include "StandinTestSupport.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "base/JsonValue.h"

#include <string>
#include <vector>

namespace velmora::test {
namespace {

// The picture composer's new post: one GET, every field in the query, with the channel's kind bits as
// the client last saw them.
class SamplePicturePostTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        server().loadSample(base::Bundle::main().folder() + "/sample");
    }

    base::Json get(const std::string& action, httplib::Params params, const std::string& session = "")
    {
        params.emplace("action", action);
        params.emplace("secret_key", "sample");
        if (!session.empty())
            params.emplace("s_id", session);
        auto reply = client().Get("/10001?" + httplib::detail::params_to_query_str(params));
        if (!reply)
            return nullptr;
        return base::parseJson(reply->body).value_or(base::Json());
    }

    std::string sessionOf(const std::string& member)
    {
        return base::stringValue(
            get("comm/get_udid_session", {{"udid", member}, {"safe_md5", sampleSafe(member)}}), "session_id");
    }

    static httplib::Params fields(const std::string& content, const std::string& kinds)
    {
        return {{"uid", "20001"}, {"subject", "湖边晚霞"}, {"kind_id", "3301"}, {"content", content},
            {"xid", ""}, {"xkind", ""}, {"xlen", ""}, {"gps_lng", "116.397128"}, {"gps_lat", "39.916527"},
            {"addr", "劳动人民文化宫"}, {"img_id", "0"}, {"nm_post", "yes"}, {"k_status", kinds}};
    }
};

// The post is stored from the query; the channel's own kind decides how it shows, never the kind bits the
// client sends (a picture channel's post claimed as a points channel's is not sold).
TEST_F(SamplePicturePostTest, TheQueryIsThePostAndTheChannelsOwnKindHolds)
{
    const std::string session = sessionOf("20002");
    const base::Json reply = get("lbbs/new_post_plus", fields("hi & 你好[img:6002][img:6003]", "64"), session);
    ASSERT_EQ(base::intValue(reply, "ret"), 1) << reply.dump();
    const std::string id = base::stringValue(reply, "post_id");
    ASSERT_FALSE(id.empty());

    const base::Json info
        = get("lbbs/post_info2", {{"post_id", id}, {"begin", "0"}, {"len", "10"}}, session);
    ASSERT_EQ(base::intValue(info, "ret"), 1) << info.dump();
    EXPECT_EQ(base::stringValue(info, "subject"), "湖边晚霞");
    EXPECT_EQ(base::stringValue(info, "content"), "hi & 你好[img:6002][img:6003]");
    EXPECT_EQ(base::stringValue(info, "addr"), "劳动人民文化宫");
    EXPECT_EQ(base::intValue(info, "is_nm"), 1);
    EXPECT_EQ(base::intValue(info, "k_status"), 2);
    EXPECT_FALSE(info.contains("pay_value"));
}

// Without a session the service issued, the GET is refused with "session_error" and nothing is stored.
TEST_F(SamplePicturePostTest, WithoutASessionItIsRefused)
{
    const base::Json list = get("lbbs/new_bbs_posts2", {{"id", "3301"}, {"begin", "0"}, {"plen", "1"}});
    const base::Json reply = get("lbbs/new_post_plus", fields("hi", "2"));
    EXPECT_EQ(base::intValue(reply, "ret"), 0);
    EXPECT_EQ(base::stringValue(reply, "msg"), "session_error");
    EXPECT_EQ(get("lbbs/new_bbs_posts2", {{"id", "3301"}, {"begin", "0"}, {"plen", "1"}}), list);
}

} // namespace
} // namespace velmora::test
