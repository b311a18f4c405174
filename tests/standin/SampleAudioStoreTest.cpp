#include "StandinTestSupport.h"

#include "standin/SampleAudioStore.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "base/JsonValue.h"

namespace velmora::test {
namespace {

class SampleAudioStoreTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        server().loadSample(base::Bundle::main().folder() + "/sample");
    }

    // A request that fails gives an empty string, and upload() then leaves s_id out, so the clip
    // would go up as one without a session.
    std::string deviceSession()
    {
        auto reply = client().Post("/10001?action=comm/get_udid_info", httplib::Params{{"imei", "recorder"}});
        return reply ? base::stringValue(base::parseJson(reply->body).value_or(base::Json()), "session_id") : "";
    }

    // The name is sent both as the form field's name and as the part's file name.
    httplib::Result upload(const std::string& session, const std::string& name, const std::string& bytes)
    {
        httplib::MultipartFormDataItems items{{name, bytes, name, "audio"}};
        return client().Post(
            "/10001?action=comm/up_audio" + (session.empty() ? std::string() : "&s_id=" + session), items);
    }
};

TEST_F(SampleAudioStoreTest, KeepsAClipForASessionAndServesItBack)
{
    // Six header bytes and 96 of payload; the 4500 in the name must come back as xlen.
    const std::string clip = "#!AMR\n" + std::string(32 * 3, '\x3c');
    auto stored = upload(deviceSession(), "0_user_tmp788918401500.4500.bgamr", clip);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->get_header_value("Content-Type").substr(0, 9), "text/html");
    const base::Json reply = base::parseJson(stored->body).value_or(base::Json());
    EXPECT_EQ(base::intValue(reply, "ret"), 1) << stored->body;
    EXPECT_EQ(base::longLongValue(reply, "xlen"), 4500);
    const long long id = base::longLongValue(reply, "audio_id");
    EXPECT_GT(id, 0xFFFFFFFFll) << "ids need 64 bits";

    auto served = client().Get("/10001?action=sns/get_audio_k&id=" + std::to_string(id) + "&k=amr");
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->body, clip);

    // The same bytes under another name must get an id of their own.
    auto second = upload(deviceSession(), "b.1.bgamr", clip);
    ASSERT_TRUE(second);
    EXPECT_NE(base::longLongValue(base::parseJson(second->body).value_or(base::Json()), "audio_id"), id);

    // The sample's music still plays for its own ids.
    auto mp3 = client().Get("/10001?action=sns/get_audio_k&id=9105&k=mp3");
    ASSERT_TRUE(mp3);
    EXPECT_EQ(mp3->get_header_value("Content-Type"), "audio/mpeg");
}

TEST_F(SampleAudioStoreTest, RefusesASessionItDidNotIssueAndTakesClipsThatCarryNone)
{
    struct Case {
        std::string session;
        int ret;
    } cases[] = {{"made-up", 0}, {"", 1}, {deviceSession(), 1}};
    for (const auto& c : cases) {
        auto reply = upload(c.session, "a.1.bgamr", "#!AMR\n");
        ASSERT_TRUE(reply);
        EXPECT_EQ(base::intValue(base::parseJson(reply->body).value_or(base::Json()), "ret"), c.ret) << c.session;
    }
    // The name is a good one here, so the refusal can come only from the empty body.
    auto empty = upload("", "a.1.bgamr", "");
    ASSERT_TRUE(empty);
    EXPECT_EQ(base::intValue(base::parseJson(empty->body).value_or(base::Json()), "ret"), 0) << "no clip in it";
}

TEST_F(SampleAudioStoreTest, ReadsTheLengthBetweenTheLastTwoDots)
{
    // Anything but a positive number that fits 64 bits between those dots gives 0, so a missing
    // dot, "a..b", -5 and the twenty nines all read as 0.
    struct Case {
        const char* name;
        long long length;
    } cases[] = {{"0_user_tmp1.2.bgamr", 2}, {"42_FM_1.125000.mp3", 125000}, {"clip.bgamr", 0},
        {"a..b", 0}, {"x.-5.amr", 0}, {".", 0}, {"", 0}, {"a.99999999999999999999.b", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(standin::SampleAudioStore::lengthInName(c.name), c.length) << c.name;
}

} // namespace
} // namespace velmora::test
