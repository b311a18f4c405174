/*
 * Gives tests of the wallet form pages a signed-in member, a screen to present pages from, and
 * short calls to read rows, answer alerts and look at what was sent. The set-up saves the member
 * and shows an empty root screen; present() then puts a page in a navigation controller above it.
 * From there a test changes fields, lets requests and timers run with answer() or run(), and reads
 * the page or the recorded requests. The helpers that use ASSERT leave only themselves on failure,
 * so the calling test goes on with its next line.
 */
#pragma once

#include "wallet/forms/FormKit.h"
#include "wallet/forms/FormRows.h"

#include "support/SampleSecrets.h"
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/net/NetRequestCommon.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/Text.h"
#include "kits/Analytics.h"
#include "kits/ProgressHUD.h"
#include "ui/NavigationController.h"
#include "ui/TableViewController.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmora::test {

// These are handed to the test server as they stand to look up requests, so they must match the
// form it records; the first has no leading slash, unlike the four after it.
inline constexpr const char* kPasswordCheck = "c/verification_pwd";
inline constexpr const char* kDeduction = "/wallet/plugIn/dedution";
inline constexpr const char* kRewardRoute = "/wallet/reward/integral_reward";
inline constexpr const char* kCurrencyRoute = "/wallet/manager/get_currency";
inline constexpr const char* kRechargeRoute = "/wallet/order/recharge";

// The sample community's goods order, as the default tour hands it to the pages.
inline base::Json sampleGoodsOrder()
{
    auto text = base::readFile(VELMORA_SOURCE_DIR "/resources/sample/goods_order.json");
    // An unreadable file or broken JSON gives an empty object, so the trouble shows up in the
    // expectations of the test that uses it.
    return text ? base::parseJson(*text).value_or(base::Json::object()) : base::Json::object();
}

// A member signed in and an application screen that presents the form pages in a navigation
// controller, as their opener would.
class FormPageTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        // The member is saved before any page exists, so a page finds the session when it is
        // built. If saving fails, the test body is not run.
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
        root = std::make_shared<ui::ViewController>();
        window = keyWindow(root, ui);
    }
    void TearDown() override
    {
        // The notice is shared by the whole process; one left on screen would still be there when
        // the next test starts.
        kits::ProgressHUD::dismiss();
        ServiceTest::TearDown();
    }

    // Switches to another member: the row is saved first, then the session is renewed from it, and
    // the call returns once the renewal has been answered.
    void logInAs(const std::string& uid, const std::string& phone)
    {
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", uid}, {"phone", phone}, {"safe_md5", sampleSafe(uid)}}));
        // Empty means no answer yet, which keeps a refused renewal (false) apart from one that
        // never came back.
        std::optional<bool> renewed;
        NetRequest::requestUdidSessionCompletion([&](bool ok) { renewed = ok; });
        ASSERT_TRUE(pumpUntil([&] { return renewed.has_value(); }));
        ASSERT_TRUE(*renewed);
    }

    void present(const std::shared_ptr<ui::ViewController>& page)
    {
        // A new navigation controller for each call, kept in a field so that tests can look at its
        // stack. It is presented without animation.
        navigation = std::make_shared<ui::NavigationController>(page);
        root->presentViewController(navigation, false);
        ui.settle();
    }
    bool presented() const { return root->presentedViewController() != nullptr; }

    // The input field (tag 121) of a row.
    std::shared_ptr<ui::TextField> field(ui::TableViewController& page, long section, long row)
    {
        // Null when the row has no cell or the cell has no such field, so callers check before
        // they type into it.
        auto cell = page.tableView()->cellForRowAtIndexPath({section, row});
        return cell ? std::dynamic_pointer_cast<ui::TextField>(cell->viewWithTag(walletforms::kInputTag)) : nullptr;
    }
    // The value label (tag 101) of a row.
    std::string value(ui::TableViewController& page, long section, long row)
    {
        // A missing cell or label reads as empty text, so an expected "" does not prove that the
        // row is there.
        auto cell = page.tableView()->cellForRowAtIndexPath({section, row});
        auto label = cell ? std::dynamic_pointer_cast<ui::Label>(cell->viewWithTag(walletforms::kValueTag)) : nullptr;
        return label ? label->text() : std::string();
    }
    // Runs the requests and the replies on their way, then the screen.
    void answer()
    {
        // Replies come first and the screen second: a reply can change the page, and settling
        // before it would leave that change undrawn.
        waitUntilIdle();
        ui.settle();
    }
    void run(double seconds)
    {
        // For steps that wait on a timer and not on a request.
        advance(seconds);
        ui.settle();
    }
    // Taps the alert's button.
    void closeAlert()
    {
        // The button is found by its Chinese title, so this works while the language is Chinese.
        ASSERT_TRUE(ui.tap("确定"));
        ui.settle();
    }
    std::vector<standin::Request> requests(const std::string& route) { return server().requests(route); }
    // The fields a request carried, for the keys asked.
    static base::Json sent(const standin::Request& request, const std::vector<std::string>& keys)
    {
        // Parameters the request did not carry are left out, so a missing field and one sent empty
        // give different objects.
        base::Json out = base::Json::object();
        for (const auto& key : keys)
            if (request.hasParam(key))
                out[key] = request.param(key);
        return out;
    }
    // The member's balance of a currency type, as the wallet service tells it ("" when it does not).
    std::string balance(const std::string& currencyType)
    {
        // The question is put straight to the test server with the present session's id, so the
        // answer is for whoever is signed in now and does not pass through the app's own request
        // code.
        standin::Request request;
        request.method = "POST";
        request.path = "/wallet/user/account_info";
        request.form = {{"s_id", NetRequestCommon::sessionFields().sessionId}, {"currency_type", currencyType}};
        auto reply = server().sampleAnswer(request);
        auto body = reply ? base::parseJson(reply->body) : std::nullopt;
        return body ? base::stringValue(*body, "sum") : std::string();
    }
    // Gives the status of each reward event in the order they were recorded; events of other names
    // are passed over.
    std::vector<std::string> rewardEvents() const
    {
        std::vector<std::string> out;
        for (const auto& record : kits::Analytics::shared().records())
            if (record.name == "reward_event")
                out.push_back(base::stringValue(record.attributes, "status"));
        return out;
    }

    UIDriver ui;
    std::shared_ptr<ui::ViewController> root;
    // Null until present() has been called.
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
};

} // namespace velmora::test
