/*
 * Tests the pages that change a member's name, password and phone number, from opening the page to
 * the request sent, the alert shown and the session stored. The fixture stores a session and
 * presents a plain profile screen, and the tests put the page under test on top of it. A return to
 * `profile` is how several of them recognise success. Requests are read back with sent() and the
 * store with storedSession(), so a test can tell a refusal on the page from one by the server.
 */
#include "AccountTestSupport.h"

#include "account/change/HNPChangePhoneNumberVc.h"
#include "account/change/HNPSelectChangePhoneVc.h"
#include "account/change/ModifyViewController.h"
#include "account/change/UpdateNameTableViewController.h"
#include "account/change/UpdatePhoneTableViewController.h"
#include "account/change/UpdatePwdTableViewCell.h"
#include "account/change/UpdatePwdTableViewController.h"
#include "account/change/UpdateValidTableViewCell.h"
#include "account/public/AccountScreens.h"
#include "core/app/KRAppSetting.h"
#include "core/crypto/MyMD5.h"
#include "support/SettingsDocument.h"
#include "ui/NavigationController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

using namespace velmora::test;

namespace {

constexpr const char* kOwnPhone = "13800000000";
// The sample community takes this as the member's current password, so the tests can provoke a
// wrong one with any other text.
constexpr const char* kOwnPassword = "velmora1";

// A test starts with `profile` on top of `navigation`, which is presented over `root`, with a
// member stored and the code step switched off.
class ChangePagesTest : public AccountTest {
protected:
    void SetUp() override
    {
        // Comes first, because the steps below need the root screen and the session store.
        AccountTest::SetUp();
        account::registerScreens();
        auto& router = ScreenRouter::shared();
        router.registerRoute(
            routes::kMyProfile, [](const base::Json&) { return std::make_shared<ui::ViewController>(); });
        // The phone check is replaced by a plain screen that records its parameters. Tests read
        // `examined` to see whether the check was opened, and with what.
        router.registerRoute(routes::kExaminePhone, [this](const base::Json& parameters) {
            examined.push_back(parameters);
            return std::make_shared<ui::ViewController>();
        });
        // Tests that need the code step switch it on themselves before they open their page.
        editSetting([&](KRAppSetting& s) { s.isOpenValidateCode = false; });
        storeSession({{"phone_uid", "20001"}, {"phone", kOwnPhone}, {"user_name", "林小溪"},
            {"verified", "0"}, {"session_id", "sample-session"}});
        // The pages under test are pushed, so the profile has to end up inside a navigation
        // controller; the two assertions below stop the setup when it does not.
        ASSERT_TRUE(router.open(routes::kMyProfile, base::Json::object(), root, ScreenRouter::How::Present));
        ui.settle();
        navigation = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
        ASSERT_TRUE(navigation);
        profile = navigation->topViewController();
    }
    // Opens a route from the screen now on top and returns the new top screen. The result is null
    // when that screen is not a Page, which is why most callers would crash on it unless they
    // assert first.
    template <typename Page>
    std::shared_ptr<Page> open(const char* route, const base::Json& parameters = base::Json::object())
    {
        ScreenRouter::shared().open(route, parameters, navigation->topViewController());
        ui.settle();
        return std::dynamic_pointer_cast<Page>(navigation->topViewController());
    }
    // For pages that a test constructs itself with arguments of its own instead of going through a
    // route.
    template <typename Page> std::shared_ptr<Page> push(std::shared_ptr<Page> page)
    {
        navigation->pushViewController(page, false);
        ui.settle();
        return page;
    }
    // Finds a field by its place in the table. The name, password and phone pages all answer to
    // the same default tag, so a section number is usually enough.
    static std::shared_ptr<ui::TextField> fieldOf(ui::TableViewController& page, long section, long row = 0,
        int tag = UpdatePwdTableViewCell::kFieldTag)
    {
        return UpdatePwdTableViewCell::fieldAt(*page.tableView(), {section, row}, tag);
    }
    // Turns the loop until an alert shows, returns what it says and dismisses it.
    std::vector<std::string> nextAlert()
    {
        // This expectation does not stop the test: after a timeout the list comes back empty and
        // the caller's comparison fails too.
        EXPECT_TRUE(waitForAlertOr(nullptr));
        // Read before dismissing, since afterwards no alert is left to read.
        auto alerts = alertsOnScreen();
        dismissAlerts();
        return alerts;
    }

    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::ViewController> profile;
    std::vector<base::Json> examined;
};

// Covers both sides of the limit: 15 characters are refused on the page, 14 are sent.
TEST_F(ChangePagesTest, NameShorterThanFifteenIsSentAndStored)
{
    auto page = open<UpdateNameTableViewController>(routes::kUpdateName, {{"userName", "林小溪"}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->navigationItem().title(), "修改用户名");
    EXPECT_EQ(fieldOf(*page, 0)->placeholder(), "林小溪");

    fill(fieldOf(*page, 0), std::string(15, 'a'));
    page->clickSave();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{":用户名过长"});
    dismissAlerts();
    // Gives a request sent by mistake time to arrive, so that the empty list below means
    // something.
    waitUntilIdle();
    EXPECT_TRUE(sent("c/mod_user_info").empty());

    // 14 characters but 42 bytes in UTF-8, so a limit that counted bytes would refuse this name.
    const std::string name = "十四个字的名字十四个字的名字";
    fill(fieldOf(*page, 0), name);
    page->clickSave();
    ASSERT_TRUE(pumpUntil([&] { return navigation->topViewController() == profile; }));
    const auto request = sent("c/mod_user_info").at(0);
    EXPECT_EQ(request.param("name"), name);
    EXPECT_EQ(request.param("phone"), kOwnPhone);
    EXPECT_EQ(request.param("phone_uid"), "20001");
    // This page leaves the code out entirely, unlike the phone page, which sends an empty one.
    EXPECT_FALSE(request.hasParam("code"));
    EXPECT_EQ(storedSession().value("user_name", ""), name);
    EXPECT_EQ(page->userName(), name);
}

TEST_F(ChangePagesTest, NameFailuresShowTheReasonAndKeepThePage)
{
    auto page = open<UpdateNameTableViewController>(routes::kUpdateName, {{"userName", "林小溪"}});
    // The queued replies are used in order: first a refusal with a message of its own, which is
    // shown as it came, then a dropped connection, which gets the general network text.
    server().enqueue("c/mod_user_info", standin::Reply::json({{"ret", 0}, {"msg", "名字已被使用"}}));
    server().enqueue("c/mod_user_info", standin::Reply::dropped());
    for (const char* alert : {":名字已被使用", ":网络繁忙, 请稍后再试..."}) {
        fill(fieldOf(*page, 0), "新名字");
        page->clickSave();
        EXPECT_EQ(nextAlert(), std::vector<std::string>{alert});
        // A failure must not close the page, so the second pass can type into the same field.
        EXPECT_EQ(navigation->topViewController(), page);
    }
    // Neither failure may have written the new name.
    EXPECT_EQ(storedSession().value("user_name", ""), "林小溪");
}

TEST_F(ChangePagesTest, PasswordChecksRunInOrderAndOnlyDigestsTravel)
{
    auto page = open<UpdatePwdTableViewController>(routes::kUpdatePwd);
    ASSERT_TRUE(page);
    struct Case {
        std::string old, fresh, again, alert;
    };
    // Each row fills one field more than the row before, so it passes the earlier checks and stops
    // at the next one. The last row differs only in upper and lower case, which shows that the
    // comparison is exact.
    const Case cases[] = {
        {"", "", "", ":请输入密码！"},
        {kOwnPassword, "", "", ":请输入新密码！"},
        {kOwnPassword, "newpass1", "", ":请确认新密码！"},
        {kOwnPassword, "newpass1", "NewPass1", ":输入的新密码不一致！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alert);
        fill(fieldOf(*page, 0), c.old);
        fill(fieldOf(*page, 1), c.fresh);
        fill(fieldOf(*page, 2), c.again);
        page->clickSave();
        EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{c.alert});
        dismissAlerts();
    }
    // All four refusals happen on the page; waiting here would bring any stray request to light.
    waitUntilIdle();
    EXPECT_TRUE(sent("c/mod_user_pwd").empty());

    // The sample community checks the old digest.
    fill(fieldOf(*page, 0), "wrong-old");
    // Only the repeated password is corrected. The new password still holds "newpass1" from the
    // last row, so the two now match and the request goes out.
    fill(fieldOf(*page, 2), "newpass1");
    page->clickSave();
    EXPECT_EQ(nextAlert(), std::vector<std::string>{":旧密码错误"});
    EXPECT_EQ(navigation->topViewController(), page);

    // Only the old password is typed again: the refused attempt has left the two new ones in their
    // fields.
    fill(fieldOf(*page, 0), kOwnPassword);
    page->clickSave();
    EXPECT_EQ(nextAlert(), std::vector<std::string>{":密码修改成功"});
    ASSERT_TRUE(pumpUntil([&] { return navigation->topViewController() == profile; }));
    // The last request is the accepted one; the attempt with the wrong old password was sent
    // before it.
    const auto request = sent("c/mod_user_pwd").back();
    EXPECT_EQ(request.param("pwd"), MyMD5::md5(kOwnPassword));
    EXPECT_EQ(request.param("new_pwd"), MyMD5::md5("newpass1"));
    // An MD5 digest written in hexadecimal has 32 digits.
    EXPECT_EQ(request.param("new_pwd").size(), 32u);
    // Looks through every parameter, not just the two password fields, so a plain password sent
    // under another name is found as well.
    for (const auto& [key, value] : request.query)
        EXPECT_TRUE(
            value.find(kOwnPassword) == std::string::npos && value.find("newpass1") == std::string::npos)
            << key;
    EXPECT_FALSE(storedSession().contains("pwd"));
}

TEST_F(ChangePagesTest, PhonePageSendsAnEmptyCodeFromItsHiddenRow)
{
    auto page = push(std::make_shared<UpdatePhoneTableViewController>(kOwnPhone));
    ui.settle();
    // The code field is row 1 of the same section as the number; it exists in the table even while
    // the code step is off.
    auto codeRow = page->tableView()->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(codeRow);
    EXPECT_TRUE(codeRow->isHidden());

    // The number field is still empty here, so asking for a code is refused at once.
    page->getValidateCode();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{":请输入正确的手机号码"});
    dismissAlerts();

    fill(fieldOf(*page, 0), "13700000009");
    page->clickSave();
    ASSERT_TRUE(pumpUntil([&] { return navigation->topViewController() == profile; }));
    const auto request = sent("c/mod_user_info").at(0);
    // hasParam tells a code sent empty from one left out; the comparison of values alone might
    // not.
    EXPECT_TRUE(request.hasParam("code"));
    EXPECT_EQ(request.param("code"), "");
    // The name was not edited on this page; it travels along as the session holds it.
    EXPECT_EQ(request.param("name"), "林小溪");
    EXPECT_EQ(storedSession().value("phone", ""), "13700000009");
}

TEST_F(ChangePagesTest, ChoicePageHidesVerifyWithoutTheCodeStepWhateverTheStoreSays)
{
    // The stored session says "verified" is "0" in both passes, so the setting alone accounts for
    // the button appearing.
    for (const bool codes : {false, true}) {
        SCOPED_TRACE(codes);
        editSetting([&](KRAppSetting& s) { s.isOpenValidateCode = codes; });
        auto page = open<HNPSelectChangePhoneVc>(routes::kSelectChangePhone, {{"phoneNumber", kOwnPhone}});
        ASSERT_TRUE(page);
        EXPECT_EQ(page->phoneNumberLabel()->text(), kOwnPhone);
        EXPECT_EQ(page->verityTipLabel()->text(), "未验证");
        EXPECT_EQ(page->verityPhoneNumBtn()->isHidden(), !codes);
        if (codes) {
            page->verityPhoneBtnClick();
            // The first pass never presses the button, so the second one leaves exactly one entry.
            ASSERT_EQ(examined.size(), 1u);
            EXPECT_EQ(examined[0].value("verityPhoneNumber", ""), kOwnPhone);
            EXPECT_TRUE(examined[0].value("otherJump", false));
        }
        // Back to the profile, so that the next pass opens a new page under the new setting.
        navigation->popToViewController(profile, false);
        ui.settle();
    }
}

// Follows the whole path: choice page, password check, new number, profile. The check and the
// number entry are the same class, told apart by isVerifyPassword().
TEST_F(ChangePagesTest, ChangePhoneChecksThePasswordThenSendsTheNumberEnciphered)
{
    auto choice = open<HNPSelectChangePhoneVc>(routes::kSelectChangePhone, {{"phoneNumber", kOwnPhone}});
    choice->changePhoneBtnClick();
    ui.settle();
    auto check = std::dynamic_pointer_cast<HNPChangePhoneNumberVc>(navigation->topViewController());
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->isVerifyPassword());
    EXPECT_TRUE(check->inputTextField()->secureTextEntry);
    EXPECT_EQ(check->phoneNumLabel()->text(), "当前手机号：13800000000");

    // Five characters are refused on the page itself: the alert is there without waiting for a
    // reply.
    fill(check->inputTextField(), "12345");
    check->submitClick();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{":输入不正确"});
    dismissAlerts();

    fill(check->inputTextField(), "wrong-password");
    check->submitClick();
    EXPECT_EQ(nextAlert(), std::vector<std::string>{":密码错误"});

    fill(check->inputTextField(), kOwnPassword);
    check->submitClick();
    ASSERT_TRUE(pumpUntil([&] { return navigation->topViewController() != check; }));
    // The check sends the password itself, while the password pages send digests.
    EXPECT_EQ(sent("c/verification_pwd").back().param("pwd"), kOwnPassword) << "checked as typed";
    auto change = std::dynamic_pointer_cast<HNPChangePhoneNumberVc>(navigation->topViewController());
    ASSERT_TRUE(change);
    EXPECT_FALSE(change->isVerifyPassword());
    // With the code step off, the number page follows directly and the phone check is skipped.
    EXPECT_TRUE(examined.empty());

    fill(change->inputTextField(), "13700000009");
    change->submitClick();
    // Waits for the store and not for the screen, because the page stays up for a while after the
    // change.
    ASSERT_TRUE(pumpUntil([&] { return storedSession().value("phone", "") == "13700000009"; }));
    const auto request = sent("c/user_phone_mod").at(0);
    // The number must travel only inside the enciphered "key" parameter.
    EXPECT_FALSE(request.hasParam("phone"));
    const base::Json record = decipher(request.param("key"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : record.items())
        keys.push_back(key);
    // The expected order is not alphabetical, so the order in which the fields were written is
    // checked too.
    EXPECT_EQ(keys, (std::vector<std::string>{"phone", "app_kind"}));
    EXPECT_EQ(record["phone"], "13700000009");

    // The toast first, the profile page 1.5 s later.
    EXPECT_EQ(navigation->topViewController(), change);
    // 1.4 s is just short of the delay; the further 0.1 s completes the 1.5 s.
    advance(1.4);
    EXPECT_EQ(navigation->topViewController(), change);
    advance(0.1);
    ui.settle();
    EXPECT_EQ(navigation->topViewController(), profile);
}

TEST_F(ChangePagesTest, CheckedPasswordLeadsToVerificationWhereCodesAreOn)
{
    editSetting([&](KRAppSetting& s) { s.isOpenValidateCode = true; });
    // Built directly in its password-checking mode, which skips the choice page.
    auto check = std::make_shared<HNPChangePhoneNumberVc>(kOwnPhone, true);
    push(check);
    fill(check->inputTextField(), kOwnPassword);
    check->submitClick();
    // With codes on, the checked password opens the phone check instead of the number page of the
    // test above.
    ASSERT_TRUE(pumpUntil([&] { return examined.size() == 1; }));
    EXPECT_TRUE(examined[0].value("otherJump", false));
}

TEST_F(ChangePagesTest, CombinedPageWritesOnlyTheUserName)
{
    // A name equal to another stored value must not rewrite that value.
    storeSession({{"phone_uid", "20001"}, {"phone", kOwnPhone}, {"user_name", "1"}, {"verified", "1"},
        {"session_id", "sample-session"}});
    auto page = open<ModifyViewController>(routes::kModifyView);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->modifyName()->text(), "1");
    EXPECT_EQ(page->modifyPhone()->text(), kOwnPhone);

    fill(page->modifyName(), "新名字");
    // A new number is typed as well, so the test can show that it does not reach the store.
    fill(page->modifyPhone(), "13700000009");
    page->modifyInformationAction();
    EXPECT_EQ(nextAlert(), std::vector<std::string>{"修改成功:"});
    const base::Json stored = storedSession();
    EXPECT_EQ(stored.value("user_name", ""), "新名字");
    EXPECT_EQ(stored.value("verified", ""), "1");
    EXPECT_EQ(stored.value("phone", ""), kOwnPhone) << "the stored phone stays";

    // The fields keep their texts, so a second tap sends again and meets the dropped connection.
    server().enqueue("c/mod_user_info", standin::Reply::dropped());
    page->modifyInformationAction();
    EXPECT_EQ(nextAlert(), std::vector<std::string>{"修改用户资料失败:原因:请检查网络连接"});
}

TEST_F(ChangePagesTest, CombinedPasswordChange)
{
    auto page = open<ModifyViewController>(routes::kModifyView);
    fill(page->modifyOldPassword(), kOwnPassword);
    fill(page->modifyNewPassword(), "newpass1");
    // The two new passwords differ in one character, which the page must notice before anything is
    // sent.
    fill(page->modifyAgainPassword(), "newpass2");
    page->modifyPasswordAction();
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"密码修改失败:新密码两次输入不一致"});
    dismissAlerts();
    waitUntilIdle();
    EXPECT_TRUE(sent("c/mod_user_pwd").empty());

    // Correcting the repeated password is enough, as the other two fields still hold their texts.
    fill(page->modifyAgainPassword(), "newpass1");
    page->modifyPasswordAction();
    EXPECT_EQ(nextAlert(), std::vector<std::string>{"密码修改成功:"});
    EXPECT_EQ(sent("c/mod_user_pwd").at(0).param("new_pwd"), MyMD5::md5("newpass1"));

    // The old password has changed now.
    page->modifyPasswordAction();
    EXPECT_EQ(nextAlert(), std::vector<std::string>{"密码修改失败:原因:旧密码错误"});

    // The resting frame is read before editing starts, so both the lift and the return are
    // measured against it.
    const ui::Rect rest = page->oldRect();
    page->pwdEditBegin();
    ui.settle();
    EXPECT_EQ(page->passwordForm()->frame().y(), rest.y() - ModifyViewController::kLift);
    page->pwdEditEnd();
    ui.settle();
    EXPECT_EQ(page->passwordForm()->frame(), rest);
}

} // namespace
