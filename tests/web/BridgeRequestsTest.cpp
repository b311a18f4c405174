#include "LinkRouterTest.h"

#include "web/KRHtmlToApp.h"
#include "web/Routes.h"
#include "web/bridge/BridgeAnswers.h"

#include "core/app/AttachmentType.h"
#include "core/app/KRAPPObject.h"
#include "core/crypto/Base64.h"
#include "core/crypto/krmsg.h"
#include "core/net/NetRequest.h"
#include "core/store/localAttachment.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "ui/NavigationController.h"
#include "ui/WebView.h"
#include "ui/Window.h"

#include <filesystem>

using namespace velmora::test;

namespace {

// Shows a page of the community site before a test body runs. isJsWithUrlStr turns these calls
// away when the page comes from another host, as RequestsAndFilesStayOffForeignPages checks, so
// the accepted cases depend on this page being loaded.
class BridgeRequestsTest : public LinkRouterTest {
protected:
    // The handler for bridge.html is registered before the page asks for it; the other way round
    // the load could find no such page.
    void SetUp() override
    {
        LinkRouterTest::SetUp();
        server().loadSample(base::Bundle::main().folder() + "/sample");
        server().on("/site/bridge.html", [](const standin::Request&) {
            return standin::Reply::text("<title>bridge</title>", "text/html");
        });
        page = std::make_shared<ui::WebView>(ui::Rect{0, 0, 320, 480});
        asking->view()->addSubview(page);
        page->loadRequest({site() + "bridge.html"});
        // loadRequest returns before the page has been fetched, so the wait is for the server to
        // have seen the request. If it never does, ASSERT_TRUE leaves SetUp and the test body is
        // not run.
        ASSERT_TRUE(pumpUntil([&] { return !server().requests("/site/bridge.html").empty(); }));
        waitUntilIdle();
        settle();
        // Forgets the page's own load, so that later checks such as "exactly one request" or "none
        // at all" speak of what the bridge sent.
        server().clearRequests();
    }
    // The ajax time-out is a static setting: the 2 that the time-out test puts there would outlast
    // the test if it were not set back here.
    void TearDown() override
    {
        KRHtmlToApp::setAjaxTimeoutForTesting(0);
        page.reset();
        LinkRouterTest::TearDown();
    }

    std::string host() const
    {
        // The cast lets this const method call server(). The result has no trailing slash, so
        // callers append a path that begins with one.
        return "http://" + const_cast<BridgeRequestsTest*>(this)->server().hostPort();
    }

    // The next answer the page gets.
    std::string answer()
    {
        // Counted on entry, so this must be called after the bridge call but before the loop runs
        // again. An answer that is already in the list is not counted, and the wait would go on
        // for another one.
        const size_t before = page->evaluatedScripts().size();
        EXPECT_TRUE(pumpUntil([&] { return page->evaluatedScripts().size() > before; }));
        // If the wait failed but older answers exist, the last of those is returned; the test is
        // already marked as failed by then. An empty list gives an empty text, because back() may
        // not be called on it.
        return page->evaluatedScripts().empty() ? std::string() : page->evaluatedScripts().back();
    }

    // The first answer after the page had `before` of them, moving the clock on while none comes: a
    // transfer whose time-out was restarted after the clock moved still ends. Under the sanitizers on
    // a busy machine the transfer's news can come late; on a quick one it comes while the test
    // moves the clock, before this is called.
    std::string answerAsTimeGoesOn(size_t before)
    {
        auto answered = [&] { return page->evaluatedScripts().size() > before; };
        // An answer that is already there skips the loop. Otherwise a turn first gives the loop up
        // to 0.25 to deliver the news and moves the clock by 0.5 if none came, so 240 turns move
        // it by 120 at most and a lost answer cannot hang the test.
        for (int turn = 0; turn < 240 && !answered(); ++turn) {
            if (!loop().runUntil(answered, 0.25))
                advance(0.5);
        }
        EXPECT_TRUE(answered()) << "no answer";
        return answered() ? page->evaluatedScripts().back() : std::string();
    }

    // The JSON text of a success statement keyed `key`; nullopt for anything else.
    static std::optional<base::Json> successJson(const std::string& statement, const std::string& key)
    {
        // For the key lbbs/bridge_echo the head is javascript:vl.success('lbbs/bridge_echo', with
        // the comma included. The key is escaped as a JavaScript literal first, so a key that
        // holds a quote can be compared too.
        const std::string head = "javascript:vl.success('" + web::javaScriptStringBody(key) + "',";
        if (!statement.starts_with(head) || !statement.ends_with(");"))
            return std::nullopt;
        // The 2 is the length of the closing parenthesis and semicolon: with {"ret":1} after the
        // head, exactly those 9 characters are parsed. The head ends in a comma, so it cannot
        // overlap the closing part and the length cannot fall below zero.
        return base::parseJson(statement.substr(head.size(), statement.size() - head.size() - 2));
    }

    std::shared_ptr<ui::WebView> page;
};

// ---- ajax ----------------------------------------------------------------------------------------

TEST_F(BridgeRequestsTest, AjaxChoosesItsMethodAndTakesOnlyJsonSentAsHtml)
{
    struct Case {
        std::string path;
        base::Json method; // null: no "method" key
        const char* sentAs; // the method the server saw
        bool answered; // a success statement, else the fail statement
    };
    // POST is chosen when the text is POST in whatever letter case. A trailing blank, another
    // verb, a number or a missing key all end up as GET. Whether the page hears success depends on
    // the reply instead: the same JSON passes as text/html and fails as application/json.
    const Case cases[] = {
        {"/bridge/ajax/html", "POST", "POST", true},
        {"/bridge/ajax/html", "post", "POST", true},
        {"/bridge/ajax/html", "pOsT", "POST", true},
        {"/bridge/ajax/html", "GET", "GET", true},
        {"/bridge/ajax/html", nullptr, "GET", true},
        {"/bridge/ajax/html", "PUT", "GET", true},
        {"/bridge/ajax/html", 5, "GET", true},
        {"/bridge/ajax/html", "POST ", "GET", true},
        // The same JSON as application/json, a page that is not JSON, a missing page.
        {"/bridge/ajax/json", "GET", "GET", false},
        {"/bridge/ajax/json", "POST", "POST", false},
        {"/bridge/ajax/text", "GET", "GET", false},
        {"/bridge/ajax/missing", "GET", "GET", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + c.method.dump());
        // The log is emptied for each case, since several cases share a path and exactly one
        // request is expected below.
        server().clearRequests();
        const std::string url = host() + c.path;
        // The number 2 goes in as JSON but travels as a parameter, so the server sees the text "2"
        // and echoes it as such. The host value is not among the fields that are sent.
        base::Json object = {{"url", url}, {"value", {{"n", 2}, {"word", "山 & 水"}}}, {"host", "x"}};
        // A null in the table leaves the key out altogether, so the case tests a missing method
        // and not a null one.
        if (!c.method.is_null())
            object["method"] = c.method;
        KRHtmlToApp::ajax(object, page);
        const std::string statement = answer();

        auto requests = server().requests(c.path);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, c.sentAs);
        // The values travel in the form for POST and in the query for GET, so they are looked up
        // where the expected method puts them.
        const auto& fields = std::string(c.sentAs) == "POST" ? requests[0].form : requests[0].query;
        EXPECT_EQ(
            fields, (std::vector<std::pair<std::string, std::string>>{{"n", "2"}, {"word", "山 & 水"}}));
        if (c.answered) {
            // The answer is keyed by the address as the page gave it, without the query that a GET
            // adds on its way out. The page can therefore match an answer to its call.
            auto json = successJson(statement, url);
            ASSERT_TRUE(json) << statement;
            EXPECT_EQ(base::stringValue(*json, "method"), c.sentAs);
            EXPECT_EQ((*json)["value"], (base::Json{{"n", "2"}, {"word", "山 & 水"}}));
        } else {
            // The fail statement's value is empty: a comma, then the closing parenthesis.
            EXPECT_EQ(statement, "javascript:vl.fail('" + url + "',);");
        }
    }
}

TEST_F(BridgeRequestsTest, AjaxFailsOnTimeOutDroppedConnectionAndAddressesOffTheWeb)
{
    // With a time-out of 2 and a reply held back for 60, moving the clock by 1.5 must bring no
    // answer, and another 1 makes 2.5, which is past the time-out.
    KRHtmlToApp::setAjaxTimeoutForTesting(2);
    standin::Reply slow = standin::Reply::text(R"({"ret":1})", "text/html");
    slow.delay = 60; // only the time-out ends it
    server().enqueue("/bridge/ajax/html", slow);
    const std::string url = host() + "/bridge/ajax/html";
    KRHtmlToApp::ajax({{"url", url}}, page);
    // The clock may move only once the request is under way; moved earlier, the 1.5 and the 2.5
    // would not measure the transfer's own time.
    ASSERT_TRUE(pumpUntil([&] { return server().requests("/bridge/ajax/html").size() == 1; }));
    advance(1.5);
    EXPECT_TRUE(page->evaluatedScripts().empty()) << "answered before its time-out";
    advance(1);
    // Counting starts from 0 because the check above found no answers; the fail statement may
    // already have come while the clock was moved, and it still counts.
    EXPECT_EQ(answerAsTimeGoesOn(0), "javascript:vl.fail('" + url + "',);");

    server().enqueue("/bridge/ajax/html", standin::Reply::dropped());
    // Taken before the call, so that a connection dropped at once is not missed.
    const size_t answers = page->evaluatedScripts().size();
    KRHtmlToApp::ajax({{"url", url}, {"method", "POST"}}, page);
    EXPECT_EQ(answerAsTimeGoesOn(answers), "javascript:vl.fail('" + url + "',);");

    // Only the web's own addresses are asked: a local file is never read into the page.
    server().clearRequests();
    // A refused address still gets its fail statement, keyed by that address, so the page is not
    // left waiting. The statement comes after ajax has returned, which is what lets answer() see
    // it.
    for (const std::string& address :
        {std::string("file:///etc/hostname"), std::string("ftp://127.0.0.1/x"), std::string("")}) {
        KRHtmlToApp::ajax({{"url", address}}, page);
        EXPECT_EQ(answer(), "javascript:vl.fail('" + address + "',);");
    }
    // Gives a request that went out after all the time to reach the log, without which the empty
    // log would prove nothing.
    waitUntilIdle();
    EXPECT_TRUE(server().requests().empty());
}

// The refusal of JSON nulls happens once, where the call is read; missing keys go through.
TEST_F(BridgeRequestsTest, NullArgumentsAreRefusedAndMissingOnesAccepted)
{
    const std::string url = host() + "/bridge/ajax/html";
    struct Case {
        std::string head;
        base::Json object;
        bool result;
    };
    // A null in url, host or value makes isJsWithUrlStr return false, for both calls. With host
    // and value left out the same call returns true and is answered.
    const Case cases[] = {
        {"ajax", {{"url", url}, {"host", nullptr}}, false},
        {"ajax", {{"url", url}, {"value", nullptr}}, false},
        {"ajax", {{"url", nullptr}}, false},
        {"ajax", {{"url", url}}, true},
        {"vlApi", {{"action", "lbbs/bridge_echo"}, {"host", nullptr}}, false},
        {"vlApi", {{"action", "lbbs/bridge_echo"}, {"value", nullptr}}, false},
        {"vlApi", {{"action", "lbbs/bridge_echo"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head + " " + c.object.dump());
        server().clearRequests();
        // Refused calls bring no answer to wait for, so the test compares the count with this one
        // once the network is idle.
        const size_t before = page->evaluatedScripts().size();
        // The JSON stands between the question mark and the closing #. It is percent-encoded so
        // that its own characters are not taken for parts of the address.
        const std::string address = "vaz://wy." + c.head + "?" + base::percentEncode(c.object.dump()) + "#";
        EXPECT_EQ(KRHtmlToApp::isJsWithUrlStr(address, asking, page, ui::WebFrame::mainFrame()), c.result);
        if (c.result) {
            // The two calls key their answers differently: ajax by the address, vlApi by the
            // action.
            EXPECT_TRUE(successJson(answer(), c.head == "ajax" ? url : "lbbs/bridge_echo"));
        } else {
            waitUntilIdle();
            EXPECT_EQ(page->evaluatedScripts().size(), before);
            for (const auto& request : server().requests())
                ADD_FAILURE() << "sent " << request.method << " " << request.target;
        }
    }
}

// ---- vlApi ---------------------------------------------------------------------------------------

TEST_F(BridgeRequestsTest, VlApiAnswersEveryReplyAndFailsOnTransport)
{
    // Logging in first gives the request a session; its id, s1, is what the s_id check below
    // expects to find.
    logIn();
    // The stand-in echoes the page's parameters; a refusal is answered as a success too.
    KRHtmlToApp::vlApi({{"action", "lbbs/bridge_echo"}, {"value", {{"text", "你好'</script>"}}}}, page);
    auto echo = successJson(answer(), "lbbs/bridge_echo");
    ASSERT_TRUE(echo);
    // The quote and the closing script tag have to survive the query, the server's reply and the
    // script literal unchanged.
    EXPECT_EQ((*echo)["echo"], (base::Json{{"text", "你好'</script>"}}));
    auto sent = server().requests("lbbs/bridge_echo");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].param("s_id"), "s1");

    // A ret of 0 is the server's business, not the bridge's: the reply reaches the page whole,
    // with its message, and the page decides what to do. The fail statement is kept for the
    // dropped connection tested next.
    const base::Json refusal = {{"ret", 0}, {"msg", "没有权限"}};
    server().enqueue("lbbs/bridge_echo", standin::Reply::json(refusal));
    KRHtmlToApp::vlApi({{"action", "lbbs/bridge_echo"}}, page);
    EXPECT_EQ(successJson(answer(), "lbbs/bridge_echo"), refusal);

    server().enqueue("lbbs/bridge_echo", standin::Reply::dropped());
    KRHtmlToApp::vlApi({{"action", "lbbs/bridge_echo"}}, page);
    EXPECT_EQ(answer(), "javascript:vl.fail('lbbs/bridge_echo',);");

    // A key that would end the statement's literal stays inside it.
    server().enqueue("x');alert(1);//", standin::Reply::json({{"ret", 1}}));
    KRHtmlToApp::vlApi({{"action", "x');alert(1);//"}}, page);
    // With 0 as its start position rfind looks at the beginning alone, so the check covers the
    // escaped key and leaves the JSON after it aside.
    EXPECT_EQ(answer().rfind("javascript:vl.success('x\\');alert(1);//',", 0), 0u);
}

TEST_F(BridgeRequestsTest, VlApiHealsAnExpiredSessionAndStillAnswersThePage)
{
    logIn();
    const base::Json expired = {{"ret", 0}, {"msg", "session_error"}};
    // Both replies are queued before the call, since the expired one sets off the request for a
    // new session without the test having another turn.
    server().enqueue("lbbs/bridge_echo", standin::Reply::json(expired));
    server().enqueue("comm/get_udid_session", standin::Reply::json({{"ret", 1}, {"session_id", "renewed"}}));
    KRHtmlToApp::vlApi({{"action", "lbbs/bridge_echo"}, {"value", base::Json::object()}}, page);
    // The page gets the session_error reply itself, as a success statement. The renewal is a
    // separate request, so it is waited for on its own below.
    EXPECT_EQ(successJson(answer(), "lbbs/bridge_echo"), expired);
    ASSERT_TRUE(pumpUntil([&] { return server().requests("comm/get_udid_session").size() == 1; }));
    waitUntilIdle();
}

TEST_F(BridgeRequestsTest, RequestsAndFilesStayOffForeignPages)
{
    // With a session in place, a missing log-in cannot be the reason why the calls below do
    // nothing.
    logIn();
    server().on("/elsewhere.html", [](const standin::Request&) {
        return standin::Reply::text("<title>elsewhere</title>", "text/html");
    });
    // The same stand-in, named by another host: not the community site.
    page->loadRequest({"http://localhost:" + std::to_string(server().port()) + "/elsewhere.html"});
    // The calls are judged by the page that is showing, so the foreign one has to be loaded before
    // they are made.
    ASSERT_TRUE(pumpUntil([&] { return !server().requests("/elsewhere.html").empty(); }));
    waitUntilIdle();
    server().clearRequests();
    // The web view is the same one as before, so the check is that its list of answers does not
    // grow.
    const size_t answers = page->evaluatedScripts().size();
    const std::string calls[] = {
        "vaz://wy.vlApi?" + base::percentEncode(R"({"action":"lbbs/bridge_echo"})") + "#",
        "vaz://wy.openFile?" + base::percentEncode(R"({"fid":"7712","fname":"a.pdf"})") + "#",
        "vaz://wy.ajax?" + base::percentEncode(base::Json{{"url", host() + "/bridge/ajax/html"}}.dump())
            + "#",
    };
    for (const std::string& call : calls) {
        SCOPED_TRACE(call);
        EXPECT_FALSE(KRHtmlToApp::isJsWithUrlStr(call, asking, page, ui::WebFrame::mainFrame()));
    }
    // The false results alone would not show that nothing was sent. Once the network is idle, the
    // log, the answers and the alerts are checked as well.
    waitUntilIdle();
    EXPECT_TRUE(server().requests().empty());
    EXPECT_EQ(page->evaluatedScripts().size(), answers);
    EXPECT_TRUE(alertsOnScreen().empty());
}

// ---- openFile ------------------------------------------------------------------------------------

// Downloads are written down; each ends as the test says.
struct RecordedDownload {
    KRHtmlToApp::AttachmentDownload download;
};

class BridgeOpenFileTest : public BridgeRequestsTest {
protected:
    void SetUp() override
    {
        BridgeRequestsTest::SetUp();
        // A member's session the sample issued: its address requests need one.
        logIn();
        // The renewal reports through a callback, so the flag is polled; without the wait a test
        // could ask for an address before the new session is there.
        bool renewed = false;
        NetRequest::requestUdidSessionCompletion([&](bool ok) { renewed = ok; });
        ASSERT_TRUE(pumpUntil([&] { return renewed; }));
        server().clearRequests();
        // A plain screen takes the preview's place and keeps the route and parameters it was
        // opened with, so that a test can read which path was to be shown.
        ScreenRouter::shared().registerRoute(routes::kFilePreview, [](const base::Json& parameters) {
            auto screen = std::make_shared<RoutedScreen>();
            screen->route = routes::kFilePreview;
            screen->parameters = parameters;
            return screen;
        });
        // The asking screen sits in a navigation controller, where the preview is pushed.
        list = std::make_shared<KRViewController>();
        navigation = std::make_shared<ui::NavigationController>(list);
        window->setRootViewController(navigation);
        settle();
        // openFileWithReply takes no screen as an argument, unlike openFile, so the shared object
        // is told which one is asking.
        KRHtmlToApp::sharedKRHtmlToApp().setVc(list);
        KRHtmlToApp::setAttachmentDownloader([this](KRHtmlToApp::AttachmentDownload download) {
            downloads.push_back(std::move(download));
            return storedName;
        });
    }

    // Asks for the file and waits for the address request to be answered.
    void open(const base::Json& file)
    {
        // Some tests open more than one file, so the wait is for one request more than there was.
        // A failed ASSERT_TRUE here leaves this helper but not the test that called it.
        const size_t before = server().requests("upload/get_signa").size();
        KRHtmlToApp::openFile(file, list);
        ASSERT_TRUE(pumpUntil([&] { return server().requests("upload/get_signa").size() > before; }));
        waitUntilIdle();
        settle();
    }

    std::shared_ptr<RoutedScreen> pushed() const
    {
        // Null as long as `list` is on top, since it is no RoutedScreen; a null therefore means
        // that no preview was pushed.
        return std::dynamic_pointer_cast<RoutedScreen>(navigation->topViewController());
    }

    // An alert stays in alertsOnScreen() until it is dismissed, so this is called between steps
    // that compare the whole list.
    void dismissAlerts()
    {
        ui.dismissAlerts();
        settle();
    }

    std::shared_ptr<KRViewController> list;
    std::shared_ptr<ui::NavigationController> navigation;
    std::vector<KRHtmlToApp::AttachmentDownload> downloads;
    // What the recorded downloader returns as the name the file was stored under. A test sets it
    // to play a name that was already taken; left alone, the record keeps the name that was asked
    // for.
    std::string storedName;
};

TEST_F(BridgeOpenFileTest, AFileOnTheDeviceOpensItsPreviewAndDownloadsNothing)
{
    // The stored file is called 路线.pdf and the page asks for another name, so the equal checksum
    // is what makes the match.
    auto present = std::make_shared<localAttachment>();
    present->AttachmentPath = AttachmentType::GetDownloadPath() + "/路线.pdf";
    present->fileMD5 = "0123456789abcdef0123456789abcdef";
    KRAPPObject::shareObject().addFileModel(present);

    open({{"fid", "7712"}, {"fname", "西山环线路线说明.pdf"}, {"fsize", "1024"}, {"fmd5", present->fileMD5}});
    ASSERT_TRUE(pushed());
    EXPECT_EQ(pushed()->route, routes::kFilePreview);
    EXPECT_EQ(pushed()->parameters["url"], present->AttachmentPath);
    EXPECT_TRUE(downloads.empty());
    // Still one: opening a file that is already there adds no second record.
    EXPECT_EQ(KRAPPObject::shareObject().fileModelArrM().size(), 1u);
    EXPECT_TRUE(alertsOnScreen().empty());

    // The address request carried the file's id in the enciphered field.
    auto requests = server().requests("upload/get_signa");
    ASSERT_EQ(requests.size(), 1u);
    // The steps run backwards from how the field was made: Base64 is decoded first and the result
    // deciphered with DES, which leaves {"file_id":"7712"}.
    auto plain = krmsg().decryptUseDES(Base64::decodeString(requests[0].param("data")));
    ASSERT_TRUE(plain);
    EXPECT_EQ(base::parseJson(*plain), (base::Json{{"file_id", "7712"}}));

    // A file without a checksum is never taken for one on the device that has none either.
    auto unchecked = std::make_shared<localAttachment>();
    // Neither this record nor the file asked for next has a checksum. If two missing ones counted
    // as equal, the old file would open and no download would be recorded.
    unchecked->AttachmentPath = AttachmentType::GetDownloadPath() + "/旧文件.pdf";
    KRAPPObject::shareObject().addFileModel(unchecked);
    open({{"fid", "7712"}, {"fname", "新文件.pdf"}});
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].name, "新文件.pdf");
}

TEST_F(BridgeOpenFileTest, ADownloadIsListedAtOnceAndReportsItsEnd)
{
    // The sample's own address for its attachment 7712.
    open({{"fid", 7712}, {"fname", "西山环线路线说明.pdf"}, {"fsize", 2048.5}, {"fmd5", "feedface"}});
    // The id was given as a number this time and as a text in the other tests; the sample finds
    // its attachment either way.
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].url, host() + "/attachments/route-notes.pdf");
    EXPECT_EQ(downloads[0].folder, AttachmentType::GetDownloadPath());
    EXPECT_EQ(downloads[0].name, "西山环线路线说明.pdf");

    const auto& files = KRAPPObject::shareObject().fileModelArrM();
    ASSERT_EQ(files.size(), 1u);
    // The pointer is copied out of the list, so the test still holds this very record after the
    // second download has changed the positions.
    std::shared_ptr<localAttachment> record = files[0];
    EXPECT_EQ(record->Name, "西山环线路线说明.pdf");
    EXPECT_EQ(record->AttachmentPath, AttachmentType::GetDownloadPath() + "/西山环线路线说明.pdf");
    EXPECT_EQ(record->format, ".pdf");
    EXPECT_EQ(record->AttSize, 2048.5);
    // The state is 1 from the moment the download is handed over and becomes 2 when success() is
    // called. The record is listed before the transfer has ended.
    EXPECT_EQ(record->downloadState, 1);
    EXPECT_EQ(record->fileMD5, "feedface");
    EXPECT_EQ(pushed(), nullptr);

    downloads[0].success();
    settle();
    EXPECT_EQ(record->downloadState, 2);
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:文件“西山环线路线说明.pdf”下载成功"});
    dismissAlerts();

    // A failed download says so, and its record stays listed as downloading.
    storedName = "notes2.txt"; // the asked name was taken: the record follows the stored one
    open({{"fid", "7715"}, {"fname", "notes.txt"}});
    ASSERT_EQ(downloads.size(), 2u);
    // A new record goes to the front, so the second download is found at 0 and the first one has
    // moved back.
    std::shared_ptr<localAttachment> second = KRAPPObject::shareObject().fileModelArrM().at(0);
    EXPECT_EQ(second->Name, "notes2.txt");
    EXPECT_EQ(second->AttachmentPath, AttachmentType::GetDownloadPath() + "/notes2.txt");
    downloads[1].failure();
    settle();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:文件“notes2.txt”下载失败"});
    EXPECT_EQ(second->downloadState, 1);
}

TEST_F(BridgeOpenFileTest, RefusalShowsItsMessageAndATransportFailureIsSilent)
{
    // An id the sample does not have.
    open({{"fid", "404"}, {"fname", "a.pdf"}});
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:附件不存在或已被删除"});
    dismissAlerts();

    // The refusal's alert was dismissed just before, so an empty list after this step shows that
    // the dropped connection raised none.
    server().enqueue("upload/get_signa", standin::Reply::dropped());
    open({{"fid", "7712"}, {"fname", "a.pdf"}});
    EXPECT_TRUE(alertsOnScreen().empty());
    EXPECT_TRUE(downloads.empty());
    EXPECT_TRUE(KRAPPObject::shareObject().fileModelArrM().empty());
}

// Names and replies from outside: whatever they hold, a file lands only inside the download folder,
// only a web address is downloaded, and nothing else happens.
TEST_F(BridgeOpenFileTest, HostileNamesAndRepliesAreHarmless)
{
    const std::string folder = AttachmentType::GetDownloadPath();
    // Far above the limit: the name must come out as 196 letters plus the 4 characters of .pdf,
    // 200 in all. The cut is made in front of the ending, so the file keeps its type.
    const std::string huge(5000, 'n');
    struct NameCase {
        base::Json fname;
        std::string name;
    };
    // Slashes and control characters go, and so do dots at the front: ../../evil.txt becomes
    // evil.txt, /etc/passwd becomes etcpasswd. When nothing usable is left, or the value is
    // missing or not a text, the name is 默认名称.
    const NameCase names[] = {
        {"../../evil.txt", "evil.txt"},
        {"..", "默认名称"},
        {"/etc/passwd", "etcpasswd"},
        {"\x01/\x7f", "默认名称"},
        {" . ", "默认名称"},
        {huge + ".pdf", std::string(196, 'n') + ".pdf"},
        {"", "默认名称"},
        {nullptr, "默认名称"},
        {base::Json::array({"a"}), "默认名称"},
        {"报告.pdf", "报告.pdf"},
    };
    for (const NameCase& c : names) {
        SCOPED_TRACE(c.fname.dump().substr(0, 40));
        base::Json file = {{"fid", "1"}};
        if (!c.fname.is_null())
            file["fname"] = c.fname;
        const std::string name = KRHtmlToApp::openFileName(file);
        EXPECT_EQ(name, c.name);
        // size() counts bytes, not characters, so the limit of 200 is one of bytes; a Chinese
        // character takes three of them in UTF-8.
        EXPECT_LE(name.size(), 200u);
        EXPECT_EQ(name.find('/'), std::string::npos);
        EXPECT_FALSE(name.starts_with("."));
        // lexically_normal resolves .. by the text alone, so no file has to exist. The parent must
        // be the download folder itself, which rules out a subfolder as well as a place outside
        // it.
        const std::filesystem::path joined = std::filesystem::path(folder) / name;
        EXPECT_EQ(joined.lexically_normal().parent_path(), std::filesystem::path(folder).lexically_normal());
    }

    struct ReplyCase {
        base::Json reply;
        const char* alert; // nullptr: none
        bool downloads;
    };
    // Any ret that does not read as 0 counts as consent, "1" and -1 included, and then the address
    // must start with http or https in whatever letter case. A ret that reads 0 shows msg, even a
    // missing one; a reply that is no object does nothing at all.
    const ReplyCase replies[] = {
        {{{"ret", 1}}, "提示:文件“a.pdf”下载失败", false}, // no address
        {{{"ret", 1}, {"download_url", "file:///etc/passwd"}}, "提示:文件“a.pdf”下载失败", false},
        {{{"ret", 1}, {"download_url", "javascript:alert(1)"}}, "提示:文件“a.pdf”下载失败", false},
        {{{"ret", 1}, {"download_url", 42}}, "提示:文件“a.pdf”下载失败", false},
        {{{"ret", "abc"}, {"msg", "x"}}, "提示:x", false}, // a text without a number reads 0
        {{{"ret", nullptr}}, "提示:", false},
        {{{"ret", "1"}, {"download_url", "HTTP://h/a.pdf"}}, nullptr, true},
        {{{"ret", -1}, {"download_url", "https://h/a.pdf"}}, nullptr, true},
        {base::Json::array({1}), nullptr, false},
        {"text", nullptr, false},
    };
    for (const ReplyCase& c : replies) {
        SCOPED_TRACE(c.reply.dump());
        // Both lists are emptied for each case, because the counts below are compared with 0 or 1.
        downloads.clear();
        KRAPPObject::shareObject().removeAllFileModels();
        // Starts where the server's reply would arrive, so no request is made. The size 1e999 lies
        // beyond the largest double, about 1.8e308, and is the endless one checked below.
        KRHtmlToApp::openFileWithReply({{"fname", "a.pdf"}, {"fsize", "1e999"}}, c.reply);
        settle();
        EXPECT_EQ(alertsOnScreen(), c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
        dismissAlerts();
        EXPECT_EQ(downloads.size(), c.downloads ? 1u : 0u);
        EXPECT_EQ(KRAPPObject::shareObject().fileModelArrM().size(), c.downloads ? 1u : 0u);
        if (c.downloads) {
            EXPECT_EQ(KRAPPObject::shareObject().fileModelArrM()[0]->AttSize, 0); // an endless size reads 0
        }
        EXPECT_EQ(pushed(), nullptr);
    }
}

} // namespace
