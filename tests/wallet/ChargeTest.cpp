#include "wallet/payment/HNPNoEnoughGifeVc.h"
#include "wallet/payment/HNPPaySuccessVC.h"
#include "wallet/payment/HNPTradeNoEnoughGiftView.h"
#include "wallet/payment/PaymentManager.h"
#include "wallet/public/GZPurchaseToolPage.h"
#include "wallet/public/HNPTradeWindow.h"

#include "support/ServiceTest.h"
#include "support/SettingsDocument.h"
#include "support/UIDriver.h"

#include "core/app/CommunityCurrency.h"
#include "core/crypto/Base64.h"
#include "core/crypto/krmsg.h"
#include "core/store/VersionedArchive.h"
#include "core/util/QLLocalizable.h"
#include "web/KRHtmlToApp.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "kits/Alipay.h"
#include "kits/AppStore.h"
#include "kits/ProgressHUD.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velmora::test;

// Named: the test files share one unity batch.
namespace chargetest {

// Each path serves twice: as the key a reply is queued under and as the key the sent requests are
// read back by. The first three create orders, the two handle paths tell the wallet of a finished
// purchase, and the last two check its receipt.
const char* const kRecharge = "/wallet/transaction/ios_recharge";
const char* const kPayOrder = "/wallet/transaction/pay_order";
const char* const kInAppPayOrder = "/wallet/transaction/ios_pay_order";
const char* const kHandle = "/wallet/transaction/ios_handle";
const char* const kHandlePayOrder = "/wallet/transaction/ios_handle_pay_order";
const char* const kVerify = "/appstore/verifyReceipt";
const char* const kSandboxVerify = "/appstore/sandbox/verifyReceipt";

// Stands in for the page the charge was opened from. It counts the calls that come back to it, so
// a test can tell a reload that happened once from one that did not happen or happened twice.
class PostPage : public ui::ViewController, public GZPurchaseToolPage {
public:
    void beginPullDownRefresh() override { ++refreshed; }
    void postViewControllerUpdatePrizeUser() override { ++prizeUsers; }
    int refreshed = 0;
    int prizeUsers = 0;
};

// Undoes the wrapping of a request's `data` parameter: Base64 first, then DES, then JSON. Text
// that can't be decrypted or parsed gives a default Json, so a broken request shows up as failed
// member comparisons in the calling test and not as a crash here.
base::Json record(const standin::Request& request)
{
    auto text = krmsg().decryptUseDES(Base64::decodeString(request.param("data")));
    return text ? base::parseJson(*text).value_or(base::Json()) : base::Json();
}

// Takes the sheet's delegate calls when no controller is present. The lists keep growing while the
// fixture lives, so a test that loops over cases clears `paid` before it compares.
class Listener : public HNPTradeNoEnoughGiftViewDelegate {
public:
    void clickPayBtn(ui::Button&, const std::string& payMoney) override { paid.push_back(payMoney); }
    void clickCloseBtn(ui::Button&, const std::string& msg) override { closed.push_back(msg); }
    std::vector<std::string> paid;
    std::vector<std::string> closed;
};

// Holds what the tests have in common: a post page inside a navigation controller in a visible
// window, and helpers for the two ways in. `sheet` makes the view alone with `listener` as
// delegate; `chargePage` with `show` makes the controller and opens it in the trade window.
class ChargeTest : public ServiceTest {
protected:
    // Language, currency name and rate are fixed here because the expected texts are written out
    // with them, such as 1元=10金币. A test that changes one of them, or restarts the process, has to
    // set again what it relies on.
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        CommunityCurrency::shared().GiftName = "金币";
        CommunityCurrency::shared().GiftRate = 10;
        // With scripted confirmation a purchase waits in the queue until the test calls
        // updateTransaction, which lets a test look at the state between buying and being charged.
        kits::AppStore::shared().setConfirmation(kits::AppStore::Confirmation::Scripted);
        page = std::make_shared<PostPage>();
        window = std::make_shared<ui::Window>();
        window->setRootViewController(std::make_shared<ui::NavigationController>(page));
        window->makeKeyAndVisible();
        ui.settle();
    }

    // A sheet of `type` on the page, as the controller sets it up.
    std::shared_ptr<HNPTradeNoEnoughGiftView> sheet(
        int type, bool moneyMode, Money have, Money need, long rate)
    {
        // Money is counted in hundredths: 3000 units are 30 coins or 30.00 yuan. The rate is the
        // number of coins for one yuan.
        auto made = HNPTradeNoEnoughGiftView::viewFromXib();
        made->YESBtn()->setTitle("充值并购买");
        made->setFrame(page->view()->bounds());
        made->delegate = listener;
        made->rate = rate;
        made->needGift = need;
        made->haveGift = have;
        // At most one of the two flags is on: money mode wins, and outside it only layout 2 shows
        // the single label.
        made->setShowOneLabel(!moneyMode && type == 2);
        made->setShowOneMoneyLabel(moneyMode);
        page->view()->addSubview(made);
        // The layout call comes last because it works from the amounts, rate and flags set above.
        // Types other than 1 to 3 get layout 4.
        switch (type) {
        case 1:
            made->updateData1();
            break;
        case 2:
            made->updateData2();
            break;
        case 3:
            made->updateData3();
            break;
        default:
            made->updateData4();
            break;
        }
        ui.settle();
        return made;
    }

    // Sends the text one byte at a time so that the field's check runs for each keystroke, as
    // opposed to a paste. This suits ASCII only, since a multi-byte character would be split. A
    // failed tap leaves just this helper; the calling test goes on.
    void type(const std::shared_ptr<HNPTradeNoEnoughGiftView>& view, const std::string& text)
    {
        ASSERT_TRUE(ui.tap(view->priceFieldFree()));
        for (char c : text)
            ui.type(std::string(1, c));
    }

    // Ending the edit is what sets off the range check and moves the sheet back. The half second
    // lets the animation finish before anything is read.
    void hideKeyboard(const std::shared_ptr<HNPTradeNoEnoughGiftView>& view)
    {
        view->endEditing(true);
        advance(0.5);
        ui.settle();
    }

    // Looks at what is on screen at this moment. Toasts go away with time, so call it before the
    // long advance that ends a case.
    bool shows(const std::string& text) { return ui.findText(text) != nullptr; }

    // `tweak` changes what the opener gives before the page is made.
    std::shared_ptr<HNPNoEnoughGifeVc> chargePage(const std::string& origin, const std::string& title,
        int layout, const std::function<void(ChargeSheetParams&)>& tweak = {})
    {
        // The defaults describe a buyer with 12 coins facing a price of 30, so 18 are missing and
        // the smallest App Store preset, 8 yuan for 80 coins, is enough.
        ChargeSheetParams params;
        params.type = layout;
        params.topTitle = "金币不足 需先充值";
        params.yesBtnTitle = title;
        params.order_alipay_from = origin;
        // The second origin is the first plus five, so "2" gives "7". An empty origin stays empty,
        // because std::stoi throws on text without a number; an origin passed in must therefore be
        // empty or numeric.
        params.pay_order_alipay_from = origin.empty() ? "" : std::to_string(std::stoi(origin) + 5);
        params.haveGift = Money::fromUnits(1200);
        params.needGift = Money::fromUnits(3000);
        params.rate = 10;
        params.currency_type = "1";
        params.currency_id = "3";
        params.post_id = "501";
        params.post_subject = "山中小记";
        params.kind_id = "105";
        params.to_uid = "20002";
        params.to_name = "山间旅人";
        params.updataType = "buy";
        params.mycontroller = page;
        // Runs after the defaults, so it can override any of them. An empty function tests false
        // and is skipped.
        if (tweak)
            tweak(params);
        return std::make_shared<HNPNoEnoughGifeVc>(std::move(params));
    }

    // Opens the page in the shared trade window and waits out the opening animation; taps made
    // earlier could miss the sheet. Tests that show several pages in turn must close or hide the
    // window between them.
    void show(const std::shared_ptr<HNPNoEnoughGifeVc>& made)
    {
        HNPTradeWindow::showWithVc(made);
        advance(0.5);
        ui.settle();
    }

    UIDriver ui;
    std::shared_ptr<PostPage> page;
    std::shared_ptr<ui::Window> window;
    // Owned by the fixture so that it outlives each sheet it is handed to as delegate.
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

// Checks the choice made when a sheet opens. In layouts 1 and 3 it is the smallest preset that,
// added to the balance, reaches the need; in the reward and money cases no need is given and 50 is
// chosen.
TEST_F(ChargeTest, EachLayoutShowsItsAmountsAndChoosesOne)
{
    struct Case {
        const char* name;
        int type;
        bool moneyMode;
        Money have;
        Money need;
        std::vector<std::string> presets;
        const char* account; // nullptr: hidden
        const char* chosen; // nullptr: nothing chosen
        bool field;
    };
    // First row: 250 coins are needed and none are held, so at 10 coins a yuan 25 yuan are
    // missing; 10 and 20 fall short and 30 is chosen. The reward row holds 1280.49 coins and shows
    // 1280, so the fraction is dropped, not rounded into view.
    const Case cases[] = {
        {"short balance in yuan", 1, false, Money::fromUnits(0), Money::fromUnits(25000),
            {"10元", "20元", "30元", "50元", "100元"}, "账号金币：0，汇率：1元=10金币", "30元", true},
        {"no preset reaches the need", 1, false, Money::fromUnits(0), Money::fromUnits(1000000),
            {"10元", "20元", "30元", "50元", "100元"}, "账号金币：0，汇率：1元=10金币", nullptr, true},
        {"reward", 2, false, Money::fromUnits(128049), Money(),
            {"10金币", "20金币", "50金币", "100金币", "200金币"}, "账号金币：1280", "50金币", true},
        {"App Store", 3, false, Money(), Money::fromUnits(3000),
            {"8元", "28元", "68元", "98元", "128元", "198元"}, nullptr, "8元", false},
        // 60 with 1980 more reaches 2000; 128 yuan (1280) would not.
        {"App Store, only the largest covers", 3, false, Money::fromUnits(6000), Money::fromUnits(200000),
            {"8元", "28元", "68元", "98元", "128元", "198元"}, nullptr, "198元", false},
        {"App Store, none covers", 3, false, Money::fromUnits(6000), Money::fromUnits(1000000),
            {"8元", "28元", "68元", "98元", "128元", "198元"}, nullptr, nullptr, false},
        {"money", 4, true, Money(), Money(), {"10元", "20元", "50元", "100元", "500元"}, "请选择充值金额",
            "50元", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto view = sheet(test.type, test.moneyMode, test.have, test.need, 10);
        // Only the presets are compared. The array can hold more: in the layouts with a free
        // amount, index 5 is the button that shows what was typed.
        for (size_t i = 0; i < test.presets.size(); ++i)
            EXPECT_EQ(view->btnArray()[i]->moneyStr(), test.presets[i]);
        if (test.account) {
            EXPECT_EQ(view->giftLabel()->text(), test.account);
        } else {
            EXPECT_TRUE(view->giftLabel()->isHidden());
        }
        // A null preBtn means that no amount is chosen, which the sheet must treat as nothing to
        // buy.
        auto chosen = view->preBtn();
        const size_t presets = test.presets.size();
        if (test.chosen) {
            ASSERT_TRUE(chosen);
            EXPECT_EQ(chosen->moneyStr(), test.chosen);
            EXPECT_TRUE(chosen->isSelected());
            // Where the need decides (layouts 1 and 3), the presets before the chosen one fall short.
            const bool byNeed = test.type == 1 || test.type == 3;
            // Stops at the chosen button itself, compared by identity, so only the smaller presets
            // are checked. With byNeed false the loop doesn't run at all.
            for (size_t i = 0; byNeed && i < presets && view->btnArray()[i] != chosen; ++i)
                EXPECT_FALSE(view->btnArray()[i]->isUserInteractionEnabled()) << i;
        } else {
            EXPECT_FALSE(chosen);
            for (size_t i = 0; i < presets; ++i)
                EXPECT_FALSE(view->btnArray()[i]->isUserInteractionEnabled()) << i;
            // With no preset large enough the confirm is locked too; otherwise a member could pay
            // and still not afford the item.
            EXPECT_FALSE(view->YESBtn()->isUserInteractionEnabled());
        }
        EXPECT_EQ(!view->priceFieldFree()->isHidden(), test.field);
        // Layout 3 has no field to type in, so no keyboard can cover it and there is nothing to
        // observe.
        EXPECT_EQ(view->observesKeyboard(), test.type != 3);
        if (test.type == 3) {
            listener->paid.clear();
            // 8 yuan at a rate of 10 make 80 coins.
            EXPECT_EQ(view->btnArray()[0]->GiftStr(), "兑换80");
            EXPECT_EQ(view->YESBtn()->isUserInteractionEnabled(), test.chosen != nullptr);
            // Calls the handler directly and not by a tap, which a locked button would swallow.
            // This proves that the handler itself refuses when nothing is chosen.
            view->YESBtnClick();
            if (test.chosen) {
                std::string yuan = test.chosen;
                // Cuts the label at the first byte of the yuan sign, so 198元 becomes 198, and the
                // delegate is expected to get 198.00: two decimals and no unit.
                yuan.resize(yuan.find("元"));
                EXPECT_EQ(listener->paid, std::vector<std::string>{yuan + ".00"});
            } else {
                EXPECT_TRUE(listener->paid.empty()) << "no amount falls short and is bought anyway";
            }
        }
        // The next case adds its own sheet to the same page; a leftover one would still be found
        // by text searches and taps.
        view->removeFromSuperview();
    }
}

// Follows a typed amount through two checks: one when the keyboard goes, one on confirm. A good
// amount moves from the field to button 5, while a bad or empty one brings the field back. The two
// modes differ in their lower limit, 10 yuan or 1 coin, and share the upper one of 10000.
TEST_F(ChargeTest, TypedAmountsAreCheckedWhenTheKeyboardGoes)
{
    struct Case {
        const char* name;
        bool moneyMode;
        const char* typed;
        const char* toast; // on hiding; nullptr: none
        const char* hint; // the red line; nullptr: hidden
        bool reset; // the field shows again, the typed button hides
        const char* confirmToast; // on confirm; nullptr: the amount goes to the delegate
    };
    // A 5 in money mode passes silently when the keyboard goes and is refused only on confirm.
    // Empty input gives a toast, too large an amount the red line. The last row mixes letters with
    // six digits: what gets into the field must fit kMaxTyped and still ends in the range hint.
    const Case cases[] = {
        {"money, below 10", true, "5", nullptr, nullptr, true, "充值数量必须为10~10000正整数"},
        {"money, above 10000", true, "10001", nullptr, "10~10000正整数", true, nullptr},
        {"money, empty", true, "", "金额必须为10~10000正整数", nullptr, true, nullptr},
        {"money, fine", true, "120", nullptr, nullptr, false, nullptr},
        {"currency, above 10000", false, "10001", nullptr, "1~10000正整数", true, nullptr},
        {"currency, empty", false, "", "数量必须为1~10000正整数", nullptr, true, nullptr},
        {"currency, letters and a sixth digit", false, "1a2b3456", nullptr, "1~10000正整数", true, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The listener is shared by the cases, so an amount paid in an earlier one would spoil the
        // comparison below.
        listener->paid.clear();
        auto view = sheet(test.moneyMode ? 4 : 2, test.moneyMode, Money::fromUnits(100000), Money(), 10);
        type(view, test.typed);
        EXPECT_LE(view->priceFieldFree()->text().size(), HNPTradeNoEnoughGiftView::kMaxTyped);
        hideKeyboard(view);
        // Read right after hiding, while the toast is still up.
        if (test.toast) {
            EXPECT_TRUE(shows(test.toast));
        }
        EXPECT_EQ(!view->desLabel()->isHidden(), test.hint != nullptr);
        if (test.hint) {
            EXPECT_EQ(view->desLabel()->text(), test.hint);
        }
        // Button 5 and the field share one place in the sheet, so exactly one of them is visible.
        // These two lines check both halves of that rule.
        EXPECT_EQ(view->btnArray()[5]->isHidden(), test.reset);
        EXPECT_EQ(view->priceFieldFree()->isHidden(), !test.reset);
        if (!test.reset) {
            // The typed amount takes the form of a preset: 120 becomes 120元.
            EXPECT_EQ(view->btnArray()[5]->moneyStr(), std::string(test.typed) + "元");
        }
        if (test.moneyMode) {
            EXPECT_TRUE(view->YESBtn()->isUserInteractionEnabled()) << "money mode checks on confirm";
        }
        // Only these two rows go on to confirm, one refused and one paid; confirmToast isn't read
        // for the others.
        if (std::string(test.name) == "money, below 10" || std::string(test.name) == "money, fine") {
            view->YESBtnClick();
            if (test.confirmToast) {
                EXPECT_TRUE(shows(test.confirmToast));
                EXPECT_TRUE(listener->paid.empty());
            } else {
                EXPECT_EQ(listener->paid, std::vector<std::string>{"120.00"});
            }
        }
        // Gives the toasts time to leave, so that the next case can't find this one's message.
        advance(3);
        view->removeFromSuperview();
    }

    // A paste of a run of digits passes the length check, which looks at the current text.
    auto view = sheet(2, false, Money::fromUnits(100000), Money(), 10);
    // The change check is now called directly with a range of start and length, to reach edits
    // that typing one character at a time doesn't produce.
    ASSERT_TRUE(ui.tap(view->priceFieldFree()));
    EXPECT_TRUE(view->shouldChangeCharactersInRange(*view->priceFieldFree(), {0, 0}, "123456"));
    view->priceFieldFree()->setText("12345");
    // Inserting a sixth digit at the end of five is refused. Replacing the last one with nothing
    // must stay possible, or a full field could not be corrected.
    EXPECT_FALSE(view->shouldChangeCharactersInRange(*view->priceFieldFree(), {5, 0}, "6"));
    EXPECT_TRUE(view->shouldChangeCharactersInRange(*view->priceFieldFree(), {4, 1}, "")) << "deleting";
    EXPECT_FALSE(view->shouldChangeCharactersInRange(*view->priceFieldFree(), {0, 0}, "十"));
}

// "10 to 10000 yuan" was clipped mid-letter in its third of the sheet: the field's hint shrinks to fit.
TEST_F(ChargeTest, TheFreeAmountsHintShowsWholeInEveryLanguage)
{
    // Three languages by two modes make six sheets. The longest translation decides whether the
    // hint fits, so a new language belongs in this list.
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        QLLocalizable::setUserlanguage(language);
        for (const bool moneyMode : {true, false}) {
            SCOPED_TRACE(std::string(language) + (moneyMode ? " money" : " points"));
            auto view = sheet(2, moneyMode, Money::fromUnits(100000), Money(), 10);
            ui.settle();
            const auto& field = view->priceFieldFree();
            ASSERT_FALSE(field->placeholder().empty());
            const auto drawn = field->drawnText();
            // No drawn text would mean that the hint isn't shown at all, so this is asserted
            // before asking whether it was cut.
            ASSERT_TRUE(drawn);
            EXPECT_FALSE(drawn->cut) << drawn->text;
            view->removeFromSuperview();
        }
    }
    // The language is a shared setting, so it is put back for whatever runs next in the same
    // process.
    QLLocalizable::setUserlanguage("zh-Hans");
}

// The sheet moves up to kShiftedY only when it is a sheet over a page. A full page stays at 0, and
// both are back at 0 once the keyboard has gone.
TEST_F(ChargeTest, TheSheetMovesOutOfTheKeyboardsWay)
{
    const double height = ui::Screen::main().bounds().height();
    struct Case {
        const char* name;
        bool fullScreen;
        double visible;
        double y;
    };
    const Case cases[] = {
        {"a low keyboard", false, 216, HNPTradeNoEnoughGiftView::kShiftedY},
        {"a full page", true, 216, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto view = sheet(2, false, Money::fromUnits(100000), Money(), 10);
        // Set before the keyboard is announced, since that is the moment the sheet decides whether
        // to move.
        view->fullScreen = test.fullScreen;
        ASSERT_TRUE(ui.tap(view->priceFieldFree()));
        // The keyboard's frame is given by hand: its top lies 216 points above the bottom of the
        // screen, so the covered part is the same whatever the screen's height.
        view->keyboardWasShown({0, height - test.visible, 320, test.visible});
        EXPECT_TRUE(view->btnArray()[5]->isHidden()) << "the field stands in its place";
        advance(0.5);
        EXPECT_EQ(view->frame().origin.y, test.y);
        hideKeyboard(view);
        EXPECT_EQ(view->frame().origin.y, 0) << "back once the keyboard goes";
        view->removeFromSuperview();
    }
}

// The message on closing depends on the key of the confirm title, not on the translated text
// shown. Titles that reward report a failed reward, those that exchange or buy report a failed
// payment, and a plain top-up has no message to look for.
TEST_F(ChargeTest, ClosingSaysWhatFailedByTheConfirmTitle)
{
    struct Case {
        const char* title;
        const char* message; // nullptr: nothing said
    };
    const Case cases[] = {{"确认打赏", "打赏失败"}, {"充值并打赏", "打赏失败"}, {"充值并兑换", "支付失败"},
        {"充值并购买", "支付失败"}, {"充值", nullptr}};
    // The title shows in the member's language; what failed is still said (in English it was not).
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        QLLocalizable::setUserlanguage(language);
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(language) + " " + test.title);
            auto made = chargePage("2", test.title, 3);
            show(made);
            // The exchange title is left out of the comparison of button texts; for that key only
            // the closing message is checked.
            if (std::string(test.title) != "充值并兑换") {
                EXPECT_EQ(
                    made->tradeView()->YESBtn()->currentTitle(), QLLocalizable::localizedString(test.title));
            }
            ASSERT_TRUE(ui.tap(made->tradeView()->closeBtn()));
            // One second is enough for the window to close while the toast can still be read.
            advance(1);
            ui.settle();
            EXPECT_FALSE(HNPTradeWindow::shareWindow()->isVisible());
            if (test.message) {
                EXPECT_TRUE(shows(QLLocalizable::localizedString(test.message)));
            }
            // The same message is expected by the next case, so it has to be gone first; otherwise
            // the old toast would satisfy the new check.
            advance(3);
        }
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

// Follows one purchase through its whole life: ordered, bought, refused by the wallet, kept over a
// restart, credited, checked and finished. The rule behind it is that a store transaction is
// finished only after the wallet has credited it, so a paid purchase can't be lost in between.
TEST_F(ChargeTest, AFullPagePointsChargeBuysTheProductAndTellsTheWallet)
{
    auto made = chargePage("1", "充值", 3, [](ChargeSheetParams& params) { params.fullScreen = true; });
    page->navigationController()->pushViewController(made, false);
    ui.settle();

    server().enqueue(
        kRecharge, standin::Reply::json({{"ret", 1}, {"order_sn", "R1"}, {"pay_money", "8.00"}}));
    ASSERT_TRUE(ui.tap(made->tradeView()->YESBtn()));
    EXPECT_FALSE(made->tradeView()->YESBtn()->isUserInteractionEnabled()) << "locked from the tap";
    // The order request and the product lookup come before the purchase, so the test waits for the
    // transaction to appear in the queue.
    ASSERT_TRUE(pumpUntil([&] { return !kits::AppStore::shared().transactions().empty(); }));
    const auto sent = server().requests(kRecharge);
    ASSERT_EQ(sent.size(), 1u);
    // 80 coins are the 8 yuan of the chosen preset times the rate of 10. The same rate is sent
    // along.
    EXPECT_EQ(sent[0].param("integral"), "80");
    EXPECT_EQ(sent[0].param("apple_money"), "2.51");
    EXPECT_EQ(sent[0].param("pay_money"), "8.00");
    EXPECT_EQ(sent[0].param("rate"), "10");
    // Taken as a copy, because the identifier is still needed after the queue has changed.
    const kits::StoreTransaction bought = kits::AppStore::shared().transactions().front();
    EXPECT_EQ(bought.productIdentifier, "com.brint.100018");

    // The wallet refuses: the purchase stays queued, the confirm comes back, no HUD is left, and the
    // receipt is not checked.
    base::writeFileAtomically(kits::AppStore::receiptPath(), "receipt-1");
    // Queued before the state changes, because the step to Purchased is what makes the manager
    // tell the wallet.
    server().enqueue(kHandle, standin::Reply::json({{"ret", 0}, {"msg", "稍后再试"}}));
    kits::AppStore::shared().updateTransaction(
        bought.transactionIdentifier, kits::TransactionState::Purchased);
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kHandle).empty(); }));
    // Waits until nothing is pending, so that the empty list below means that no check was made
    // and not that it had yet to start.
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kVerify).empty());
    const base::Json told = record(server().requests(kHandle).front());
    EXPECT_EQ(told["msg_content"], "充值积分{8.00}元,获得80金币");
    // The wallet gets the content of the receipt file as Base64, which is why the file had to be
    // written before the purchase went through.
    EXPECT_EQ(server().requests(kHandle).front().param("receipt_data"), Base64::encode("receipt-1"));
    EXPECT_EQ(kits::AppStore::shared().transactions().size(), 1u) << "not credited, not finished";
    EXPECT_TRUE(shows("稍后再试"));
    advance(3);
    EXPECT_TRUE(made->tradeView()->YESBtn()->isUserInteractionEnabled());

    // The next launch tells the wallet again with that purchase's own parameters; credited once, and
    // then checked: a production 21007 goes to the sandbox once, a sandbox 21007 no further.
    restartProcess();
    // The fixture's SetUp doesn't run again after a restart, so the rate is given anew.
    CommunityCurrency::shared().GiftRate = 10;
    server().enqueue(kHandle, standin::Reply::json({{"ret", 1}}));
    server().enqueue(kVerify, standin::Reply::json({{"status", 21007}}));
    server().enqueue(kSandboxVerify, standin::Reply::json({{"status", 21007}}));
    // Nothing has set the manager's parameters since the restart, so the order number R1 checked
    // below can only come from what was stored with the purchase.
    PaymentManager::sharePayment()->resumeUnfinished();
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kSandboxVerify).empty(); }));
    waitUntilIdle();
    EXPECT_TRUE(kits::AppStore::shared().transactions().empty());
    EXPECT_EQ(server().requests(kVerify).size(), 1u);
    EXPECT_EQ(server().requests(kSandboxVerify).size(), 1u) << "a sandbox 21007 is not retried";
    // One refused and one credited call. Requests from before the restart are still counted here.
    ASSERT_EQ(server().requests(kHandle).size(), 2u);
    EXPECT_EQ(record(server().requests(kHandle).back())["order_sn"], "R1");
    // A second resume finds an empty queue and must not credit the purchase again.
    PaymentManager::sharePayment()->resumeUnfinished();
    waitUntilIdle();
    EXPECT_EQ(server().requests(kHandle).size(), 2u);
}

// Each purchase first reports 0 when it starts. Failed and restored add a final state and leave
// the queue; deferred adds nothing and stays, since its outcome is still open.
TEST_F(ChargeTest, TheStoreStatesReachTheCaller)
{
    struct Case {
        const char* name;
        kits::TransactionState state;
        std::vector<int> reported;
        bool finished;
    };
    const Case cases[] = {
        {"failed", kits::TransactionState::Failed, {0, 2}, true},
        {"restored", kits::TransactionState::Restored, {0, 3}, true},
        {"deferred", kits::TransactionState::Deferred, {0}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A restart for each case gives a manager without the previous case's callback or
        // parameters.
        restartProcess();
        std::vector<int> states;
        auto manager = PaymentManager::sharePayment();
        manager->parameters = {{"order_sn", "R1"}, {"money", "8.00"}, {"fullScreen", "yes"}};
        // The callback writes to a local of this loop pass, so the case must be idle before the
        // pass ends.
        manager->paymentOfGId("com.brint.100018", [&](int state) { states.push_back(state); });
        ASSERT_TRUE(pumpUntil([&] { return !states.empty(); }));
        const std::string id = kits::AppStore::shared().transactions().back().transactionIdentifier;
        kits::AppStore::shared().updateTransaction(id, test.state);
        waitUntilIdle();
        EXPECT_EQ(states, test.reported);
        EXPECT_EQ(kits::AppStore::shared().transactions().empty(), test.finished);
        // Finished by hand, because a leftover transaction would be taken for the next case's own.
        if (!test.finished)
            kits::AppStore::shared().finishTransaction(id);
    }

    // No such product, payments not allowed, a failing request: the caller's route ends.
    std::vector<int> states;
    // Inside this test the name hides the free function `record`; here it only collects states.
    auto record = [&](int state) { states.push_back(state); };
    PaymentManager::sharePayment()->paymentOfGId("com.brint.100019", record);
    // Payments are off only while the second call is made. The first two calls both report kEnded,
    // so it doesn't matter which of them answers first.
    kits::AppStore::shared().setCanMakePayments(false);
    PaymentManager::sharePayment()->paymentOfGId("com.brint.100018", record);
    kits::AppStore::shared().setCanMakePayments(true);
    kits::AppStore::shared().failNextProductsRequest();
    // The calls above settle before the third is made, so its kFailed is sure to come last in the
    // list.
    waitUntilIdle();
    PaymentManager::sharePayment()->paymentOfGId("com.brint.100018", record);
    waitUntilIdle();
    EXPECT_EQ(
        states, (std::vector<int>{PaymentManager::kEnded, PaymentManager::kEnded, PaymentManager::kFailed}));
    EXPECT_TRUE(kits::AppStore::shared().transactions().empty());
}

// A purchase is reported verified only once the wallet has credited it: a refusal, whatever the App
// Store would say of the receipt, ends the caller's route and the receipt is not checked.
TEST_F(ChargeTest, OnlyACreditedPurchaseIsReportedVerified)
{
    struct Case {
        const char* name;
        base::Json wallet;
        std::vector<int> reported;
        bool finished;
    };
    // Only the number 1 or the text "1" counts as credited. A flag, a fraction or text that merely
    // starts with 1 is treated as a refusal, because the wrong guess in the other direction would
    // finish a purchase nobody credited.
    const Case cases[] = {
        {"refused", {{"ret", 0}, {"msg", "充值金额不足"}},
            {PaymentManager::kPurchasing, PaymentManager::kEnded}, false},
        {"refused with a negative ret", {{"ret", -1}, {"msg", "稍后再试"}},
            {PaymentManager::kPurchasing, PaymentManager::kEnded}, false},
        {"credited", {{"ret", 1}}, {PaymentManager::kPurchasing, PaymentManager::kVerified}, true},
        {"credited, ret as text", {{"ret", "1"}}, {PaymentManager::kPurchasing, PaymentManager::kVerified},
            true},
        // Not a whole number: nothing was credited, so the purchase stays to be told again.
        {"ret that only starts like 1", {{"ret", "1abc"}},
            {PaymentManager::kPurchasing, PaymentManager::kEnded}, false},
        {"ret as a flag", {{"ret", true}}, {PaymentManager::kPurchasing, PaymentManager::kEnded}, false},
        {"ret as a fraction", {{"ret", 1.5}}, {PaymentManager::kPurchasing, PaymentManager::kEnded}, false},
    };
    // The value is passed as the fullScreen parameter and picks the route: "yes" tells the wallet
    // through kHandle, "no" through kHandlePayOrder. Both must follow the same rule, so the table
    // runs once for each.
    for (const char* paysOrder : {"yes", "no"}) {
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(test.name) + (paysOrder == std::string("no") ? ", pays an order" : ""));
            restartProcess();
            const char* handle = paysOrder == std::string("yes") ? kHandle : kHandlePayOrder;
            // Requests pile up over the cases, so both counts are taken beforehand and only the
            // difference is judged.
            const size_t handled = server().requests(handle).size();
            const size_t checked = server().requests(kVerify).size();
            base::writeFileAtomically(kits::AppStore::receiptPath(), "receipt-1");
            server().enqueue(handle, standin::Reply::json(test.wallet));
            // A verdict that would verify is on offer even where the wallet refuses, so a receipt
            // check made by mistake would show up as a verified purchase.
            server().enqueue(kVerify, standin::Reply::json({{"status", 0}}));
            std::vector<int> states;
            auto manager = PaymentManager::sharePayment();
            manager->parameters = {{"order_sn", "R1"}, {"money", "8.00"}, {"apple_money", "2.51"},
                {"action", "post_pay"}, {"type", "buy"}, {"fullScreen", paysOrder}};
            manager->paymentOfGId("com.brint.100018", [&](int state) { states.push_back(state); });
            // The first report tells that the purchase has entered the queue; only then is there a
            // transaction to look up.
            ASSERT_TRUE(pumpUntil([&] { return !states.empty(); }));
            const std::string id = kits::AppStore::shared().transactions().back().transactionIdentifier;
            kits::AppStore::shared().updateTransaction(id, kits::TransactionState::Purchased);
            ASSERT_TRUE(pumpUntil([&] { return server().requests(handle).size() > handled; }));
            waitUntilIdle();
            EXPECT_EQ(states, test.reported);
            // Exactly one check for a credited purchase and none for a refused one, which shows
            // the order: the wallet first, the App Store second.
            EXPECT_EQ(server().requests(kVerify).size() - checked, test.finished ? 1u : 0u);
            EXPECT_EQ(kits::AppStore::shared().transactions().empty(), test.finished);
            // A refused purchase rightly stays queued, so the test removes it before the next
            // restart could pick it up again.
            if (!test.finished)
                kits::AppStore::shared().finishTransaction(id);
            advance(3);
        }
    }
}

// The App Store's verdict is a whole number: 0 verifies, anything that only looks like it does not.
TEST_F(ChargeTest, OnlyAWholeNumberZeroStatusVerifiesTheReceipt)
{
    struct Case {
        const char* name;
        base::Json status;
        bool verified;
    };
    // The wallet credits in each row, so the status alone decides. Text is accepted if the whole
    // of it is the number 0; false, 0.5 and null might turn into 0 in a loose conversion and must
    // not verify.
    const Case cases[] = {
        {"zero", 0, true},
        {"zero as text", "0", true},
        {"text that starts with zero", "0abc", false},
        {"a flag", false, false},
        {"a fraction", 0.5, false},
        {"null", nullptr, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        restartProcess();
        base::writeFileAtomically(kits::AppStore::receiptPath(), "receipt-1");
        server().enqueue(kHandle, standin::Reply::json({{"ret", 1}}));
        server().enqueue(kVerify, standin::Reply::json({{"status", test.status}}));
        // The baseline for the wait below, as earlier cases have already sent checks of their own.
        const size_t checked = server().requests(kVerify).size();
        std::vector<int> states;
        auto manager = PaymentManager::sharePayment();
        manager->parameters
            = {{"order_sn", "R1"}, {"money", "8.00"}, {"apple_money", "2.51"}, {"fullScreen", "yes"}};
        manager->paymentOfGId("com.brint.100018", [&](int state) { states.push_back(state); });
        ASSERT_TRUE(pumpUntil([&] { return !states.empty(); }));
        const std::string id = kits::AppStore::shared().transactions().back().transactionIdentifier;
        kits::AppStore::shared().updateTransaction(id, kits::TransactionState::Purchased);
        ASSERT_TRUE(pumpUntil([&] { return server().requests(kVerify).size() > checked; }));
        waitUntilIdle();
        // Only the last state matters here. The rows that don't verify may end in any other state.
        EXPECT_EQ(states.back() == PaymentManager::kVerified, test.verified);
        advance(3);
    }
}

// Here the top-up also pays for a post, which takes two orders before the purchase: the general
// one, then the App Store one. The wallet's refusal keeps the window open and the post untouched;
// its consent reloads the post once.
TEST_F(ChargeTest, AChargeThatPaysAPostClosesTheWindowOnlyOnceTheWalletPaid)
{
    auto made = chargePage("2", "充值并购买", 3);
    show(made);
    // Both replies are queued before the tap, because the second order follows the first without a
    // further step by the test.
    server().enqueue(
        kPayOrder, standin::Reply::json({{"ret", 1}, {"order_sn", "P1"}, {"pay_money", "8.00"}}));
    server().enqueue(
        kInAppPayOrder, standin::Reply::json({{"ret", 1}, {"order_sn", "P1"}, {"pay_money", "8.00"}}));
    ASSERT_TRUE(ui.tap(made->tradeView()->YESBtn()));
    ASSERT_TRUE(pumpUntil([&] { return !kits::AppStore::shared().transactions().empty(); }));

    const base::Json order = record(server().requests(kPayOrder).front());
    // Guards the shape of the record: a member added or dropped fails here, even if the
    // comparisons below don't name it.
    ASSERT_EQ(order.size(), 23u);
    EXPECT_EQ(order["order_name"], "购买充值");
    EXPECT_EQ(order["action"], "post_pay");
    EXPECT_EQ(order["money"], "8.00");
    // The braces hold the sum paid, 8.00 yuan, while the 30 coins are the price of the post from
    // needGift, 3000 units.
    EXPECT_EQ(order["user_meg_content"], "充值购买金币{8.00}元,消费30金币");
    EXPECT_EQ(order["callback_url"], "");
    const auto inApp = server().requests(kInAppPayOrder);
    ASSERT_EQ(inApp.size(), 1u);
    // Compared as text and not as parsed JSON, because the order of the members and their spelling
    // as strings are part of what is checked. pay_money is 30.00 here, although the order's reply
    // says 8.00.
    const std::string text = krmsg().decryptUseDES(Base64::decodeString(inApp[0].param("data"))).value_or("");
    EXPECT_NE(text.find(R"("pay_money":"30.00","apple_money":"2.51")"), std::string::npos) << text;

    // Refused: the window stays with the message.
    const std::string id = kits::AppStore::shared().transactions().front().transactionIdentifier;
    server().enqueue(kHandlePayOrder, standin::Reply::json({{"ret", 0}}));
    kits::AppStore::shared().updateTransaction(id, kits::TransactionState::Purchased);
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kHandlePayOrder).empty(); }));
    waitUntilIdle();
    // A full second is longer than the delay before closing, so a window that was going to close
    // would be gone by now.
    advance(1);
    EXPECT_TRUE(HNPTradeWindow::shareWindow()->isVisible());
    EXPECT_EQ(page->refreshed, 0);
    EXPECT_EQ(kits::AppStore::shared().transactions().size(), 1u);

    // Paid: the window closes 0.2 s later and the post loads again.
    restartProcess();
    // The message is compared in Chinese at the end, and the restart calls for setting the
    // language again.
    QLLocalizable::initUserLanguageToChinese();
    server().enqueue(kHandlePayOrder, standin::Reply::json({{"ret", 1}}));
    auto manager = PaymentManager::sharePayment();
    // The restarted manager has no page of its own to report to. Set before resuming, this one
    // gets the reload and the toast.
    manager->myViewController = page;
    manager->resumeUnfinished();
    // An empty queue is the sign that the wallet has credited the purchase and the transaction was
    // finished.
    ASSERT_TRUE(pumpUntil([&] { return kits::AppStore::shared().transactions().empty(); }));
    advance(PaymentManager::kCloseDelay);
    ui.settle();
    EXPECT_EQ(page->refreshed, 1);
    // Looked up on the page's own view, so the toast has to appear on the post and not on the
    // sheet.
    auto toast = kits::ProgressHUD::HUDForView(page->view());
    ASSERT_TRUE(toast);
    // The text may sit in either label, so the two are joined before comparing.
    EXPECT_EQ(toast->labelText() + toast->detailsLabelText(), "购买成功");
    const base::Json told = record(server().requests(kHandlePayOrder).back());
    EXPECT_EQ(told["order_sn"], "P1");
    EXPECT_EQ(told["action"], "post_pay");
}

// Layout 4 in money mode pays through Alipay with and without its app. Code 9000 leads to the
// success page; the failure, cancellation and network codes leave the member on the charge page
// with a message, even if the answer carries a result.
TEST_F(ChargeTest, AMoneyPaymentGoesThroughAlipayAndEndsOnTheSuccessPage)
{
    struct Case {
        const char* name;
        base::Json result; // null: the client's own success
        bool installed;
        const char* shows; // nullptr: the success page
    };
    const Case cases[] = {
        {"paid, no Alipay app", {{"resultStatus", "9000"}, {"result", "partner=\"1\""}, {"memo", ""}}, false,
            nullptr},
        {"paid, the app installed", {{"resultStatus", "9000"}, {"result", "partner=\"1\""}, {"memo", ""}},
            true, nullptr},
        {"failed with a result", {{"resultStatus", "4000"}, {"result", "x1"}, {"memo", ""}}, false,
            "购买失败"},
        {"cancelled with a result", {{"resultStatus", "6001"}, {"result", "x1"}, {"memo", ""}}, false,
            "购买取消"},
        {"network error", {{"resultStatus", "6002"}, {"result", "x1"}, {"memo", ""}}, true, "购买失败"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        base::Bundle::main().setInfoValue("VelmoraInstalledApps", {{"alipay", test.installed}});
        auto made = chargePage("2", "充值并购买", 4, [](ChargeSheetParams& params) {
            params.showOneMoneyLabel = true;
            params.fullScreen = true;
            params.needGift = Money::fromUnits(990);
        });
        // The page is the root of its own stack, so one controller means that nothing was pushed
        // and two mean that the success page has arrived.
        auto navigation = std::make_shared<ui::NavigationController>(made);
        page->presentViewController(navigation, false);
        ui.settle();
        if (!test.result.is_null())
            kits::Alipay::shared().scriptResult(test.result);
        // The amount comes as the number 10.5 and must reach the order as 10.5, without being
        // padded to two decimals.
        server().enqueue(kPayOrder,
            standin::Reply::json(
                {{"ret", 1}, {"order_sn", "P2"}, {"pay_money", 10.5}, {"order_detial", "充值"}}));
        ASSERT_TRUE(ui.tap(made->tradeView()->YESBtn()));
        ASSERT_TRUE(pumpUntil([&] { return !kits::Alipay::shared().calls().empty(); }));
        // The first argument of the recorded call is the order string handed to the client.
        const std::string order = kits::Alipay::shared().calls().back().arguments[0].get<std::string>();
        EXPECT_NE(order.find("subject=\"付费帖余额充值\""), std::string::npos) << order;
        EXPECT_NE(order.find("total_fee=\"10.5\""), std::string::npos) << "as the wallet sent it";
        advance(kits::Alipay::kAnswerDelay);
        waitUntilIdle();
        if (test.shows) {
            EXPECT_TRUE(shows(test.shows));
            EXPECT_EQ(navigation->viewControllers().size(), 1u);
        } else {
            // The success page comes after a delay, so the count is taken once before it and once
            // after.
            EXPECT_EQ(navigation->viewControllers().size(), 1u) << "not before 0.7 s";
            advance(HNPNoEnoughGifeVc::kSuccessPushDelay);
            ui.settle();
            ASSERT_EQ(navigation->viewControllers().size(), 2u);
            auto success = std::dynamic_pointer_cast<HNPPaySuccessVC>(navigation->topViewController());
            ASSERT_TRUE(success);
            EXPECT_TRUE(success->params().moneyPay);
            EXPECT_TRUE(success->params().dismiss) << "the record has an action";
        }
        page->dismissViewController(false);
        // The next case waits for the first recorded call; one left over from this case would end
        // that wait at once.
        kits::CallLog::clear();
        advance(3);
    }
}

// When the client shows its own page, the trade window is made transparent and keeps its
// controller, so the payment's answer still finds the sheet to return to.
TEST_F(ChargeTest, WithoutTheAlipayAppTheTradeWindowWaitsForItsPage)
{
    base::Bundle::main().setInfoValue("VelmoraInstalledApps", {{"alipay", false}});
    // This charge goes to Alipay although it uses layout 3, the one whose purchases go through the
    // App Store in the tests above.
    auto made = chargePage("", "充值并打赏", 3);
    show(made);
    kits::Alipay::shared().scriptResult({{"resultStatus", "6001"}, {"result", ""}, {"memo", "用户中途取消"}});
    server().enqueue(
        kPayOrder, standin::Reply::json({{"ret", 1}, {"order_sn", "P3"}, {"pay_money", "8.00"}}));
    ASSERT_TRUE(ui.tap(made->tradeView()->YESBtn()));
    ASSERT_TRUE(pumpUntil([&] { return !kits::Alipay::shared().calls().empty(); }));
    // Well into the wait for the client's answer, so the paused state can be seen.
    advance(0.3);
    EXPECT_EQ(HNPTradeWindow::shareWindow()->alpha(), 0) << "paused for the client's page";
    EXPECT_TRUE(HNPTradeWindow::shareWindow()->noDellocVcForTesting()) << "the sheet is kept";
    advance(kits::Alipay::kAnswerDelay);
    waitUntilIdle();
    ui.settle();
    EXPECT_EQ(HNPTradeWindow::shareWindow()->alpha(), 1) << "back without the fade";
    EXPECT_TRUE(shows("购买取消"));
    const std::string order = kits::Alipay::shared().calls().back().arguments[0].get<std::string>();
    EXPECT_NE(order.find("subject=\"打赏金币充值\""), std::string::npos) << order;
}

// Feeds the order steps with refusals, missing members, dropped connections and wrong content.
// Whatever comes back, the route must end, the HUD must go, nothing may be bought and the confirm
// must open again without a new order having been sent.
TEST_F(ChargeTest, HostileRepliesEndTheRouteWithoutASecondOrder)
{
    struct Case {
        const char* name;
        const char* route; // the request the reply answers
        standin::Reply reply;
        const char* shows; // nullptr: nothing to read
    };
    // The rows name the reply's target because a charge sends two orders. A JSON list parses
    // without error but has no members to read, so it is a case apart from the web page, which
    // doesn't parse.
    const Case cases[] = {
        {"a refused order", kPayOrder, standin::Reply::json({{"ret", 0}, {"msg", "订单已关闭"}}),
            "订单已关闭"},
        {"an order without a number", kPayOrder, standin::Reply::json({{"ret", 1}, {"pay_money", "8.00"}}),
            "订单异常"},
        {"a dropped order", kPayOrder, standin::Reply::dropped(), "订单异常"},
        {"a web page", kPayOrder, standin::Reply::text("<html>busy</html>", "text/html"), "订单异常"},
        // No reply to read, yet the member reads why nothing happened.
        {"a list", kPayOrder, standin::Reply::json(base::Json::array({1, 2})), "充值失败,请重试..."},
        {"a refused App Store order", kInAppPayOrder,
            standin::Reply::json({{"ret", -1}, {"msg", base::Json::array({"x"})}}), nullptr},
        {"a dropped App Store order", kInAppPayOrder, standin::Reply::dropped(), "充值失败,请重试..."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The counts at the end are absolute, so each case starts from none.
        server().clearRequests();
        auto made = chargePage("2", "充值并购买", 3);
        show(made);
        // The App Store order is sent only after a good first order, so that one is supplied for
        // the rows that test the second.
        if (std::string(test.route) == kInAppPayOrder)
            server().enqueue(
                kPayOrder, standin::Reply::json({{"ret", 1}, {"order_sn", "P4"}, {"pay_money", "8.00"}}));
        server().enqueue(test.route, test.reply);
        ASSERT_TRUE(ui.tap(made->tradeView()->YESBtn()));
        ASSERT_TRUE(pumpUntil([&] { return !made->routeRunning(); }));
        waitUntilIdle();
        ui.settle();
        if (test.shows) {
            EXPECT_TRUE(shows(test.shows));
        }
        EXPECT_FALSE(kits::ProgressHUD::isVisible()) << "no HUD left";
        EXPECT_TRUE(kits::AppStore::shared().transactions().empty());
        // The confirm is locked for a fixed time after a tap, whatever the outcome. Only after
        // that time does an enabled button say anything.
        advance(HNPNoEnoughGifeVc::kYesBtnLock);
        EXPECT_TRUE(made->tradeView()->YESBtn()->isUserInteractionEnabled());
        // Exactly one first order proves that a bad reply isn't answered with a retry. The second
        // order may be absent, since most rows fail before it.
        EXPECT_EQ(server().requests(kPayOrder).size(), 1u);
        EXPECT_LE(server().requests(kInAppPayOrder).size(), 1u);
        // Some messages come as an alert, which would block the taps of the next case. Its
        // recorded text is the message followed by a colon with nothing after it.
        if (!alertsOnScreen().empty()) {
            EXPECT_EQ(alertsOnScreen().front(), std::string(test.shows ? test.shows : "") + ":");
            ui.tap("确定");
            advance(1);
            ui.settle();
        }
        HNPTradeWindow::hide();
        advance(3);
    }
}

// Both obstacles must be noticed before any order is made, so the member reads that there is no
// product and the wallet hears nothing.
TEST_F(ChargeTest, WithPaymentsSwitchedOffOrNoProductNothingIsSent)
{
    struct Case {
        const char* name;
        bool switchedOff;
        long rate; // the archived rate
        const char* amount; // the preset tapped
    };
    const Case cases[] = {
        {"payments switched off", true, 10, "8元"},
        {"no rate yet", false, -1, "8元"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.switchedOff) {
            // The switch is read from the stored settings, so the document is written before the
            // page is made.
            ASSERT_TRUE(VersionedArchive::write("AppSetting", settingsDocument({{"isOpenPay", 0}})));
        }
        // A rate of -1 stands for a rate not yet known; the other row keeps 10, so that only the
        // switch can stop it.
        CommunityCurrency::shared().GiftRate = test.rate;
        auto made = chargePage("2", "充值并购买", 3);
        show(made);
        // An amount is tapped first, so that a missing choice can't be the reason why nothing is
        // sent.
        ASSERT_TRUE(ui.tap(test.amount));
        ASSERT_TRUE(ui.tap(made->tradeView()->YESBtn()));
        ui.settle();
        EXPECT_TRUE(shows("暂无商品信息"));
        EXPECT_FALSE(kits::ProgressHUD::isVisible());
        EXPECT_FALSE(made->routeRunning());
        // Lets any pending work finish; empty request lists would prove little before that.
        waitUntilIdle();
        EXPECT_TRUE(server().requests(kPayOrder).empty());
        EXPECT_TRUE(server().requests(kInAppPayOrder).empty());
        advance(HNPNoEnoughGifeVc::kYesBtnLock);
        EXPECT_TRUE(made->tradeView()->YESBtn()->isUserInteractionEnabled());
        // The stored settings outlast the page, so the switch is cleared again even though the
        // next case may not look at it.
        ASSERT_TRUE(VersionedArchive::write("AppSetting", settingsDocument({})));
        HNPTradeWindow::hide();
        advance(3);
    }
}

// In another language the sheet shows that language's texts and still reads its choices right: the
// subject follows the confirm button's key, the amount the chosen preset's number.
TEST_F(ChargeTest, ChoicesReadRightInAnotherLanguage)
{
    QLLocalizable::setUserlanguage("en");
    auto made = chargePage("3", "充值并打赏", 3);
    show(made);
    EXPECT_EQ(made->tradeView()->YESBtn()->currentTitle(), "Top up and reward");
    // The subject is the Chinese one although the button reads in English, which shows that it is
    // chosen by the key.
    EXPECT_EQ(made->alipaySubject(), "打赏金币充值");
    HNPTradeWindow::hide();
    advance(1);

    // A second sheet, now in money mode, where the unit in the label is translated as well.
    auto view = sheet(4, true, Money(), Money(), 10);
    auto chosen = view->preBtn();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->moneyStr(), "50 yuan");
    // 5000 units are 50.00 yuan, read from a label that says "50 yuan"; code that looked for the
    // Chinese unit sign would fail here.
    EXPECT_EQ(view->chosenAmount(), Money::fromUnits(5000));
    EXPECT_EQ(view->giftLabel()->text(), "Choose an amount to top up");
}

// Checks the texts sent along with an order, without sending one. The subject for Alipay and the
// order_name in the record are chosen separately, so the same charge can carry two different
// names.
TEST_F(ChargeTest, SubjectsAndRecordsFollowTheOriginAndTitle)
{
    struct Case {
        const char* origin;
        const char* title;
        bool moneyMode;
        const char* orderName; // the page's
        const char* subject;
        const char* recordName;
    };
    // The last two rows show the difference: a card charge has a subject of its own, and a
    // purchase that was given an order name uses it as subject, while the record keeps a fixed
    // name.
    const Case cases[] = {
        {"", "确定", false, "", "付费帖金币充值", "付费帖金币充值"},
        {"3", "充值并打赏", false, "", "打赏金币充值", "打赏金币充值"},
        {"1", "充值", true, "", "卡包余额充值", "卡包充值"},
        {"2", "充值并购买", true, "山中小记", "山中小记", "购买充值"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.origin);
        // Capturing the case by reference is fine, because chargePage calls the function before it
        // returns.
        auto made = chargePage(test.origin, test.title, 3, [&test](ChargeSheetParams& params) {
            params.showOneMoneyLabel = test.moneyMode;
            params.order_name = test.orderName;
        });
        show(made);
        EXPECT_EQ(made->alipaySubject(), test.subject);
        const auto members = made->chargeAndPayRecord("8.00");
        ASSERT_TRUE(members);
        // Goes through the text form used for sending and back, so the members are compared as the
        // wallet would read them.
        const base::Json sent = base::parseJson(web::orderText(*members)).value_or(base::Json());
        EXPECT_EQ(sent["order_name"], test.recordName);
        // A charge of origin 1 concerns no post and no other member, so those members are present
        // but blank, and the message names only the sum.
        if (std::string(test.origin) == "1") {
            EXPECT_EQ(sent["action"], "");
            EXPECT_EQ(sent["detail_url"], "");
            EXPECT_EQ(sent["transaction_person"], "");
            EXPECT_EQ(sent["user_meg_content"], "充值购买{8.00}元");
        }
        HNPTradeWindow::hide();
        advance(1);
    }

    // Web payments read the page's purchase; an address without data sends nothing.
    auto made = chargePage("5", "充值并购买", 3);
    show(made);
    // The address carries the purchase as JSON after the slash. These values replace the page's
    // own, which is why the expected member and goods differ from the defaults.
    KRHtmlToApp::sharedKRHtmlToApp().setUrlStr("vaz://wy.pointsPay/"
        + std::string(R"({"action":"integral_mall_pay","integral":"300","to_uid":"20004",)")
        + R"("to_user_name":"苏苏","detailsUrl":"http://d","callback_url":"http://c","param":"a=1",)"
        + R"("list":[{"goods_name":"山茶"}]})");
    auto members = made->chargeAndPayRecord("8.00");
    ASSERT_TRUE(members);
    base::Json sent = base::parseJson(web::orderText(*members)).value_or(base::Json());
    // The callback and the extra parameters are joined by a question mark.
    EXPECT_EQ(sent["callback_url"], "http://c?a=1");
    EXPECT_EQ(sent["user_meg_content"], "兑换【山茶】商品, 消耗300金币");
    EXPECT_EQ(sent["to_uid"], "20004");
    // Building the record also writes the goods' name into the page's parameters, so the call is
    // not free of side effects.
    EXPECT_EQ(made->params().post_subject, "山茶");
    // Three ways of carrying no purchase: no slash, nothing after it, and a list where an object
    // is needed. Each gives no record at all, not a partly filled one.
    for (const char* address : {"vaz://wy.pointsPay", "vaz://wy.pointsPay/", "vaz://wy.pointsPay/[1,2]"}) {
        SCOPED_TRACE(address);
        KRHtmlToApp::sharedKRHtmlToApp().setUrlStr(address);
        EXPECT_FALSE(made->chargeAndPayRecord("8.00"));
    }
    // The last of these addresses is still set, so this tap shows the same rule from the button:
    // the member gets a message and no order leaves.
    ASSERT_TRUE(ui.tap(made->tradeView()->YESBtn()));
    waitUntilIdle();
    EXPECT_TRUE(shows("网络有误,请重试"));
    EXPECT_TRUE(server().requests(kPayOrder).empty());
}

} // namespace chargetest
