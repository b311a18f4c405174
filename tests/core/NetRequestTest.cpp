/*
 * Checks what the GET and POST helpers send, how a device gets its identity and session, and how
 * failures and closed screens reach the caller. Tests write a stored identity, script the server's
 * replies, send a request, and then compare the received requests with what the database holds.
 * Registration obtains an id and a checksum, and renewal uses both to obtain a session, so the
 * stored record decides which of the two steps runs. Replies arrive asynchronously: tests pump
 * until a condition holds, and wait for idle before claiming that nothing more was sent.
 */
#include "core/net/NetRequest.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVNetRequest.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"

#include "CoreTest.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "ui/ViewController.h"

#include <map>

namespace velmora::test {
namespace {

using standin::Reply;

class NetRequestTest : public CoreServiceTest {
protected:
    // The query (GET) or form (POST) of a received request as a map.
    static std::map<std::string, std::string> fields(const standin::Request& request)
    {
        std::map<std::string, std::string> result;
        // emplace keeps the first value of a repeated key, so the map hides duplicates and order;
        // a test that cares about either compares the query itself.
        for (const auto& [key, value] : request.method == "GET" ? request.query : request.form)
            result.emplace(key, value);
        return result;
    }

    // Replaces the whole stored record, so nothing is left from the previous case. A failed ASSERT
    // leaves just this helper, and the calling test goes on.
    void store(const base::Json& values) { ASSERT_TRUE(SQLDataBase().save(values)); }

    // Read from the bundle so that the expected value follows the configuration.
    std::string secret() const { return base::Bundle::main().infoString("secret_key"); }
};

TEST_F(NetRequestTest, GetCarriesTheCommonParametersAndTheCallerWins)
{
    // expected holds the parameters that depend on the case; the constant ones are added in the
    // loop. In "caller wins" the stored id is 20001 and the caller passes s_udid 77, so s_udid
    // becomes 77 while phone_uid stays 20001.
    struct Case {
        const char* name;
        base::Json stored;
        base::Json parameters;
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"before registration", base::Json::object(), {{"begin", "0"}, {"plen", 10}},
            {{"action", "lbbs/bbs_info"}, {"s_udid", "0"}, {"phone_uid", "0"}, {"s_id", ""}, {"begin", "0"},
                {"plen", "10"}}},
        {"registered", {{"phone_uid", "20001"}, {"session_id", "sess-1"}}, base::Json(),
            {{"action", "lbbs/bbs_info"}, {"s_udid", "20001"}, {"phone_uid", "20001"}, {"s_id", "sess-1"}}},
        {"caller wins", {{"phone_uid", "20001"}, {"session_id", "sess-1"}},
            {{"action", "lbbs/post_info2"}, {"s_id", "mine"}, {"s_udid", "77"}},
            {{"action", "lbbs/post_info2"}, {"s_udid", "77"}, {"phone_uid", "20001"}, {"s_id", "mine"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.stored);
        server().clearRequests();
        // Either callback will do, because this test is about the request and not about the reply.
        bool answered = false;
        NetRequest::urlStr(
            "lbbs/bbs_info", c.parameters, [&](const base::Json&) { answered = true; },
            [&](const net::HttpError&) { answered = true; });
        ASSERT_TRUE(pumpUntil([&] { return answered; }));

        auto requests = server().requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].path, "/10001");
        auto sent = fields(requests[0]);
        // emplace does not overwrite, so a value named by the case would win over a constant added
        // here.
        std::map<std::string, std::string> expected = c.expected;
        expected.emplace("s_tvx_ver", "1.0.0");
        expected.emplace("s_net_status", "wifi");
        expected.emplace("s_tvx_kind", "tolvex_10001");
        expected.emplace("secret_key", secret());
        expected.emplace("s_client", "nqz_wox_79701026");
        // Comparing whole maps also catches a parameter that should not be sent. The number 10
        // given for plen arrives as the text "10".
        EXPECT_EQ(sent, expected);
    }
}

TEST_F(NetRequestTest, SessionErrorStartsOneRecoveryAndStillReachesTheCaller)
{
    // registrations counts the expected identity requests, and udidAfter is the id both stored and
    // used for the renewal.
    struct Case {
        const char* name;
        base::Json stored;
        size_t registrations;
        std::string udidAfter;
    } cases[] = {
        {"stored id renews", {{"phone_uid", "20001"}, {"safe_md5", "m-1"}, {"session_id", "expired"}}, 0,
            "20001"},
        {"no id registers", base::Json::object(), 1, "30001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored id decides the path: with 20001 a renewal is enough, without one a
        // registration has to come first.
        store(c.stored);
        server().clearRequests();
        server().enqueue("lbbs/bbs_info", Reply::json({{"ret", 0}, {"msg", "session_error"}}));
        // Queued for both cases, although the first must not use it; the request count below tells
        // the difference.
        server().enqueue(
            "comm/get_udid_info", Reply::json({{"ret", 1}, {"udid", 30001}, {"safe_md5", "m-3"}}));
        server().enqueue("comm/get_udid_session", Reply::json({{"ret", "1"}, {"session_id", "renewed"}}));

        base::Json seen;
        // A session error is an ordinary reply with ret 0, so it comes through the success
        // callback and not as a transport failure.
        NetRequest::urlStr(
            "lbbs/bbs_info", base::Json(), [&](const base::Json& reply) { seen = reply; },
            [](const net::HttpError&) { FAIL() << "transport failure"; });
        // Waits for the stored session and not for the caller's reply, because the recovery takes
        // further requests of its own.
        ASSERT_TRUE(pumpUntil([&] { return BrintUtil::getSessionIdStr() == "renewed"; }));
        waitUntilIdle();

        EXPECT_EQ(base::stringValue(seen, "msg"), "session_error");
        EXPECT_EQ(server().requests("comm/get_udid_info").size(), c.registrations);
        auto renewals = server().requests("comm/get_udid_session");
        // Exactly one renewal. In the second case it must already carry 30001, the id the
        // registration has just brought, which came as a number and is stored as text.
        ASSERT_EQ(renewals.size(), 1u);
        EXPECT_EQ(renewals[0].param("udid"), c.udidAfter);
        EXPECT_EQ(BrintUtil::getUdidStr(), c.udidAfter);
    }
    // The registration sent the device's description.
    auto registration = server().requests("comm/get_udid_info").at(0);
    // These fields come from the second case, the one that registered; its s_udid is "0" because
    // no id was stored when it was sent.
    EXPECT_EQ(
        registration.param("imei"), "Unique GLOBAL Device Identifier:\n" + NetRequest::deviceIdentifier());
    EXPECT_EQ(registration.param("imsi"), registration.param("imei"));
    EXPECT_EQ(registration.param("android_id"), "ios-device");
    EXPECT_EQ(registration.param("m"), "ios");
    EXPECT_EQ(registration.param("tvx_kind"), "tolvex_10001");
    EXPECT_EQ(registration.param("s_udid"), "0");
    // Together with the length check this pins the identifier to 32 lower-case hexadecimal digits.
    EXPECT_EQ(NetRequest::deviceIdentifier().find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(NetRequest::deviceIdentifier().size(), 32u);
}

TEST_F(NetRequestTest, OverlappingRegistrationsKeepTheFirstIdentity)
{
    // Both calls below start before an identity is stored, so both send a registration. This reply
    // goes to whichever request arrives first.
    server().enqueue("comm/get_udid_info", Reply::json({{"ret", 1}, {"udid", "40001"}, {"safe_md5", "a"}}));
    // The second registration to arrive is answered once the first has finished.
    auto late = server().hold(
        "comm/get_udid_info", Reply::json({{"ret", 1}, {"udid", "40002"}, {"safe_md5", "b"}}));
    // One session reply is enough, since the late registration must not cause a second renewal.
    server().enqueue("comm/get_udid_session", Reply::json({{"ret", 1}, {"session_id", "s-first"}}));

    std::vector<bool> answers;
    NetRequest::requestUdidInfoCompletion([&](bool ok) { answers.push_back(ok); });
    NetRequest::requestUdidInfoCompletion([&](bool ok) { answers.push_back(ok); });
    // The first call has now gone through registration and renewal, so an identity and a session
    // are stored before the held reply is let go.
    ASSERT_TRUE(pumpUntil([&] { return answers.size() == 1; }));
    late->release();
    ASSERT_TRUE(pumpUntil([&] { return answers.size() == 2; }));

    // The late caller is told true as well, because a usable identity exists, although it is not
    // the one its own reply carried.
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_EQ(server().requests("comm/get_udid_info").size(), 2u);
    EXPECT_EQ(server().requests("comm/get_udid_session").size(), 1u);
    // 40002 and its checksum "b" are dropped. Storing them would pair the session of 40001 with
    // another id.
    EXPECT_EQ(BrintUtil::getUdidStr(), "40001");
    EXPECT_EQ(BrintUtil::getSafeMd5Str(), "a");
    EXPECT_EQ(BrintUtil::getSessionIdStr(), "s-first");
}

TEST_F(NetRequestTest, RegistersAgainstTheSampleCommunity)
{
    // No replies are scripted: the sample data has to answer both the registration and the
    // renewal.
    server().loadSample(VELMORA_SOURCE_DIR "/resources/sample");
    std::optional<bool> answer;
    NetRequest::requestUdidInfoCompletion([&](bool ok) { answer = ok; });
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, true);
    EXPECT_TRUE(BrintUtil::hasUdid());
    EXPECT_TRUE(BrintUtil::hasSessionId());
    EXPECT_NE(BrintUtil::getSafeMd5Str(), "null");
    auto renewals = server().requests("comm/get_udid_session");
    ASSERT_EQ(renewals.size(), 1u);
    // The renewal must send the id and checksum that were stored from the registration reply.
    EXPECT_EQ(renewals[0].param("udid"), BrintUtil::getUdidStr());
    EXPECT_EQ(renewals[0].param("safe_md5"), BrintUtil::getSafeMd5Str());
}

TEST_F(NetRequestTest, RegistrationSendsOnlyWhatIsMissing)
{
    // An id of two characters such as "12" counts as missing, so that case registers even though a
    // session is stored.
    struct Case {
        const char* name;
        base::Json stored;
        const char* route; // the one request expected, or nullptr
    } cases[] = {
        {"identity and session stored", {{"phone_uid", "50001"}, {"session_id", "sess-xyz"}}, nullptr},
        {"no session", {{"phone_uid", "50001"}, {"safe_md5", "m"}}, "comm/get_udid_session"},
        {"id of two characters", {{"phone_uid", "12"}, {"session_id", "sess-xyz"}}, "comm/get_udid_info"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.stored);
        server().clearRequests();
        // Both routes refuse, so whichever request is sent ends the sequence, and the total of one
        // shows where it began.
        server().enqueue("comm/get_udid_info", Reply::json({{"ret", 0}, {"msg", "refused"}}));
        server().enqueue("comm/get_udid_session", Reply::json({{"ret", 0}, {"msg", "refused"}}));
        std::optional<bool> answer;
        NetRequest::requestUdidInfoCompletion([&](bool ok) { answer = ok; });
        if (!c.route) {
            // Checked without pumping: with nothing to fetch, the completion runs before the call
            // returns.
            EXPECT_EQ(answer, true);
            EXPECT_EQ(net::HttpClient::shared().activeCount(), 0u);
            // A request started later by a queued task would still be caught by the empty list
            // below.
            waitUntilIdle();
            EXPECT_TRUE(server().requests().empty());
            continue;
        }
        ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(answer, false);
        auto requests = server().requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].route(), c.route);
        EXPECT_EQ(SQLDataBase().query(), c.stored); // a refused request changes nothing
    }
}

TEST_F(NetRequestTest, IdentityRepliesStoreOnlyACompleteIdentityAndAreNotChecked)
{
    // No id yet ("0" counts as none) but a stale session: a registration must leave it alone unless
    // it brings a whole identity.
    const base::Json unregistered = {{"phone_uid", "0"}, {"session_id", "stale"}};
    // Has an id but no session, so a call goes straight to the renewal.
    const base::Json registered = {{"phone_uid", "50001"}, {"safe_md5", "m-5"}};
    const base::Json identity = {{"ret", 1}, {"udid", "30001"}, {"safe_md5", "m-3"}};
    const base::Json sessionError = {{"ret", 0}, {"msg", "session_error"}};
    // A null reply means the step must not take place. Replies that lack ret, have a negative ret
    // or miss a needed field all have to give the answer false.
    struct Case {
        const char* name;
        base::Json stored;
        base::Json registrationReply; // null: no registration expected
        base::Json renewalReply; // null: no renewal expected
        bool answer;
        // A complete identity replaces the record: the udid is also stored as phone_uid, the
        // number 1 becomes the text "1", and the stale session is gone. It stays that way even if
        // the renewal then fails.
        base::Json storedAfter;
    } cases[] = {
        {"registration: session_error", unregistered, sessionError, nullptr, false, unregistered},
        {"registration: negative ret", unregistered, {{"ret", -1}, {"udid", "30001"}, {"safe_md5", "m"}},
            nullptr, false, unregistered},
        {"registration: no udid", unregistered, {{"ret", 1}, {"safe_md5", "m"}}, nullptr, false,
            unregistered},
        {"registration: null udid", unregistered, {{"ret", 1}, {"udid", nullptr}, {"safe_md5", "m"}}, nullptr,
            false, unregistered},
        {"registration: msg without ret", unregistered, {{"msg", "session_error"}}, nullptr, false,
            unregistered},
        {"renewal: session_error", registered, nullptr, sessionError, false, registered},
        {"renewal: negative ret", registered, nullptr, {{"ret", -1}, {"session_id", "s"}}, false, registered},
        {"renewal: no session_id", registered, nullptr, {{"ret", 1}}, false, registered},
        {"renewal: msg without ret", registered, nullptr, {{"msg", "session_error"}}, false, registered},
        {"registration, then renewal: session_error", unregistered, identity, sessionError, false,
            {{"ret", "1"}, {"udid", "30001"}, {"safe_md5", "m-3"}, {"phone_uid", "30001"}}},
        {"registration, then renewal", unregistered, identity, {{"ret", "1"}, {"session_id", "fresh"}}, true,
            {{"ret", "1"}, {"udid", "30001"}, {"safe_md5", "m-3"}, {"phone_uid", "30001"},
                {"session_id", "fresh"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.stored);
        server().clearRequests();
        // One scripted answer each; anything sent beyond it is counted below.
        if (!c.registrationReply.is_null())
            server().enqueue("comm/get_udid_info", Reply::json(c.registrationReply));
        if (!c.renewalReply.is_null())
            server().enqueue("comm/get_udid_session", Reply::json(c.renewalReply));

        std::optional<bool> answer;
        NetRequest::requestUdidInfoCompletion([&](bool ok) { answer = ok; });
        ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
        // The answer may come before a stray request is sent, so the counts are taken once
        // everything is quiet.
        waitUntilIdle();

        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(SQLDataBase().query(), c.storedAfter);
        // The expected counts follow from the script: one request for each reply given, zero for a
        // null one.
        const size_t registrations = c.registrationReply.is_null() ? 0 : 1;
        const size_t renewals = c.renewalReply.is_null() ? 0 : 1;
        EXPECT_EQ(server().requests("comm/get_udid_info").size(), registrations);
        EXPECT_EQ(server().requests("comm/get_udid_session").size(), renewals);
        // An ordinary request answered with session_error starts a recovery. The identity requests
        // must not, or a refusal would lead to another registration or renewal.
        EXPECT_EQ(server().requests().size(), registrations + renewals); // nothing else was started
    }
}

TEST_F(NetRequestTest, FailedRegistrationIsReportedToTheCrashReporter)
{
    // The connection is dropped without a reply, so this is a transport failure and not a refusal
    // by the service.
    server().enqueue("comm/get_udid_info", Reply::dropped());
    std::optional<bool> answer;
    NetRequest::requestUdidInfoCompletion([&](bool ok) { answer = ok; });
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, false);
    // "0" is what is returned while no id is stored.
    EXPECT_EQ(BrintUtil::getUdidStr(), "0");

    auto reports = kits::CrashReporter::shared().exceptions();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].tag, 11587);
    EXPECT_EQ(reports[0].name, "SecurityUid");
    EXPECT_EQ(reports[0].reason, "BadRequest");
    ASSERT_EQ(reports[0].logs.size(), 2u);
    EXPECT_EQ(reports[0].logs[0].level, 3);
    EXPECT_EQ(reports[0].logs[0].tag, "");
    // rfind with position 0 can match just at the start, so a result of 0 means the text begins
    // with this prefix.
    EXPECT_EQ(reports[0].logs[0].text.rfind("请求参数params = {\"tvx_kind\":\"tolvex_10001\"", 0), 0u);
    EXPECT_EQ(reports[0].logs[1].level, 3);
    EXPECT_EQ(reports[0].logs[1].text.rfind("错误信息request = {", 0), 0u);
    // The failure names the address it went to; its secret stays out of the report.
    for (const auto& line : reports[0].logs)
        EXPECT_EQ(line.text.find(secret()), std::string::npos) << line.text;
}

TEST_F(NetRequestTest, OneBlockFormGetsAFailureWithoutRet)
{
    // Applies to requests sent from here on; the advance of 1.5 s below goes past this limit.
    NetRequest::setTimeoutForTesting(1.0);
    Reply slow = Reply::json({{"ret", 1}});
    slow.hold = std::make_shared<standin::Hold>(); // only the time-out ends it
    server().enqueue("lbbs/bbs_info", slow);
    server().enqueue("lbbs/post_info2", Reply::json({{"ret", "1"}, {"msg", "ok"}}));

    std::vector<base::Json> received;
    NetRequest request;
    // In this form a single callback receives both replies and failures, so the caller has to tell
    // them apart by their content.
    request.urlStr(
        "lbbs/bbs_info", base::Json(), [&](const base::Json& value) { received.push_back(value); });
    request.urlStr(
        "lbbs/post_info2", base::Json(), [&](const base::Json& value) { received.push_back(value); });
    // The second request must be answered before the clock moves, or it would time out together
    // with the held one.
    ASSERT_TRUE(pumpUntil([&] { return received.size() == 1; }));
    advance(1.5);
    ASSERT_TRUE(pumpUntil([&] { return received.size() == 2; }));

    // The reply comes first; the time-out hands over the failure's user info.
    EXPECT_EQ(base::intValue(received[0], "ret"), 1);
    EXPECT_TRUE(received[1].is_object());
    // With ret missing, intValue falls back to 0, so a caller that tests ret for 1 treats the
    // time-out like a refusal.
    EXPECT_FALSE(received[1].contains("ret"));
    EXPECT_EQ(base::intValue(received[1], "ret"), 0);
}

TEST_F(NetRequestTest, PostCarriesItsOwnCommonParameters)
{
    store({{"phone_uid", "20001"}, {"session_id", "sess-1"}});
    server().enqueue("/wallet/user/account_list", Reply::text(R"({"ret":0,"msg":"plain"})", "text/plain"));

    // Starts as null, which is how the wait below sees that no reply has come yet.
    base::Json reply;
    KRVNetRequest::postJSONWithBaseUrl(
        ApiUrl::getQMBaseUrl(), ApiUrl::getQMAccountList(), {{"uid", "override"}, {"page", 2}},
        [&](const base::Json& value) { reply = value; }, [](const net::HttpError&) { FAIL() << "refused"; });
    ASSERT_TRUE(pumpUntil([&] { return !reply.is_null(); }));
    EXPECT_EQ(base::stringValue(reply, "msg"), "plain"); // text/plain JSON is accepted, ret 0 is no failure

    auto sent = server().requests("/wallet/user/account_list");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    // Everything travels in the form body, with nothing in the address.
    EXPECT_TRUE(sent[0].query.empty());
    // Four common fields join the caller's two. They differ from the GET set: app_kind is sent,
    // while phone_uid and secret_key are not.
    EXPECT_EQ(fields(sent[0]),
        (std::map<std::string, std::string>{{"s_id", "sess-1"}, {"app_kind", "tolvex_10001"},
            {"s_udid", "20001"}, {"s_client", "nqz_wox_79701026"}, {"uid", "override"}, {"page", "2"}}));
}

TEST_F(NetRequestTest, PostToAFullActionAddressAndTheInstanceForm)
{
    bool done = false;
    // The address already holds the action, so the path argument stays empty.
    KRVNetRequest::postJSONWithBaseUrl(
        ApiUrl::v1BaseWithAction("upload/get_signa"), "", {{"data", "cipher"}},
        [&](const base::Json&) { done = true; }, [&](const net::HttpError&) { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    auto signa = server().requests("upload/get_signa");
    ASSERT_EQ(signa.size(), 1u);
    EXPECT_EQ(signa[0].path, "/10001");
    // The query keeps just the two parameters of the address, in this order, and the caller's data
    // goes into the form.
    EXPECT_EQ(signa[0].query,
        (std::vector<std::pair<std::string, std::string>>{
            {"action", "upload/get_signa"}, {"secret_key", secret()}}));
    EXPECT_EQ(fields(signa[0]).at("data"), "cipher");

    // An instance carries its own base address and common parameters, which take the place of
    // those built from the stored identity.
    KRVNetRequest wallet(ApiUrl::getQMTestBaseUrl(), {{"s_id", "p-1"}, {"app_kind", "k"}, {"s_udid", "9"}});
    // Must be cleared, or the next wait would end at once on the first request's result.
    done = false;
    wallet.postJSONWithUrlStr(
        "order/recharge", {{"s_udid", "10"}, {"money", "6"}}, [&](const base::Json&) { done = true; },
        [&](const net::HttpError&) { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    auto recharge = server().requests("/wallet/order/recharge");
    ASSERT_EQ(recharge.size(), 1u);
    // The caller's s_udid 10 replaces the instance's 9, and the other two common fields pass
    // through unchanged.
    EXPECT_EQ(fields(recharge[0]),
        (std::map<std::string, std::string>{
            {"s_id", "p-1"}, {"app_kind", "k"}, {"s_udid", "10"}, {"money", "6"}}));
}

TEST_F(NetRequestTest, ReverseGeocodingAnswersOnlyOk)
{
    std::vector<base::Json> answers;
    auto ask = [&] {
        NetRequest::requestAddrWithLat(29.65f, 91.1f, [&](const base::Json& r) { answers.push_back(r); });
    };
    // Of the three replies one qualifies: this one has the wrong status, the next the wrong
    // content type. It does not matter which call receives which.
    server().enqueue("/map/geocoder", Reply::text(R"({"status":"INVALID"})", "text/javascript"));
    server().enqueue("/map/geocoder", Reply::json({{"status", "OK"}})); // wrong content type: dropped
    server().enqueue("/map/geocoder", Reply::text(R"({"status":"OK","result":{}})", "text/javascript"));
    ask();
    ask();
    ask();
    // Two of the calls never run their callback, so the wait is on the requests received and on
    // the client having none active.
    ASSERT_TRUE(pumpUntil([&] {
        return server().requests("/map/geocoder").size() == 3 && net::HttpClient::shared().activeCount() == 0;
    }));
    waitUntilIdle();
    ASSERT_EQ(answers.size(), 1u);
    // The dropped OK reply has no result, so this shows that the answer came from the third reply.
    EXPECT_TRUE(answers[0].contains("result"));
    auto sent = server().requests("/map/geocoder").at(0);
    // The arguments are floats: the nearest one to 91.1 is about 91.0999985, which prints as
    // 91.099998 with six decimals.
    EXPECT_EQ(sent.param("location"), "29.650000,91.099998");
    EXPECT_EQ(sent.param("output"), "json");
    EXPECT_EQ(sent.param("key"), base::Bundle::main().infoString("baiduMap_key"));
    // The map service gets its own parameters, without the user's session.
    EXPECT_FALSE(sent.hasParam("s_id"));
}

TEST_F(NetRequestTest, ClosedScreenCancelsItsRequestsAndDropsTheirCompletions)
{
    store({{"phone_uid", "20001"}, {"session_id", "sess-1"}});
    struct Case {
        const char* name;
        const char* route;
        // Wraps the GET and the POST helper in one signature, so both go through the same steps
        // below.
        std::function<net::HttpTask(NetRequest::Success, NetRequest::Failure)> send;
    } cases[] = {
        {"get", "lbbs/bbs_info",
            [](NetRequest::Success success, NetRequest::Failure failure) {
                return NetRequest::urlStr(
                    "lbbs/bbs_info", base::Json(), std::move(success), std::move(failure));
            }},
        {"post", "/wallet/user/account_list",
            [](NetRequest::Success success, NetRequest::Failure failure) {
                return KRVNetRequest::postJSONWithBaseUrl(ApiUrl::getQMBaseUrl(), ApiUrl::getQMAccountList(),
                    base::Json(), std::move(success), std::move(failure));
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        // Long enough never to come within the test: only the cancel can end the request.
        Reply slow = Reply::json({{"ret", 1}});
        slow.hold = std::make_shared<standin::Hold>();
        server().enqueue(c.route, slow);

        auto screen = std::make_shared<ui::ViewController>();
        int completions = 0;
        // The generic parameter lets one lambda serve as both the success and the failure
        // callback, whose argument types differ.
        auto count = [&completions](const auto&) { ++completions; };
        // The scope now owns the cancelling, and the returned handle lets the test watch the task
        // after the screen is gone.
        net::HttpTask task = screen->requestScope().add(c.send(count, count));
        // guard wraps a callback that is not tied to a request, so that it does nothing once the
        // scope has ended.
        auto later = screen->requestScope().guard([&completions] { ++completions; });
        // Waits until the server has the request, so the cancel meets one that is really under
        // way.
        ASSERT_TRUE(pumpUntil([&] { return !server().requests(c.route).empty(); }));
        ASSERT_TRUE(task.isActive());

        // This is the test's own reference to the screen; dropping it must destroy the screen, and
        // its scope then cancels the task at once, with no pumping needed.
        screen.reset();
        EXPECT_FALSE(task.isActive());
        EXPECT_EQ(net::HttpClient::shared().activeCount(), 0u);
        // The wrapper can still be called after the screen is gone and must not reach the counter.
        later();
        // Gives a completion that was already queued the chance to run before the count is
        // checked.
        waitUntilIdle();
        EXPECT_EQ(completions, 0);
    }
}

} // namespace
} // namespace velmora::test
