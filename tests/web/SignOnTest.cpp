/*
 * Tests the path a short link takes from its text to a loaded, signed web address. The table tests
 * call the pure steps directly: sorting a text into a kind, cutting sign-on parameters off an
 * address, and turning a JSON reply into the target address. The fixture tests then run the whole
 * path with a logged-in user, a web view and queued server replies, pumping until the page changes
 * or work goes idle. The scan suffix is state held by a shared object, so it outlasts a single
 * call, and a usable answer uses it up.
 */
#include "LinkRouterTest.h"

#include "core/app/CommunitySite.h"
#include "richtext/core/KRCoreTextRegularMatch.h"
#include "richtext/core/KRSuperPV.h"
#include "web/KRHtmlToApp.h"
#include "web/site/KRVSuperPVWebVC.h"

#include "base/Bundle.h"
#include "ui/WebView.h"

#include <limits>
#include <optional>

using namespace velmora::test;
using standin::Reply;

namespace {

TEST(KindTest, ShortLinksAreTheSiteBaseAndUpTo15LettersOrDigits)
{
    const std::string base = CommunitySite::communitySiteBase();
    std::string host = base.substr(7, base.size() - 8);
    // With its dots replaced, the host would still match a pattern that left them unescaped, so
    // its row expects 0.
    std::string dotless = host;
    for (char& c : dotless) {
        if (c == '.')
            c = 'x';
    }
    struct Case {
        std::string text;
        int kind;
    };
    const Case cases[] = {
        {base + "a", 3},
        {base + "Ab12Cd34Ef56Gh7", 3},
        {base + "Ab12Cd34Ef56Gh78", 0}, // 16 characters
        {base, 0},
        {base + "ab?x=1", 0},
        {base + "ab\n", 3}, // the pattern's "$" passes a final line feed
        {base + "ab\n\n", 0},
        {"HTTP://" + host + "/ab", 3}, // any case
        {"http://" + dotless + "/ab", 0}, // the host's dots are dots
        {"https://" + host + "/ab", 0},
        {" " + base + "ab", 0},
        {"[img:12]", 1},
        {"[yy:12:30]", 2},
        {"[file:7:1.5E3]", 4},
        {"[img:12] ", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KRCoreTextRegularMatch::coreTextKindFromString(c.text), c.kind) << c.text;
}

TEST(StringRemoveTokenTest, CutsTheSignOnParametersInBothForms)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // The cut runs from the first marker to the end of the text, so in the third row x=1 goes too,
    // though it is no sign-on parameter. A marker at position 0 stays, because there is no address
    // before it.
    const Case cases[] = {
        {"http://s/p?a=1&vl_uid=9&vl_app_kind=k&vl_token=T", "http://s/p?a=1"},
        {"http://s/p?vl_uid=9&vl_app_kind=k&vl_token_msg=M", "http://s/p"},
        {"http://s/p?vl_uid=9&x=1&vl_uid=9", "http://s/p"},
        {"http://s/p&vl_uid", "http://s/p"}, // the last possible position
        {"http://s/page?a=1", "http://s/page?a=1"},
        {"&vl_uid", "&vl_uid"}, // 7 characters
        {"?vl_uid", "?vl_uid"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KRVSuperPVWebVC::stringRemoveToken(c.in), c.out) << c.in;
}

TEST(KRSuperPVTest, ReplyBecomesTheSignedTargetOrNothing)
{
    // Fills in ret as 1 unless the row sets its own. C++17 evaluates the right side of the
    // assignment first, so value() looks up "ret" before operator[] can create it.
    auto reply = [](base::Json fields) {
        fields["ret"] = fields.value("ret", base::Json(1));
        return fields;
    };
    struct Case {
        const char* name;
        base::Json reply;
        // nullopt means the reply is refused outright; an empty text means it is accepted but
        // names no usable target.
        std::optional<std::string> pv;
    };
    const std::string kind = base::Bundle::main().infoString("app_kind");
    // An html reply takes its target from prevalue and an img reply from nextvalue, which is why
    // img with only prevalue gives "". Signing starts with "?" or, if the address already has a
    // query, with "&". ret must be a finite, whole, non-zero number: 0.5 is refused, while 6.6e43
    // passes although long long can't hold it.
    const Case cases[] = {
        {"html with token",
            reply({{"preview", "html"}, {"prevalue", R"({"url":"http://s/a"})"}, {"vl_token", "T"}}),
            "http://s/a?vl_uid=9&vl_app_kind=" + kind + "&vl_token=T"},
        {"img, query, token message",
            reply({{"preview", "img"}, {"nextvalue", R"({"url":"http://s/a?b=1"})"}, {"vl_token", nullptr},
                {"vl_token_msg", "expired"}}),
            "http://s/a?b=1&vl_uid=9&vl_app_kind=" + kind + "&vl_token_msg=expired"},
        {"no target", reply({{"preview", "img"}, {"prevalue", R"({"img_id":"1"})"}}), ""},
        {"target not JSON", reply({{"preview", "html"}, {"prevalue", "{url"}}), ""},
        {"url not a text", reply({{"preview", "html"}, {"prevalue", R"({"url":5})"}}), ""},
        {"ret 0", reply({{"ret", 0}, {"preview", "html"}, {"prevalue", R"({"url":"http://s/a"})"}}),
            std::nullopt},
        {"ret as text", reply({{"ret", "1"}, {"preview", "html"}}), std::nullopt},
        {"ret fraction", reply({{"ret", 0.5}}), std::nullopt},
        {"ret whole past long long", reply({{"ret", 6.6e43}}), ""},
        {"ret infinite", reply({{"ret", std::numeric_limits<double>::infinity()}}), std::nullopt},
        {"not an object", base::Json::array({1}), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = KRSuperPV::routerAnswer(c.reply, "9");
        // Must be an ASSERT: it guarantees that c.pv holds a value when it is dereferenced below.
        // A mismatch ends the test, skipping the remaining rows.
        ASSERT_EQ(answer.has_value(), c.pv.has_value());
        if (answer) {
            EXPECT_EQ((*answer)["pv"], *c.pv);
        }
    }
}

// Starts each test logged in, with the page at event.html, the address the tests compare with to
// tell whether anything was loaded.
class SignOnTest : public LinkRouterTest {
protected:
    void SetUp() override
    {
        LinkRouterTest::SetUp();
        logIn();
        page = std::make_shared<ui::WebView>(ui::Rect{0, 0, 375, 600});
        page->loadHTMLString("<title>Event</title>", site() + "event.html");
        settle();
    }
    void TearDown() override
    {
        // Drops the fixture's hold on the web view before the base class tears down what it set
        // up.
        page.reset();
        LinkRouterTest::TearDown();
    }
    std::string shortLink() const { return site() + "Ev2024"; }
    // Gives an empty text while the page has no request, so it can be polled at any time.
    std::string shown() const { return page->request() ? page->request()->url : std::string(); }

    std::shared_ptr<ui::WebView> page;
};

TEST_F(SignOnTest, ShortLinkLoadsTheSignedAddressWithAScanSuffixOnce)
{
    // One reply for each of the two sign-ons below; they are identical, so only the suffix can
    // make the resulting addresses differ.
    for (int i = 0; i < 2; ++i) {
        server().enqueue("/site/Ev2024",
            Reply::json({{"ret", 1}, {"link_name", "Event"}, {"preview", "html"},
                {"prevalue", R"({"url":")" + site() + R"(event2.html"})"}, {"vl_token", "tok"}}));
    }
    KRHtmlToApp::sharedKRHtmlToApp().setScanSuffix("&code=QR1");
    EXPECT_TRUE(KRHtmlToApp::isSupPVRuleWithUrlStr(shortLink(), asking, page, ui::WebFrame::mainFrame()));
    // Waits for any change, not for the expected address, so a wrong one shows up in the
    // comparison below instead of as a time-out.
    ASSERT_TRUE(pumpUntil([&] { return shown() != site() + "event.html"; }));
    const std::string signedUrl = site() + "event2.html?vl_uid=20001&vl_app_kind=tolvex_10001&vl_token=tok";
    EXPECT_EQ(shown(), signedUrl + "&code=QR1");

    auto requests = server().requests("/site/Ev2024");
    // Stops here if the count is wrong, since the checks below index requests[0].
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("uid"), "20001");
    EXPECT_EQ(requests[0].param("s_id"), "s1");
    EXPECT_EQ(requests[0].param("pvret"), "json");
    EXPECT_EQ(requests[0].hasParam("pv"), false);
    EXPECT_NE(requests[0].param("gps").find("gps_lat"), std::string::npos);

    EXPECT_TRUE(KRHtmlToApp::isSupPVWithUrlStr(shortLink(), page));
    // The page still shows the address ending in "&code=QR1", so this wait succeeds only once the
    // second sign-on has loaded its address without the suffix.
    ASSERT_TRUE(pumpUntil([&] { return shown() == signedUrl; }));
}

TEST_F(SignOnTest, HostileRepliesLoadNothingAndKeepThePage)
{
    KRHtmlToApp::sharedKRHtmlToApp().setScanSuffix("&code=QR1");
    const std::pair<const char*, Reply> replies[] = {
        {"ret 0", Reply::json({{"ret", 0}, {"preview", "html"}, {"prevalue", R"({"url":"http://x/"})"}})},
        {"wrong types", Reply::json({{"ret", "yes"}, {"preview", 3}, {"prevalue", {1, 2}}})},
        {"no pv", Reply::json({{"ret", 1}, {"preview", "img"}})},
        {"not JSON", Reply::text("<html>", "text/html")},
        {"server error", Reply::json({{"ret", 1}}, 500)},
        {"dropped", Reply::dropped()},
    };
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name);
        server().enqueue("/site/Ev2024", reply);
        // True only says that the link was taken as a short link; the result comes before the
        // reply is known, so even a dropped connection gives true.
        EXPECT_TRUE(KRHtmlToApp::isSupPVWithUrlStr(shortLink(), page));
        // Without this wait the next check would pass trivially, as the page is unchanged until a
        // reply has been handled.
        waitUntilIdle();
        EXPECT_EQ(shown(), site() + "event.html");
    }
    // The suffix waits for a usable answer.
    EXPECT_EQ(KRHtmlToApp::sharedKRHtmlToApp().scanSuffix(), "&code=QR1");
}

TEST_F(SignOnTest, TimedOutSignOnLoadsNothing)
{
    // Held for good: only the time-out ends it.
    Reply slow = Reply::json({{"ret", 1}, {"preview", "html"}, {"prevalue", R"({"url":"http://x/"})"}});
    slow.hold = std::make_shared<standin::Hold>();
    server().enqueue("/site/Ev2024", slow);
    EXPECT_TRUE(KRHtmlToApp::isSupPVWithUrlStr(shortLink(), page));
    // The idle time-out counts from the last bytes sent: let them all go out before time moves.
    ASSERT_TRUE(pumpUntil([&] { return server().requests("/site/Ev2024").size() == 1; }));
    advance(61);
    waitUntilIdle();
    EXPECT_EQ(shown(), site() + "event.html");
}

TEST_F(SignOnTest, OnlyShortLinksOfTheSiteSignOn)
{
    // The rows fail in turn on the dot in the name, on 16 characters, on a foreign host and on the
    // https scheme.
    for (const std::string& url : {site() + "event.html", site() + "Ab12Cd34Ef56Gh78",
             std::string("http://elsewhere.example/Ev1"), "https://" + site().substr(7) + "Ev1"})
        EXPECT_FALSE(KRHtmlToApp::isSupPVWithUrlStr(url, page)) << url;
    // Gives a request started by mistake time to reach the server before the list is checked for
    // being empty.
    waitUntilIdle();
    EXPECT_TRUE(server().requests().empty());
}

} // namespace
