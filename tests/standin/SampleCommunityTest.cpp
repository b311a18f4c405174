#include "StandinTestSupport.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "gfx/Image.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace velmora::test {
namespace {

using standin::Reply;

class SampleCommunityTest : public StandinTest {
protected:
    // Both arguments are pasted in unencoded, so callers pass text that is already a valid query
    // and form. No reply gives a null value and an unparsable body a default one; the HTTP status
    // is dropped either way.
    base::Json call(const std::string& action, const std::string& form)
    {
        auto reply = client().Post("/10001?action=" + action, form, "application/x-www-form-urlencoded");
        if (!reply)
            return nullptr;
        return base::parseJson(reply->body).value_or(base::Json());
    }
};

TEST_F(SampleCommunityTest, RegistrationIssuesSessionsAndRenewalNeedsTheIdWithItsSecret)
{
    server().loadSample(base::Bundle::main().folder() + "/sample");

    base::Json first = call("comm/get_udid_info", "udid=device-A");
    // The default of 0 makes a missing "ret" fail here, before the later steps build on the id,
    // session and secret read below.
    ASSERT_EQ(1, first.value("ret", 0));
    const std::string user = first.value("phone_uid", "");
    const std::string session = first.value("session_id", "");
    const std::string safe = first.value("safe_md5", "");
    EXPECT_FALSE(user.empty());
    EXPECT_EQ(32u, session.size());
    EXPECT_EQ(32u, safe.size()) << "a secret nobody works out from the id";

    // The same device keeps its phone_uid and gets a fresh session; another device is another user.
    base::Json again = call("comm/get_udid_info", "udid=device-A");
    EXPECT_EQ(user, again.value("phone_uid", ""));
    EXPECT_NE(session, again.value("session_id", ""));
    EXPECT_EQ(safe, again.value("safe_md5", ""));
    base::Json other = call("comm/get_udid_info", "udid=device-B");
    EXPECT_NE(user, other.value("phone_uid", ""));
    EXPECT_NE(session, other.value("session_id", ""));
    EXPECT_NE(safe, other.value("safe_md5", ""));

    // As the client renews: its id and the secret its registration gave.
    base::Json renewed = call("comm/get_udid_session", "udid=" + user + "&safe_md5=" + safe);
    ASSERT_EQ(1, renewed.value("ret", 0));
    EXPECT_EQ(user, renewed.value("phone_uid", ""));
    const std::string fresh = renewed.value("session_id", "");
    EXPECT_EQ(32u, fresh.size());
    EXPECT_NE(session, fresh);
    // Renewal must issue a third session, not hand back either of the two that registration gave
    // this device.
    EXPECT_NE(again.value("session_id", ""), fresh);

    // A genuine secret, but device-B's: it shows below that a secret counts only together with its
    // own id.
    const std::string otherSafe = other.value("safe_md5", "");
    // In turn: no secret, an empty one, the word null, a guess built from the id, another user's
    // secret, the same mistakes for a sample member, an unknown id, and forms that name the user
    // under another key or not at all.
    const std::string refusedForms[] = {
        "udid=" + user,
        "udid=" + user + "&safe_md5=",
        "udid=" + user + "&safe_md5=null",
        "udid=" + user + "&safe_md5=sample-safe-" + user,
        "udid=" + user + "&safe_md5=" + otherSafe,
        "udid=20001",
        "udid=20001&safe_md5=" + safe,
        "udid=20001&safe_md5=sample-safe-20002",
        // The sample's secrets are not made from the member's id.
        "udid=20001&safe_md5=sample-safe-20001",
        "udid=999999999&safe_md5=" + safe,
        "phone_uid=" + user,
        "phone_uid=",
        "uid=",
    };
    for (const std::string& form : refusedForms) {
        base::Json refused = call("comm/get_udid_session", form);
        // The default is -1 because 0 is the expected value: a reply without "ret" must not pass
        // as a refusal.
        EXPECT_EQ(0, refused.value("ret", -1)) << form;
        EXPECT_FALSE(refused.contains("session_id")) << form;
    }

    // The sample's members renew their sessions with the secret their login stores.
    base::Json member = call("comm/get_udid_session", "udid=20001&safe_md5=" + sampleSafe("20001"));
    ASSERT_EQ(1, member.value("ret", 0));
    EXPECT_EQ("20001", member.value("phone_uid", ""));
    EXPECT_EQ(32u, member.value("session_id", "").size());
    // Ties the renewal above to a real login: the secret login returns has to equal the one
    // sampleSafe() supplied.
    base::Json login = call("c/login_community", "user=20001&pwd=velmora1");
    EXPECT_EQ(sampleSafe("20001"), login.value("safe_md5", ""));
}

TEST_F(SampleCommunityTest, AppSettingsComeFromTheFixtureAndScriptsTakePrecedence)
{
    server().loadSample(base::Bundle::main().folder() + "/sample");

    base::Json settings = call("app/get_app_settings", "");
    ASSERT_EQ(1, settings.value("ret", 0));
    ASSERT_TRUE(settings["list"].is_array());
    // An empty list would let the loop below pass without checking a single item.
    ASSERT_FALSE(settings["list"].empty());
    for (const auto& item : settings["list"]) {
        EXPECT_TRUE(item["key"].is_string());
        EXPECT_TRUE(item["setting"].is_string());
    }

    // A queued reply is used up by one request. The first call below gets the scripted message,
    // and the second falls back to the fixture with "ret" 1.
    server().enqueue("app/get_app_settings", Reply::json({{"ret", 0}, {"msg", "scripted"}}));
    EXPECT_EQ("scripted", call("app/get_app_settings", "").value("msg", ""));
    EXPECT_EQ(1, call("app/get_app_settings", "").value("ret", 0));
}

// In fixture names a double underscore stands for a slash: actions/post__list.json answers
// action=post/list, and paths/wallet__user__info.json answers /wallet/user/info. What lies under
// files/ is served by its own relative path.
TEST_F(SampleCommunityTest, FixturesOfAFolderAnswerActionsPathsAndFilesWithinIt)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(home()) / "sample";
    // Parent folders are made first because ofstream does not create them. Binary mode keeps line
    // endings as written, which the PNG bytes need, and the temporary stream closes at the end of
    // the statement, so the content is on disk when write() returns.
    auto write = [&](const fs::path& relative, const std::string& content) {
        fs::create_directories((folder / relative).parent_path());
        std::ofstream(folder / relative, std::ios::binary) << content;
    };
    write("actions/post__list.json", R"({"ret":1,"list":[]})");
    write("actions/post__broken.json", "{not json");
    write("actions/up__img.html", R"({"ret":1,"img_id":7})");
    write("paths/wallet__user__info.json", R"({"ret":1,"money":"1.00"})");
    write("paths/store__lookup.js", R"({"resultCount":0})");
    write("files/img/a.png", std::string("\x89PNG\r\n\x1a\n", 8));
    write("files/site/p.html", "<a href='http://{{host}}/site/q.html'>q</a>");
    write("files/site/p.txt", "{{host}}");
    write("files/site/index.html", "home");
    // Sits in the loaded folder but beside actions, paths and files, as the target for the
    // requests below that climb out with "..".
    write("secret.json", R"({"secret":true})");
    server().loadSample(folder.string());

    auto c = client();
    // A null body means only the status is compared.
    struct Case {
        const char* target;
        int status;
        const char* body;
    };
    const Case cases[] = {
        {"/10001?action=post/list", 200, R"({"ret":1,"list":[]})"},
        {"/10001?action=post/broken", 404, nullptr},
        {"/10001?action=../secret", 404, nullptr},
        {"/wallet/user/info", 200, R"({"ret":1,"money":"1.00"})"},
        {"/img/a.png", 200, "\x89PNG\r\n\x1a\n"},
        {"/img/../../secret.json", 404, nullptr},
        {"/img/%2E%2E/%2E%2E/secret.json", 404, nullptr},
        {"/img//a.png", 404, nullptr},
        {"/img/missing.png", 404, nullptr},
        {"/site/", 200, "home"},
        {"/img/", 404, nullptr},
        {"/site//", 404, nullptr},
    };
    for (const Case& test : cases) {
        auto reply = c.Get(test.target);
        ASSERT_TRUE(reply) << test.target;
        EXPECT_EQ(test.status, reply->status) << test.target;
        if (test.body) {
            // The expected text is a C string and ends at its first zero byte, so a body listed
            // above must not contain one. The PNG bytes have none.
            EXPECT_EQ(test.body, reply->body) << test.target;
        }
    }
    auto html = c.Get("/10001?action=up/img");
    ASSERT_TRUE(html);
    EXPECT_EQ(R"({"ret":1,"img_id":7})", html->body);
    EXPECT_EQ("text/html", html->get_header_value("Content-Type")) << "a .html fixture keeps its type";
    auto script = c.Get("/store/lookup");
    ASSERT_TRUE(script);
    EXPECT_EQ(R"({"resultCount":0})", script->body);
    EXPECT_EQ("text/javascript", script->get_header_value("Content-Type")) << "a .js fixture is script";

    // Pages name the stand-in's own address; other files go out as they are.
    auto page = c.Get("/site/p.html");
    ASSERT_TRUE(page);
    EXPECT_EQ("<a href='http://" + server().hostPort() + "/site/q.html'>q</a>", page->body);
    EXPECT_EQ("{{host}}", c.Get("/site/p.txt")->body);

    // Range offsets count from zero and include both ends: bytes 1 to 3 skip the leading 0x89 and
    // leave "PNG". A partial answer has status 206 and keeps the picture's type.
    auto image = c.Get("/img/a.png", {{"Range", "bytes=1-3"}});
    ASSERT_TRUE(image);
    EXPECT_EQ(206, image->status);
    EXPECT_EQ("PNG", image->body);
    EXPECT_EQ("image/png", image->get_header_value("Content-Type"));
}

} // namespace
} // namespace velmora::test

namespace velmora::test {
namespace {

// The address carries everything the page shows: after "level" come the member id, the name, the
// picture number and the experience. The grade is worked out from the experience.
TEST_F(SampleCommunityTest, GradePageShowsTheAddressValuesAndTheGradeTheyReach)
{
    server().loadSample(base::Bundle::main().folder() + "/sample");
    struct Case {
        const char* target;
        int status;
        // Texts that must each occur somewhere in the page; left empty for the 404 rows, where
        // only the status matters.
        std::vector<const char*> shown;
    };
    // In the first row 330 experience is LV7 with 170 still to go, so LV8 begins at 500. Zero is
    // already LV1, and 99999 stops at LV10 with the text for the highest grade. The last three
    // rows have an experience that is no number, a segment too few and a segment too many.
    const Case cases[] = {
        {"/site/app/10001/level/100812/Lin%20Qiao/1001/330", 200,
            {"<title>Lin Qiao · LV7</title>", "会员 100812", "头像 1001", "当前经验 330", "距 LV8 还差 170"}},
        // An encoded "/" stays inside the name; markup in a name is shown as text.
        {"/site/app/10001/level/812/a%2Fb%E6%9E%97/77/30", 200, {"<title>a/b林 · LV2</title>", "会员 812"}},
        {"/site/app/10001/level/812/%3Cb%3E/77/0", 200, {"<title>&lt;b&gt; · LV1</title>"}},
        {"/site/app/10001/level/812/A/77/99999", 200, {"LV10", "已是最高等级"}},
        {"/site/app/10001/level/812/A/77/x", 404, {}},
        {"/site/app/10001/level/812/A/77", 404, {}},
        {"/site/app/10001/level/812/A/77/30/more", 404, {}},
    };
    auto c = client();
    for (const Case& test : cases) {
        auto reply = c.Get(test.target);
        ASSERT_TRUE(reply) << test.target;
        EXPECT_EQ(test.status, reply->status) << test.target;
        for (const char* text : test.shown)
            EXPECT_NE(std::string::npos, reply->body.find(text)) << test.target << " lacks " << text;
    }
}

// Decodes the served bytes instead of trusting the header, so a damaged or wrongly sized sample
// picture fails here.
TEST_F(SampleCommunityTest, ViewerPicturesDecodeAtTheirSizesAndTheMissingOneIsNotFound)
{
    server().loadSample(base::Bundle::main().folder() + "/sample");
    struct Case {
        const char* name;
        int width;
        int height;
    };
    // Width comes before height. The third picture is upright, 480 by 640, so swapped dimensions
    // would show.
    const Case cases[] = {{"large.jpg", 2048, 1536}, {"small1.jpg", 640, 480}, {"small2.jpg", 480, 640}};
    auto c = client();
    for (const Case& test : cases) {
        auto reply = c.Get(std::string("/img/viewer/") + test.name);
        ASSERT_TRUE(reply) << test.name;
        EXPECT_EQ(200, reply->status) << test.name;
        EXPECT_EQ("image/jpeg", reply->get_header_value("Content-Type")) << test.name;
        auto image = gfx::Image::decode(reply->body);
        ASSERT_TRUE(image) << test.name;
        EXPECT_EQ(test.width, image->pixelWidth()) << test.name;
        EXPECT_EQ(test.height, image->pixelHeight()) << test.name;
    }
    auto missing = c.Get("/img/viewer/missing.jpg");
    // A 404 still counts as a reply; this only rules out a failed connection before the status is
    // read.
    ASSERT_TRUE(missing);
    EXPECT_EQ(404, missing->status);
}

} // namespace
} // namespace velmora::test
