#include "StandinTestSupport.h"

#include "standin/UploadStore.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "gfx/Image.h"

#include <string>

namespace velmora::test {
namespace {

class UploadStoreTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        server().loadSample(base::Bundle::main().folder() + "/sample");
        auto reply = client().Post(
            "/10001?action=comm/get_udid_info", "udid=uploader", "application/x-www-form-urlencoded");
        ASSERT_TRUE(reply);
        session = base::parseJson(reply->body).value_or(base::Json()).value("session_id", "");
        // A fatal failure here keeps the test body from running, so the tests can count on a
        // session.
        ASSERT_FALSE(session.empty());
    }

    struct Answer {
        std::string contentType;
        base::Json body;
    };

    Answer upload(
        const std::string& sessionId, const std::string& bytes, const std::string& filename = "0_test.jpg")
    {
        // The form field is named "0_test.jpg" in every call; with an empty filename httplib sends
        // the bytes as a plain field, not as a file.
        httplib::MultipartFormDataItems items
            = {{"app_kind", "tolvex_10001", "", ""}, {"0_test.jpg", bytes, filename, "image/jpeg"}};
        std::string target = "/10001?action=comm/comm_up_img";
        if (!sessionId.empty())
            target += "&s_id=" + sessionId;
        auto reply = client().Post(target, items);
        if (!reply)
            return {};
        return {reply->get_header_value("Content-Type"), base::parseJson(reply->body).value_or(base::Json())};
    }

    std::string session;
};

TEST_F(UploadStoreTest, AnUploadedPictureGetsANew64BitIdAndIsServedBack)
{
    const std::string jpeg = *gfx::Image::solidColor(gfx::Color::rgb(30, 140, 220), {40, 30}).jpegData(0.5);
    Answer first = upload(session, jpeg);
    EXPECT_EQ(first.contentType.substr(0, 9), "text/html");
    ASSERT_EQ(first.body.value("ret", 0), 1) << first.body;
    ASSERT_TRUE(first.body["img_id"].is_number_integer());
    const long long id = first.body["img_id"].get<long long>();
    // 4294967295 is 2^32 - 1, the largest unsigned 32-bit value, so the id must need more than 32
    // bits.
    EXPECT_GT(id, 4294967295LL);
    Answer second = upload(session, jpeg);
    // The default is 0LL because value() returns the type of its default: a plain 0 would narrow
    // the id to int.
    EXPECT_NE(second.body.value("img_id", 0LL), id);

    auto served = client().Get("/10001?action=comm/comm_img&id=" + std::to_string(id));
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->get_header_value("Content-Type"), "image/jpeg");
    EXPECT_EQ(served->body, jpeg);
    // The sample's own pictures are still served.
    auto sample = client().Get("/10001?action=comm/comm_img&id=4711");
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->get_header_value("Content-Type"), "image/png");
}

TEST_F(UploadStoreTest, UploadsWithoutOurSessionOrWithoutAPictureAreRefused)
{
    const std::string jpeg = *gfx::Image::solidColor(gfx::Color::black(), {8, 8}).jpegData(0.5);
    // In the last row the session and the bytes are good, so only the empty filename can cause the
    // refusal.
    const struct Case {
        const char* name;
        std::string session;
        std::string bytes;
        std::string filename;
        std::string message;
    } cases[] = {
        {"no session", "", jpeg, "0_test.jpg", "session_error"},
        {"a session we never issued", "0123456789abcdef0123456789abcdef", jpeg, "0_test.jpg",
            "session_error"},
        {"not a picture", session, "GIF89a not really", "0_test.jpg", "not a picture"},
        {"empty", session, "", "0_test.jpg", "no picture"},
        {"a field, not a file", session, jpeg, "", "no picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answer answer = upload(c.session, c.bytes, c.filename);
        EXPECT_EQ(answer.contentType.substr(0, 9), "text/html");
        // The default of -1 keeps a reply without "ret" from passing as the refusal's 0.
        EXPECT_EQ(answer.body.value("ret", -1), 0);
        EXPECT_EQ(answer.body.value("msg", ""), c.message);
        EXPECT_FALSE(answer.body.contains("img_id"));
    }
    // Nothing was stored: the first id is still free.
    auto served
        = client().Get("/10001?action=comm/comm_img&id=" + std::to_string(standin::UploadStore::kFirstId));
    ASSERT_TRUE(served);
    // The accepted JPEG above comes back as image/jpeg, so image/png here tells that no such
    // upload holds the id.
    EXPECT_EQ(served->get_header_value("Content-Type"), "image/png") << "the sample's made-up picture";
}

} // namespace
} // namespace velmora::test
