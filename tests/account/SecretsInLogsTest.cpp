/*
 * Walks one member's account life through the app, from login, registration and reset to the
 * change requests and the older pages, then searches console lines and crash reports for secrets
 * used on the way. Passwords, their digests, SMS codes and session ids are gathered as each step
 * produces them, and all are compared with all collected text at the end. The steps depend on each
 * other: a later one logs in with the password and phone an earlier one set. Console output is
 * captured in pieces, because the codes needed to go on are read from it.
 */
#include "AccountTestSupport.h"

#include "account/change/HNPChangePhoneNumberVc.h"
#include "account/change/UpdatePwdTableViewController.h"
#include "account/login/LoginViewController.h"
#include "account/login/NewLoginContoller.h"
#include "account/password/KRRetrievePassword.h"
#include "account/public/AccountScreens.h"
#include "account/register/KRSmsRegisterVC.h"
#include "account/register/QuilRegisterController.h"
#include "base/Log.h"
#include "core/app/KRAppSetting.h"
#include "core/crypto/MyMD5.h"
#include "kits/CrashReporter.h"
#include "support/SettingsDocument.h"
#include "ui/Factories.h"
#include "ui/NavigationController.h"
#include "uikit/screens/ScreenRouter.h"

#include <cctype>
#include <regex>
#include <sstream>

using namespace velmora::test;

namespace {

// A member the server knows from the start, so the first login and the reset need no registration
// before them.
constexpr const char* kSampleMember = "13800000000";
constexpr const char* kSamplePassword = "velmora1";
// The stand-in prints the codes it sends for whoever tries the sample by hand: the service's line,
// not the client's.
const std::regex kCodeLine("standin: the SMS for (\\d+) reads (\\d+)");

// Drives every account request against the stand-in with the console at its most talkative, and
// collects what was written and what the crash reporter kept.
class SecretsInLogsTest : public AccountTest {
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        account::registerScreens();
        ScreenRouter::shared().registerRoute(QuilRegisterController::kFollowGuide,
            [](const base::Json&) { return std::make_shared<ui::ViewController>(); });
        // Debug lets the least important lines through too. Capturing starts last, so what the
        // setup itself printed is not collected.
        base::setMinimumLogLevel(base::LogLevel::Debug);
        ::testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        collect();
        AccountTest::TearDown();
    }
    // What the console got so far, the SMS codes the stand-in printed taken aside.
    void collect()
    {
        // Fetching the captured text ends the capture, and Google Test allows one at a time, so it
        // is started again below. Each call therefore adds the output written since the one
        // before.
        std::istringstream lines(::testing::internal::GetCapturedStderr());
        for (std::string line; std::getline(lines, line);) {
            std::smatch match;
            // A search rather than a full match, so text around the sentence does not matter. The
            // second group is the code, the first the phone number. These lines hold a code by
            // design and would fail the final check if they stayed in console.
            if (std::regex_search(line, match, kCodeLine))
                codes.push_back(match[2]);
            else
                console.push_back(line);
        }
        ::testing::internal::CaptureStderr();
    }
    // The last code the stand-in sent.
    std::string lastCode()
    {
        // Output is read up to this moment, so the code must have been sent already; callers first
        // wait for the page's countdown to begin.
        collect();
        EXPECT_FALSE(codes.empty());
        // EXPECT does not stop the function, and back() on an empty vector is undefined, hence the
        // empty string.
        return codes.empty() ? "" : codes.back();
    }
    // Both forms count as secret, since some requests carry the password as typed and others its
    // MD5 digest.
    void secretPassword(const std::string& password)
    {
        secrets.push_back(password);
        secrets.push_back(MyMD5::md5(password));
    }
    // Reads the session stored at this moment, so it is called after each login, before another
    // one replaces it. An empty id is refused because an empty search text would be found in
    // almost any line.
    void keepSession()
    {
        const std::string session = storedSession().value("session_id", "");
        ASSERT_FALSE(session.empty());
        secrets.push_back(session);
    }
    std::shared_ptr<ui::NavigationController> present(std::shared_ptr<ui::ViewController> page)
    {
        auto navigation = std::make_shared<ui::NavigationController>(page);
        root->presentViewController(navigation, false);
        ui.settle();
        return navigation;
    }
    // Leaves root free for the next page. Waiting for idle lets requests still under way finish,
    // so their log lines belong to the step that caused them.
    void closeAll()
    {
        dismissAlerts();
        root->dismissViewController(false);
        waitUntilIdle();
        ui.settle();
    }
    // Whether `text` holds `secret`; a code counts only standing alone, not inside a longer number.
    static bool holds(const std::string& text, const std::string& secret)
    {
        // True for SMS codes, which are short enough to turn up by chance within a phone number or
        // a timestamp. Code 482913 is found in "code 482913 sent" but not in "14829137".
        const bool digits = secret.find_first_not_of("0123456789") == std::string::npos;
        // The search resumes one character further on, so a hit inside a longer number does not
        // hide one standing alone later in the same line.
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 1)) {
            if (!digits)
                return true;
            // Lines may hold Chinese text, whose UTF-8 bytes can be negative as char; isdigit is
            // undefined for those, hence the cast.
            const bool before = at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1]));
            const size_t end = at + secret.size();
            const bool after = end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]));
            if (!before && !after)
                return true;
        }
        return false;
    }

    // Output and secrets grow side by side and are compared once at the end, so a line is also
    // checked against secrets noted after it was written.
    std::vector<std::string> console;
    std::vector<std::string> codes;
    std::vector<std::string> secrets;
};

TEST_F(SecretsInLogsTest, NoLineOrReportHoldsAPasswordDigestCodeOrSession)
{
    // Login with the app account, and a transport failure of it, which is reported.
    secretPassword(kSamplePassword);
    NewLoginContoller::tologinWithVC(root, false);
    ui.settle();
    auto flow = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
    ASSERT_TRUE(flow);
    auto login = std::static_pointer_cast<NewLoginContoller>(flow->topViewController());
    fill(login->loginViewCell()->inputTextField(), kSampleMember);
    fill(login->passViewCell()->inputTextField(), kSamplePassword);
    // Queued before the first press, which uses it up; the second press gets the server's own
    // answer and logs in.
    server().enqueue("c/login_app_comm2", standin::Reply::dropped());
    login->clickLoginBtn(login->loginBtn());
    ASSERT_TRUE(waitForAlertOr(nullptr));
    dismissAlerts();
    login->clickLoginBtn(login->loginBtn());
    // The login flow closes itself on success, which serves as the sign that a session can be
    // read.
    ASSERT_TRUE(pumpUntil([&] { return root->presentedViewController() == nullptr; }));
    waitUntilIdle();
    keepSession();

    // Registration with an SMS code, a reported transport failure, then the automatic login.
    const std::string newPhone = "13712345678";
    const std::string newPassword = "fresh pass 2";
    secretPassword(newPassword);
    // Set before the page is opened, because the code row is filled in below.
    editSetting([&](KRAppSetting& s) { s.isOpenValidateCode = true; });
    NewLoginContoller::tologinWithVC(root, false);
    ui.settle();
    flow = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
    std::static_pointer_cast<NewLoginContoller>(flow->topViewController())->clickToGegister();
    ui.settle();
    auto enrol = std::dynamic_pointer_cast<QuilRegisterController>(flow->topViewController());
    ASSERT_TRUE(enrol);
    fill(enrol->phoneViewCell()->inputTextField(), newPhone);
    enrol->requestAuthCode();
    ASSERT_TRUE(pumpUntil([&] { return enrol->codeBtn()->currentTitle() == "60"; }));
    // Taken from the line the server printed, as a member would read it from the phone, and noted
    // as a secret before it is typed in.
    const std::string code = lastCode();
    secrets.push_back(code);
    fill(enrol->codeViewCell()->inputTextField(), code);
    fill(enrol->nickNameViewCell()->inputTextField(), "新来的");
    fill(enrol->passViewCell()->inputTextField(), newPassword);
    server().enqueue("c/regist_auto_new", standin::Reply::dropped());
    enrol->clickRegsBtn(enrol->registerBtn());
    ASSERT_TRUE(waitForAlertOr(nullptr));
    dismissAlerts();
    // The form is sent again unchanged, so the failed attempt and the accepted one both leave
    // their output for the check.
    enrol->clickRegsBtn(enrol->registerBtn());
    // The stored phone changes only when the automatic login has been accepted, later than the
    // registration reply; keepSession needs that login's session.
    ASSERT_TRUE(pumpUntil([&] { return storedSession().value("phone", "") == newPhone; }));
    keepSession();
    closeAll();

    // Password reset of the sample member.
    const std::string resetPassword = "reset pass 3";
    secretPassword(resetPassword);
    auto reset = std::dynamic_pointer_cast<KRRetrievePassword>(
        ui::Factories::shared().instantiateController(KRRetrievePassword::kScene));
    present(reset);
    fill(reset->phoneNumber(), kSampleMember);
    reset->requestAuthCode();
    // A running countdown means that the code was sent, so lastCode finds the new one and not the
    // registration's.
    ASSERT_TRUE(pumpUntil([&] { return reset->isCountingDown(); }));
    const std::string resetCode = lastCode();
    secrets.push_back(resetCode);
    fill(reset->smsPassword(), resetCode);
    fill(reset->password(), resetPassword);
    reset->sendAction(reset->sendBtn());
    ASSERT_TRUE(pumpUntil([&] { return reset->sendBtn()->currentTitle() == "找回密码成功"; }));
    closeAll();

    // The change requests, logged in as the sample member.
    storeSession({{"phone_uid", "20001"}, {"phone", kSampleMember}, {"user_name", "林小溪"},
        {"session_id", "sess-20001-log"}});
    // This session id is set by the test itself instead of coming from a login, so it is noted by
    // hand.
    secrets.push_back("sess-20001-log");
    const std::string changedPassword = "changed pass 4";
    secretPassword(changedPassword);
    auto change = std::make_shared<UpdatePwdTableViewController>();
    present(change);
    // The current password comes first, then the new one twice. The current one is what the reset
    // above set, so that step must have succeeded.
    fill(change->field(0), resetPassword);
    fill(change->field(1), changedPassword);
    fill(change->field(2), changedPassword);
    change->clickSave();
    ASSERT_TRUE(waitForAlertOr(nullptr));
    closeAll();
    // With the setting off, the password followed by the new number is enough, and no further SMS
    // code is sent.
    editSetting([&](KRAppSetting& s) { s.isOpenValidateCode = false; });
    auto check = std::make_shared<HNPChangePhoneNumberVc>(kSampleMember, true);
    auto checkFlow = present(check);
    fill(check->inputTextField(), changedPassword);
    check->submitClick();
    // One class serves both steps: the page that checks the password pushes another of its kind,
    // which takes the new number.
    ASSERT_TRUE(pumpUntil([&] { return checkFlow->topViewController() != check; }));
    auto phone = std::dynamic_pointer_cast<HNPChangePhoneNumberVc>(checkFlow->topViewController());
    ASSERT_TRUE(phone);
    fill(phone->inputTextField(), "13700000009");
    phone->submitClick();
    ASSERT_TRUE(pumpUntil([&] { return storedSession().value("phone", "") == "13700000009"; }));
    closeAll();

    // The older pages send everything in the clear.
    auto older = std::make_shared<LoginViewController>();
    present(older);
    // The number and password set by the two changes just made; this login works only if the
    // server took both.
    fill(older->userName(), "13700000009");
    fill(older->password(), changedPassword);
    older->loginAction(older->loginBtn());
    ASSERT_TRUE(pumpUntil([&] { return root->presentedViewController() == nullptr; }));
    keepSession();
    const std::string olderPassword = "older pass 5";
    secretPassword(olderPassword);
    auto scene = std::make_shared<KRSmsRegisterVC>();
    present(scene);
    fill(scene->phoneField(), "13612345678");
    scene->requestAuthCode();
    // The older page sends a code as well, the third of the test, after those of the registration
    // and the reset.
    ASSERT_TRUE(pumpUntil([&] { return scene->isCountingDown(); }));
    const std::string olderCode = lastCode();
    secrets.push_back(olderCode);
    fill(scene->codeField(), olderCode);
    fill(scene->nameField(), "老页面");
    fill(scene->passwordField(), olderPassword);
    scene->registerAction(scene->registBtn());
    ASSERT_TRUE(pumpUntil([&] { return root->presentedViewController() == nullptr; }));
    keepSession();
    // The last requests must be finished before the final collect, or their lines would be missing
    // from the check.
    waitUntilIdle();
    collect();

    const auto& reporter = kits::CrashReporter::shared();
    // One report for each of the two dropped replies. This also proves that there are reports to
    // search.
    ASSERT_EQ(reporter.exceptions().size(), 2u) << "the login and the registration failures";
    std::vector<std::string> reported;
    // Text reaches the reporter by several ways: its running log, and for each exception the
    // reason, the user info written out as JSON, and the log lines attached to it.
    for (const auto& entry : reporter.logs())
        reported.push_back(entry.text);
    for (const auto& report : reporter.exceptions()) {
        reported.push_back(report.reason);
        reported.push_back(report.userInfo.dump());
        for (const auto& entry : report.logs)
            reported.push_back(entry.text);
    }
    // Keeps the check from passing on nothing: with no console lines captured, the loops below
    // would find no fault.
    ASSERT_FALSE(console.empty());
    // Registration, reset and older registration each sent one. A different count would mean that
    // a printed code was not recognised, or that one was sent unasked.
    ASSERT_EQ(codes.size(), 3u);
    for (const auto& secret : secrets) {
        for (const auto& line : console)
            EXPECT_FALSE(holds(line, secret)) << secret << " in " << line;
        for (const auto& line : reported)
            EXPECT_FALSE(holds(line, secret)) << secret << " in the report " << line;
    }
}

} // namespace
