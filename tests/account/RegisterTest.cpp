/*
 * Opens the registration page from the login page, fills and submits it against a scripted server,
 * and checks alerts, button titles, sent requests, notices and the stored session. Tests begin
 * with show, which sets page and navigation; its flag decides whether the page has an SMS code
 * row, so it is fixed before the page is built. Replies queued on the server must be in place
 * before the request that uses them. Requests and timers run only while the test pumps or
 * advances, so results are waited for rather than read at once.
 */
#include "AccountTestSupport.h"

#include "account/login/NewLoginContoller.h"
#include "account/register/QuilRegisterController.h"
#include "core/app/KRAppSetting.h"
#include "core/crypto/MyMD5.h"
#include "core/util/QLLocalizable.h"
#include "kits/Analytics.h"
#include "kits/CrashReporter.h"
#include "support/SettingsDocument.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "uikit/screens/ScreenRouter.h"

using namespace velmora::test;

namespace {

// Eleven digits beginning with 1, a shape the page accepts. The form cases below show the two near
// misses: ten digits, and eleven digits beginning with 2.
constexpr const char* kPhone = "13712345678";

class RegisterTest : public AccountTest {
protected:
    // Returns void because ASSERT_TRUE leaves a function by a plain return. A test may call it
    // several times, provided the page shown before was dismissed, since the flow is read back
    // from what root presents.
    void show(bool sms)
    {
        // The setting goes first: with it off, the page built afterwards has no code row and its
        // code button is hidden.
        editSetting([&](KRAppSetting& s) { s.isOpenValidateCode = sms; });
        // A bare controller takes the place of the follow guide, and the counter tells the tests
        // whether and how often registration led there.
        ScreenRouter::shared().registerRoute(QuilRegisterController::kFollowGuide, [this](const base::Json&) {
            ++guides;
            return std::make_shared<ui::ViewController>();
        });
        NewLoginContoller::tologinWithVC(root, false);
        ui.settle();
        navigation = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
        ASSERT_TRUE(navigation);
        // The cast is unchecked, so the login page has to be the controller the flow opens with.
        std::static_pointer_cast<NewLoginContoller>(navigation->topViewController())->clickToGegister();
        ui.settle();
        page = std::dynamic_pointer_cast<QuilRegisterController>(navigation->topViewController());
        ASSERT_TRUE(page);
    }
    void fillForm(const std::string& phone, const std::string& code, const std::string& name,
        const std::string& password)
    {
        fill(page->phoneViewCell()->inputTextField(), phone);
        // Without the SMS step this cell is null, and the code argument is simply not used.
        if (page->codeViewCell())
            fill(page->codeViewCell()->inputTextField(), code);
        fill(page->nickNameViewCell()->inputTextField(), name);
        fill(page->passViewCell()->inputTextField(), password);
    }
    std::string title() const { return page->registerBtn()->currentTitle(); }
    // Picks the statuses of "register_event" in the order they were recorded. An event without a
    // status still adds an empty string, so comparing whole lists also catches surplus events.
    std::vector<std::string> registerEvents() const
    {
        std::vector<std::string> statuses;
        for (const auto& record : kits::Analytics::shared().records()) {
            if (record.name == "register_event")
                statuses.push_back(record.attributes.value("status", ""));
        }
        return statuses;
    }

    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<QuilRegisterController> page;
    int guides = 0;
};

TEST_F(RegisterTest, ChecksTheFormInOrderBeforeSending)
{
    // The code row is needed here, or the check of the code between phone and nickname could not
    // be reached.
    show(true);
    struct Case {
        std::string phone, code, name, password, alert;
    };
    // Each row is wrong in the field its alert names, and often in later ones too, so the alert
    // proves which check comes first. In the third row the five-digit code, the name and the
    // password are all unacceptable, yet only the code is reported. The last row passes phone,
    // six-digit code and name, then fails on five password characters where six are needed.
    const Case cases[] = {
        {"1371234567", "", "", "", ":请输入正确的手机号码！"},
        {"23712345678", "123456", "名", "123456", ":请输入正确的手机号码！"},
        {kPhone, "12345", "", "", ":请输入正确的验证码！"},
        {kPhone, "123456", "", "12345", ":请输入昵称！"},
        {kPhone, "123456", "名", "12345", ":请设置6位以上的密码！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alert);
        fillForm(c.phone, c.code, c.name, c.password);
        page->clickRegsBtn(page->registerBtn());
        EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{c.alert});
        // A refused form must not switch the button to its "注册账号中..." title, which belongs to a
        // request under way.
        EXPECT_EQ(title(), "注册账号");
        // Cleared on each turn, because the comparison above expects exactly one alert on screen.
        dismissAlerts();
    }
    // Gives a request started by mistake the time to reach the server's record; checking for none
    // straight away could pass too early.
    waitUntilIdle();
    EXPECT_TRUE(sent("c/regist_auto_new").empty());
}

// "Verification code" was cut to "Verifica…" in the 57 points of the Chinese design: the button
// grows leftwards, its right edge where it was, and the phone field ends before it (the grown button
// covered the end of "Enter your phone number").
// With the keyboard up, what the member needs comes out from under it: the field edited and the register
// button under it scroll into view, the way to the login page can be scrolled to, and the page's head
// with its back arrow keeps its place (the whole page used to slide up, the arrow off the screen).
TEST_F(RegisterTest, NothingTheMemberNeedsStaysUnderTheKeyboard)
{
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        for (bool sms : {false, true}) {
            SCOPED_TRACE(std::string(language) + (sms ? " with the code row" : ""));
            QLLocalizable::setUserlanguage(language);
            show(sms);
            auto form = page->form();
            ASSERT_TRUE(form);
            // The views beside the form, with their frames taken before the keyboard comes up.
            // They are compared again after each field gets the focus, so a page that slides as a
            // whole is noticed.
            std::vector<std::pair<std::shared_ptr<ui::View>, ui::Rect>> head;
            for (const auto& view : page->view()->subviews())
                if (view != form)
                    head.emplace_back(view, ui.frameOf(*view));
            std::vector<std::shared_ptr<ui::TextField>> fields;
            // The code cell is null in the turns without SMS and is skipped, leaving three fields
            // instead of four. The password field comes last, which the check of the register
            // button after the loop relies on.
            for (const auto& cell :
                {page->phoneViewCell(), page->codeViewCell(), page->nickNameViewCell(), page->passViewCell()})
                if (cell)
                    fields.push_back(cell->inputTextField());
            for (const auto& field : fields) {
                // Focus passes straight from one field to the next with no endEditing between, so
                // each one has to be scrolled into view while the keyboard may already be up.
                field->becomeFirstResponder();
                ui.settle();
                const double keyboard = ui::Keyboard::shared().frame().minY();
                EXPECT_LE(ui.frameOf(*field).maxY(), keyboard) << field->placeholder();
                // The other side of the check above: scrolling too far would push the field out
                // over the top edge of the form.
                EXPECT_GE(ui.frameOf(*field).minY(), ui.frameOf(*form).minY()) << field->placeholder();
                for (const auto& finding : ui.checkLayout())
                    EXPECT_NE(finding.rule, ui::LayoutFinding::Rule::UnderBar) << finding.describe();
                for (const auto& [view, frame] : head)
                    EXPECT_EQ(ui.frameOf(*view), frame);
            }
            // The last field's button shows beside it.
            EXPECT_LE(ui.frameOf(*page->registerBtn()).maxY(), ui::Keyboard::shared().frame().minY());
            // Once the keyboard is gone, the room made for it has to go too. An inset or offset
            // left over would leave the form shifted or with an empty stretch at its end.
            page->view()->endEditing(true);
            ui.settle();
            EXPECT_EQ(form->contentInset().bottom, 0);
            EXPECT_EQ(form->contentOffset().y, 0);
            // Takes the flow off root so that the next turn's show presents a new one, built in
            // the next language.
            root->dismissViewController(false);
            ui.settle();
        }
    }
    // The language is set through a static call and outlives this test, while other tests compare
    // Chinese texts.
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(RegisterTest, TheCodeButtonShowsItsCaptionWholeInEveryLanguage)
{
    const double screen = ui::Screen::main().size().width;
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        show(true);
        const auto& button = page->codeBtn();
        EXPECT_EQ(button->currentTitle(), QLLocalizable::localizedString("验证码"));
        // The right edge is pinned at 62.5 points from the screen's right, so a longer caption can
        // only move the left edge. On a screen 375 points wide it lies at 312.5, and at the least
        // width of 57 the button starts at 255.5.
        EXPECT_DOUBLE_EQ(button->frame().maxX(), screen - 62.5);
        EXPECT_GE(button->frame().width(), 57);
        const auto drawn = button->titleLabel()->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_FALSE(drawn->cut);
        EXPECT_LE(ui.frameOf(*page->phoneViewCell()->inputTextField()).maxX(), ui.frameOf(*button).minX());
        // Every row's hint shows whole ("Choose a password of 6 or more characters" was cut).
        for (const auto& field :
            ui.findAll([](const ui::View& v) { return dynamic_cast<const ui::TextField*>(&v); })) {
            // Nothing has been typed on this page, so the text a field draws is its hint.
            const auto placeholder = field->drawnText();
            ASSERT_TRUE(placeholder);
            EXPECT_FALSE(placeholder->cut) << placeholder->text;
        }
        root->dismissViewController(false);
        ui.settle();
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(RegisterTest, AcceptedSmsRequestCountsDownWithTheButtonDisabled)
{
    show(true);
    fill(page->phoneViewCell()->inputTextField(), kPhone);
    page->clickCodeBtn();
    // The tap only asks for confirmation; the request goes out after "确定".
    EXPECT_EQ(
        alertsOnScreen(), std::vector<std::string>{":我们将发送 验证码 短信到这个号码：+86 13712345678"});
    ASSERT_TRUE(ui.tap("确定"));
    ui.settle();
    // The title turns to "60" once the request is accepted, so this wait also covers the round
    // trip to the server.
    ASSERT_TRUE(pumpUntil([&] { return page->codeBtn()->currentTitle() == "60"; }));
    auto requests = sent("sms/send_c_sms");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("phone"), kPhone);
    EXPECT_EQ(requests[0].param("type"), "code");
    EXPECT_FALSE(page->codeBtn()->isEnabled());
    // Sixty seconds bring the title from 60 to 0, but the button stays disabled at 0. The next
    // second ends the countdown, so a new code can be asked for after 61 seconds.
    advance(60);
    EXPECT_EQ(page->codeBtn()->currentTitle(), "0");
    EXPECT_FALSE(page->codeBtn()->isEnabled());
    advance(1);
    EXPECT_EQ(page->codeBtn()->currentTitle(), "发送");
    EXPECT_TRUE(page->codeBtn()->isEnabled());
}

TEST_F(RegisterTest, SmsRefusalsAndCancellingLeaveTheButtonAlone)
{
    show(true);
    fill(page->phoneViewCell()->inputTextField(), "1371234567");
    page->clickCodeBtn();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:请输入手机号！"});
    dismissAlerts();

    fill(page->phoneViewCell()->inputTextField(), kPhone);
    page->clickCodeBtn();
    ASSERT_TRUE(ui.tap("取消"));
    ui.settle();
    // The list holds the cancelled confirmation alone: the short phone number refused before it
    // recorded no event.
    EXPECT_EQ(registerEvents(), std::vector<std::string>{"CANCEL"});

    server().enqueue("sms/send_c_sms", standin::Reply::json({{"ret", 2}, {"msg", "太频繁"}}));
    // Goes directly to the request, past the confirmation that clickCodeBtn shows.
    page->requestAuthCode();
    ASSERT_TRUE(waitForAlertOr(nullptr));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"发送失败:太频繁"});
    // The first caption is still there, neither "60" nor the "发送" of a finished countdown, so no
    // countdown was started.
    EXPECT_EQ(page->codeBtn()->currentTitle(), "验证码");
    EXPECT_TRUE(page->codeBtn()->isEnabled());
}

TEST_F(RegisterTest, RegistersWithoutSmsStepThenLogsInAndShowsTheFollowGuide)
{
    show(false);
    EXPECT_EQ(page->box()->frame().size.height, 150);
    // The two parts are left out in different ways: the row does not exist, while the button
    // exists but is hidden. Code using the row has to test for null.
    EXPECT_FALSE(page->codeViewCell());
    EXPECT_TRUE(page->codeBtn()->isHidden());
    fillForm(kPhone, "", "新来的", "secret1");
    page->clickRegsBtn(page->registerBtn());
    EXPECT_EQ(title(), "注册账号中...");
    // The guide opens after the automatic login, so when it is counted both requests have been
    // sent and answered.
    ASSERT_TRUE(pumpUntil([&] { return guides == 1; }));
    EXPECT_EQ(title(), "注册账号成功");

    const base::Json form = decipher(sent("c/regist_auto_new").at(0).param("key"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : form.items())
        keys.push_back(key);
    // Order counts here as well as content. There is no "sms_code" key, which appears when the
    // page has the code row.
    EXPECT_EQ(keys, (std::vector<std::string>{"phone", "name", "pwd", "imei", "app_kind", "tvx_ver"}));
    EXPECT_EQ(form["pwd"], "secret1") << "registration carries the password as typed";
    const base::Json login = decipher(sent("c/login_app_comm2").at(0).param("key"));
    EXPECT_EQ(login["user"], kPhone);
    // The login that follows sends the MD5 digest of the same password, unlike the registration
    // request before it.
    EXPECT_EQ(login["pwd"], MyMD5::md5("secret1"));

    // First the registration reply, then the login's.
    ASSERT_EQ(loginNotices.size(), 2u);
    EXPECT_EQ(loginNotices[0].value("msg", ""), "注册成功");
    EXPECT_EQ(storedSession().value("phone", ""), kPhone);
    EXPECT_FALSE(storedSession().value("session_id", "").empty());
    EXPECT_EQ(registerEvents(), std::vector<std::string>{"SUCCESS"});
}

TEST_F(RegisterTest, AnAutomaticLoginOtherThanRetOneChangesNothing)
{
    // A session stored beforehand makes a wrong overwrite visible: the login reply carries "9", so
    // "100001" surviving shows that the reply was not stored.
    storeSession({{"phone_uid", "100001"}});
    // Both replies carry "ret" 2. Registration takes it as success and goes on to log in, but the
    // login does not accept it.
    server().enqueue("c/regist_auto_new", standin::Reply::json({{"ret", 2}, {"msg", "注册成功"}}));
    server().enqueue("c/login_app_comm2", standin::Reply::json({{"ret", 2}, {"phone_uid", "9"}}));
    show(true);
    fillForm(kPhone, "123456", "新来的", "secret1");
    page->clickRegsBtn(page->registerBtn());
    ASSERT_TRUE(pumpUntil([&] { return sent("c/login_app_comm2").size() == 1; }));
    // The wait above ends when the login request is sent; its reply must also be handled before
    // "nothing changed" means anything.
    waitUntilIdle();
    EXPECT_EQ(decipher(sent("c/regist_auto_new").at(0).param("key")).value("sms_code", ""), "123456");
    EXPECT_EQ(title(), "注册账号成功");
    EXPECT_EQ(storedSession().value("phone_uid", ""), "100001");
    // One notice, from the registration reply; an accepted login would have added a second.
    EXPECT_EQ(loginNotices.size(), 1u);
    EXPECT_EQ(guides, 0);
}

TEST_F(RegisterTest, TransportFailureIsReportedAsRegister)
{
    server().enqueue("c/regist_auto_new", standin::Reply::dropped());
    show(false);
    fillForm(kPhone, "", "新来的", "secret1");
    page->clickRegsBtn(page->registerBtn());
    ASSERT_TRUE(waitForAlertOr(nullptr));
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"注册失败:原因:请检查网络连接"});
    // The first title returns, as after a refusal, so the page does not stay in its sending state.
    EXPECT_EQ(title(), "注册账号");
    EXPECT_EQ(kits::CrashReporter::shared().tag(), 11586);
    ASSERT_EQ(kits::CrashReporter::shared().exceptions().size(), 1u);
    // The automatic login is never reached here, and the single report carries the name of the
    // registration step.
    EXPECT_EQ(kits::CrashReporter::shared().exceptions()[0].name, "Register");
    EXPECT_EQ(registerEvents(), std::vector<std::string>{"FAIL"});
}

} // namespace
