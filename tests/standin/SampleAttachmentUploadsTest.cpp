/*
 * Uploads attachments to the sample community and checks what comes back, in two ways. The fixture
 * tests go over HTTP through client() and follow one file from upload, through the post that tags
 * its id, to its signed download. The last test calls SampleCommunity::answer directly, because it
 * needs attachments().ownerOf, which the replies it reads do not give. Order matters in both: a
 * session comes from a login before the upload, and the upload's id must exist before a post or a
 * download can name it.
 */
#include "StandinTestSupport.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "core/crypto/DesJsonField.h"
#include "core/crypto/MyMD5.h"
#include "standin/SampleCommunity.h"

#include <string>

namespace velmora::test {
namespace {

// Attachment files members upload, and the posts that carry them.
class SampleAttachmentUploadsTest : public SampleTest {
protected:
    // The upload as the client sends it: the key in the query, no session, the member in "uid".
    base::Json upload(const std::string& bytes, const std::string& name, const std::string& uid = "20002",
        const std::string& session = "", const std::string& partName = "file")
    {
        // partName is the form name of the part that holds the bytes. A test that passes something
        // other than "file" sends the same bytes where the server does not look for them.
        httplib::MultipartFormDataItems items
            = {{"app_kind", "tolvex_10001", "", ""}, {"uid", uid, "", ""}, {"file_name", name, "", ""},
                {"file_md5", MyMD5::md5OfBytes(bytes), "", ""}, {partName, bytes, name, ".pdf"}};
        std::string target = "/10001?action=upload/files&secret_key=sample";
        if (!session.empty())
            target += "&s_id=" + session;
        auto reply = client().Post(target, items);
        // No reply at all gives a null Json, while a body that does not parse gives a default one,
        // so the caller's check of "ret" is what reports the failure.
        if (!reply)
            return nullptr;
        // "application/json" is 16 characters long, so a charset after it does not matter.
        EXPECT_EQ(reply->get_header_value("Content-Type").substr(0, 16), "application/json");
        return base::parseJson(reply->body).value_or(base::Json());
    }
};

TEST_F(SampleAttachmentUploadsTest, AnUploadedFileGoesOutWithThePostThatNamesIt)
{
    const std::string session = sessionOf("20002");
    std::string bytes(300 * 1024, '\0');
    // i * 7 alone would repeat every 256 bytes; i / 251 shifts the pattern so that blocks differ.
    // Byte 0 is 0 but byte 256 is 1792 + 1, which is 1 as a char. A body cut at a zero byte or
    // served from the wrong offset therefore fails the comparisons below.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);

    const base::Json reply = upload(bytes, "报告.pdf");
    ASSERT_EQ(base::intValue(reply, "ret"), 1) << reply.dump();
    EXPECT_EQ(base::stringValue(reply, "msg"), "上传成功");
    ASSERT_TRUE(reply["list"].is_array() && reply["list"].size() == 1) << reply.dump();
    ASSERT_TRUE(reply["list"][0]["id"].is_number_integer());
    const long long id = reply["list"][0]["id"].get<long long>();
    // 4294967295 is the largest unsigned 32-bit value, so the id must be read and kept as a long
    // long; an int would lose its upper bits.
    EXPECT_GT(id, 4294967295LL);
    EXPECT_EQ(base::longLongValue(reply["list"][0], "file_size"), static_cast<long long>(bytes.size()));
    EXPECT_NE(base::longLongValue(upload("x", "b.txt")["list"][0], "id"), id);

    const std::string ids = std::to_string(id);
    // The [file:<id>:0] tag in the content is the only link between the post and the upload; the
    // call has no separate field for the file.
    const base::Json sent = call("lbbs/new_post_plus",
        {{"subject", "附件帖"}, {"kind_id", "101"}, {"content", "看附件\n[file:" + ids + ":0]\n"}}, session);
    ASSERT_EQ(base::intValue(sent, "ret"), 1) << sent.dump();
    const base::Json info = call("lbbs/post_info2",
        {{"post_id", base::stringValue(sent, "post_id")}, {"begin", "0"}, {"len", "10"}}, session);
    // The fields of a file are flat keys that end in its id, such as file_name_<id>, so one object
    // can describe several files.
    const base::Json& files = info["file_info"];
    EXPECT_EQ(base::stringValue(files, "file_name_" + ids), "报告.pdf") << info.dump();
    EXPECT_EQ(base::stringValue(files, "file_type_" + ids), "pdf");
    EXPECT_EQ(base::stringValue(files, "file_md5_" + ids), MyMD5::md5OfBytes(bytes));
    EXPECT_EQ(base::longLongValue(files, "file_size_" + ids), static_cast<long long>(bytes.size()));

    // The file id travels as JSON inside the "data" field that DesJsonField makes. If that fails,
    // an empty "data" is sent and the missing path stops the test below.
    const base::Json key
        = call("upload/get_signa", {{"data", DesJsonField::text({{"file_id", ids}}).value_or("")}}, session);
    const auto path = downloadPath(key);
    ASSERT_TRUE(path);
    auto whole = client().Get(*path);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body, bytes);
    // An open-ended range from 1000 must give the last 306200 of the 307200 bytes, with 206
    // instead of 200.
    auto rest = client().Get(*path, {{"Range", "bytes=1000-"}});
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->status, 206);
    EXPECT_EQ(rest->body, bytes.substr(1000));
    // An id nobody uploaded is still refused, and its address serves nothing.
    EXPECT_EQ(
        base::intValue(call("upload/get_signa",
                           {{"data", DesJsonField::text({{"file_id", "4294967296"}}).value_or("")}}, session),
            "ret"),
        0);
    EXPECT_EQ(client().Get("/uploaded_files/4294967296")->status, 404);
    // %2F is an encoded slash: once decoded, the name is ../members.json, which points outside the
    // folder of uploads.
    EXPECT_EQ(client().Get("/uploaded_files/..%2Fmembers.json")->status, 404);
}

TEST_F(SampleAttachmentUploadsTest, ForeignSessionsAndUploadsWithoutAFileAreRefused)
{
    const std::string session = sessionOf("20002");
    // A session we issued is the uploader; without one the upload is anonymous, whatever its "uid".
    EXPECT_EQ(base::intValue(upload("a", "a.txt", "20002", session), "ret"), 1);
    EXPECT_EQ(base::intValue(upload("a", "a.txt", "nobody"), "ret"), 1);
    const base::Json foreign = upload("a", "a.txt", "20002", "not-ours");
    EXPECT_EQ(base::intValue(foreign, "ret"), 0);
    EXPECT_EQ(base::stringValue(foreign, "msg"), "session_error");
    // The bytes are sent, but under "attachment" instead of "file", so the upload counts as having
    // no file.
    const base::Json noFile = upload("a", "a.txt", "20002", "", "attachment");
    EXPECT_EQ(base::intValue(noFile, "ret"), 0);
    EXPECT_FALSE(base::has(noFile, "list"));
}

// The upload as the client sends it, straight to a sample community: the member's "uid" and the
// file, with the session only when `session` is given.
standin::Request attachmentUpload(const std::string& uid, const std::string& session)
{
    standin::Request request;
    request.method = "POST";
    request.api = true;
    request.path = "/10001";
    request.query = {{"action", "upload/files"}, {"secret_key", "sample"}};
    // With an empty session s_id is left out altogether, which makes the request anonymous instead
    // of one with a bad session.
    if (!session.empty())
        request.query.emplace_back("s_id", session);
    request.form = {{"app_kind", "tolvex_10001"}, {"uid", uid}, {"file_name", "a.txt"}};
    request.files = {{"file", "a.txt", ".txt", "abc"}};
    return request;
}

TEST_F(SampleAttachmentUploadsTest, AnUploadBelongsToItsSessionsMemberNeverToTheUidItNames)
{
    // The login and the uploads must go to this same object, since a session it did not issue is
    // refused.
    standin::SampleCommunity community(folder(), {});
    standin::Request login;
    login.method = "POST";
    login.api = true;
    login.path = "/10001";
    login.query = {{"action", "comm/get_udid_session"}};
    login.form = {{"udid", "20002"}, {"safe_md5", sampleSafe("20002")}};
    const std::optional<standin::Reply> logged = community.answer(login);
    ASSERT_TRUE(logged);
    const std::string session
        = base::stringValue(base::parseJson(logged->body).value_or(base::Json()), "session_id");
    // An empty session would turn the first two cases into anonymous uploads.
    ASSERT_FALSE(session.empty());

    struct Case {
        const char* name;
        std::string uid;
        std::string session;
        // An empty string is different from nullopt: the upload is accepted but belongs to nobody.
        std::optional<std::string> owner; // nullopt: refused
    };
    const Case cases[] = {
        {"the member's session", "20002", session, "20002"},
        {"another member's uid with it", "20001", session, "20002"},
        // 20002 is logged in, yet a request without the session proves nothing of who sends it.
        {"no session", "20002", "", ""},
        {"a session we did not issue", "20002", "not-ours", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<standin::Reply> reply = community.answer(attachmentUpload(c.uid, c.session));
        ASSERT_TRUE(reply);
        const base::Json body = base::parseJson(reply->body).value_or(base::Json());
        if (!c.owner) {
            EXPECT_EQ(base::intValue(body, "ret"), 0);
            EXPECT_EQ(base::stringValue(body, "msg"), "session_error");
            continue;
        }
        ASSERT_EQ(base::intValue(body, "ret"), 1) << body.dump();
        const std::string id = std::to_string(base::longLongValue(body["list"][0], "id"));
        // The second case shows the rule: uid 20001 sent with the session of 20002 must give
        // 20002.
        EXPECT_EQ(community.attachments().ownerOf(id), c.owner);
    }
}

} // namespace
} // namespace velmora::test
