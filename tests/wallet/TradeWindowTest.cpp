/*
 * Drives the payment sheet's window through its life: made some seconds after start-up, shown over
 * the application's key window, faded out and emptied. The tests open an application window, show
 * a sheet through HNPTradeWindow, move time on with advance and let the layout finish with settle
 * before they read the screen. HNPTradeWindow is one shared object, so a test that loops over
 * screens or ways of closing resets it before each pass. A second fixture counts the notifications
 * of the success page, which come when that page is released, so its tests take care over who
 * still holds it.
 */
#include "wallet/payment/HNPPaySuccessVC.h"
#include "wallet/payment/HNPTradeAnimaView.h"
#include "wallet/payment/HNPTradePayBtn.h"
#include "wallet/payment/HNPTradeViewController.h"
#include "wallet/public/HNPTradeWindow.h"

#include "support/LongWordsLanguage.h"
#include "support/UIDriver.h"

#include "core/app/CommunityCurrency.h"
#include "core/util/QLLocalizable.h"

#include "base/NotificationCenter.h"
#include "base/Singleton.h"
#include "base/Utf16.h"
#include "kits/ProgressHUD.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace velmora::test;

// Holds the root controller and the key window for the length of a test. SetUp leaves both empty,
// so that a test can have the trade window made before there is a key window.
class TradeWindowTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // The texts looked for below are Chinese, and the pay button puts this currency name after
        // its number. Both settings are shared state, so they are set anew before each test.
        QLLocalizable::initUserLanguageToChinese();
        CommunityCurrency::shared().GiftName = "积分";
    }

    // Called again in a loop, it replaces root and window, and the fixture lets the earlier pair
    // go.
    void openApp()
    {
        root = std::make_shared<ui::ViewController>();
        window = keyWindow(root, ui);
    }

    // 1250 units are 12.50 yuan, the amount the tests look for on screen. The caller gets a strong
    // reference, so a test that checks the sheet's release must drop it first.
    std::shared_ptr<HNPTradeViewController> showTradeSheet()
    {
        auto sheet = std::make_shared<HNPTradeViewController>(
            TradeParams{false, "夜景拍摄参数速查表", "SW1", Money::fromUnits(1250)});
        HNPTradeWindow::showWithVc(sheet);
        return sheet;
    }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::Window> window;
};

// The sheet covers the lower 0.67 of any screen and ends at its bottom edge, under the keyboard.
TEST_F(TradeWindowTest, TheSheetLiesOverTheLowerPartOfEveryScreen)
{
    for (const ui::Size size : {ui::Size{320, 568}, ui::Size{375, 667}, ui::Size{414, 736}}) {
        SCOPED_TRACE(size.width);
        // Without the reset, the window of the previous screen size would be used again for this
        // one.
        base::Singleton<HNPTradeWindow>::reset();
        ui::Screen::main().setSize(size);
        openApp();
        auto sheet = showTradeSheet();
        auto tradeWindow = HNPTradeWindow::shareWindow();
        EXPECT_EQ(tradeWindow->windowLevel(), 100);
        EXPECT_LT(tradeWindow->windowLevel(), ui::Window::kLevelStatusBar - 1) << "under the keyboard";
        // The window keeps the full screen height but starts 0.33 of it down, so its lower part
        // runs off the screen. On a screen 568 high it starts at 187.44, and 380.56 stay in view,
        // the height expected of the sheet below.
        EXPECT_DOUBLE_EQ(tradeWindow->frame().origin.y, size.height * 0.33);
        EXPECT_DOUBLE_EQ(tradeWindow->frame().height(), size.height);
        EXPECT_EQ(tradeWindow->getKeyWindow(), window);
        advance(0.5);
        ui.settle();
        EXPECT_EQ(tradeWindow->alpha(), 1);
        const ui::Rect face = ui.frameOf(*sheet->tradeView());
        EXPECT_DOUBLE_EQ(face.height(), size.height * 0.67);
        // The lower edge is a sum of rounded products, so it is compared with a small tolerance
        // and not exactly.
        EXPECT_NEAR(face.maxY(), size.height, 1e-9);
        // The veil starts at the top of the screen and covers all of it, not just the part under
        // the trade window.
        EXPECT_EQ(ui.frameOf(*tradeWindow->bgView()), (ui::Rect{0, 0, size.width, size.height}));
        EXPECT_TRUE(ui.findText("12.50 元"));
        EXPECT_TRUE(ui.findText("SW1"));
    }
}

// The fade ends between 0.2 and 0.3 seconds after hide(). Until then the stack still holds the
// sheet and the window is visible; afterwards the stack is empty, the veil is gone and the sheet
// is released.
TEST_F(TradeWindowTest, HideEmptiesTheStackOnceFaded)
{
    openApp();
    auto sheet = showTradeSheet();
    advance(1);
    ui.settle();
    auto tradeWindow = HNPTradeWindow::shareWindow();
    // Held here so that this same navigation controller can be examined after the fade.
    auto navigation = tradeWindow->nav();
    ASSERT_TRUE(navigation);
    // Only a weak reference stays with the test. A strong one would keep the sheet alive, and the
    // check for its release could not succeed.
    std::weak_ptr<HNPTradeViewController> shown = sheet;
    sheet.reset();
    HNPTradeWindow::hide();
    advance(0.2);
    EXPECT_FALSE(shown.expired());
    EXPECT_TRUE(tradeWindow->isVisible());
    advance(0.1);
    ui.settle();
    EXPECT_TRUE(navigation->viewControllers().empty());
    EXPECT_TRUE(shown.expired()) << "the sheet is let go";
    EXPECT_FALSE(tradeWindow->isVisible());
    EXPECT_FALSE(tradeWindow->bgView());
    EXPECT_FALSE(ui.findText("SW1"));
}

// What shows as the sheet fades out (the payment's outcome, or a page's own status right after) stays
// its time: the sheet left when it began to fade, not a fade later over what came since.
TEST_F(TradeWindowTest, AStatusShownAsTheSheetFadesStaysItsTime)
{
    // Each case closes the sheet in its own way and names the status that must be readable both at
    // once and after the fade.
    struct Case {
        const char* how;
        std::function<void(HNPTradeViewController& sheet)> close;
        const char* status;
    };
    const Case cases[] = {
        {"closed, then an outcome shown",
            [](HNPTradeViewController&) {
                // The status comes up while the fade is still running, so a dismissal made at the
                // end of the fade would take it away.
                HNPTradeWindow::hide();
                kits::ProgressHUD::showSuccessWithStatus("支付成功");
            },
            "支付成功"},
        {"its close button", [this](HNPTradeViewController& sheet) { ui.tap(sheet.tradeView()->closeBtn); },
            "购买取消"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        base::Singleton<HNPTradeWindow>::reset();
        openApp();
        auto sheet = showTradeSheet();
        advance(1);
        ui.settle();
        c.close(*sheet);
        ui.settle();
        EXPECT_TRUE(ui.findText(c.status));
        // By now the fade is over, as the empty stack shows, so the second look at the status
        // falls after the sheet's clean-up.
        advance(0.3);
        ui.settle();
        EXPECT_TRUE(HNPTradeWindow::shareWindow()->nav()->viewControllers().empty());
        EXPECT_TRUE(ui.findText(c.status)) << "still on screen once the sheet faded";
        // The status is not part of the trade window, so resetting that window does not remove it.
        // It gets a second to go before the next case.
        kits::ProgressHUD::dismiss();
        advance(1);
    }
}

// Made a few seconds after start-up, with the key window of that moment, when nothing asked before.
TEST_F(TradeWindowTest, TheWindowIsMadeAfterStartUp)
{
    openApp();
    HNPTradeWindow::load();
    // The window is absent 2.9 seconds after load() and there at 3.1. Until then only exists() is
    // asked, so that the test itself does not call for the window.
    advance(2.9);
    EXPECT_FALSE(base::Singleton<HNPTradeWindow>::exists());
    advance(0.2);
    ASSERT_TRUE(base::Singleton<HNPTradeWindow>::exists());
    EXPECT_EQ(HNPTradeWindow::shareWindow()->getKeyWindow(), window);
    EXPECT_FALSE(HNPTradeWindow::shareWindow()->isVisible());
}

// A first launch makes its window only once the settings came: on a slow network the trade window is
// made before there is a key window. Its sheets still show, over the key window of then.
TEST_F(TradeWindowTest, AWindowMadeBeforeAnyKeyWindowStillShowsItsSheets)
{
    HNPTradeWindow::load();
    advance(3.1);
    ASSERT_TRUE(base::Singleton<HNPTradeWindow>::exists());
    EXPECT_EQ(HNPTradeWindow::shareWindow()->getKeyWindow(), nullptr);
    // The application's window comes only after the trade window exists. Showing a sheet must look
    // for the key window again, or the veil would have nothing to lie on.
    openApp();
    showTradeSheet();
    advance(0.5);
    ui.settle();
    auto tradeWindow = HNPTradeWindow::shareWindow();
    EXPECT_TRUE(tradeWindow->isVisible());
    EXPECT_TRUE(ui.findText("12.50 元"));
    ASSERT_TRUE(tradeWindow->bgView());
    EXPECT_EQ(tradeWindow->bgView()->window(), window) << "the veil dims the application";
    EXPECT_EQ(tradeWindow->getKeyWindow(), window);
}

// One button goes through its states in turn, and each step starts from what the step before left,
// so the order of the calls matters.
TEST_F(TradeWindowTest, ThePayButtonShowsItsTwoLines)
{
    auto button = HNPTradePayBtn::viewFromXib();
    button->setFrame({0, 0, 100, 50});
    button->setMoneyStr("6元");
    // The button is given the bare number and adds the currency name from SetUp, which makes
    // "60积分".
    button->setGiftStr("60");
    button->layoutSubviews();
    EXPECT_EQ(button->moneyLabel()->text(), "6元");
    EXPECT_EQ(button->giftLabel()->text(), "60积分");
    // Each label is 25 high, half the button. The upper one is moved down by 5, so it runs from 5
    // to 30 and overlaps the lower one, which runs from 25 to 50.
    EXPECT_EQ(button->moneyLabel()->frame(), (ui::Rect{0, 5, 100, 25}));
    EXPECT_EQ(button->giftLabel()->frame(), (ui::Rect{0, 25, 100, 25}));
    button->setSelected(true);
    EXPECT_EQ(button->moneyLabel()->textColor(), ui::Color::rgb(255, 255, 255));
    EXPECT_EQ(button->backgroundColor(), HNPTradePayBtn::buttonColor());
    // Disabled and enabled again, it stays grey until it is selected or deselected.
    button->setUserInteractionEnabled(false);
    button->setUserInteractionEnabled(true);
    EXPECT_NE(button->backgroundColor(), HNPTradePayBtn::buttonColor());
    button->setSelected(false);
    EXPECT_EQ(button->moneyLabel()->textColor(), HNPTradePayBtn::buttonColor());
    button->setShowOneLabel(true);
    button->layoutSubviews();
    EXPECT_TRUE(button->giftLabel()->isHidden());
    // With one label left, the money text moves to the middle of the button, 25 in a height of 50.
    EXPECT_DOUBLE_EQ(button->moneyLabel()->center().y, 25);
}

// The sheet's captions show whole beside their values in every language: the captions' column is as
// wide as its longest word, a word longer than half the sheet shrinking.
TEST_F(TradeWindowTest, TheSheetsCaptionsAndValuesShowWholeInEveryLanguage)
{
    // In this extra language the caption for the order number is a long phrase, which forces the
    // shrinking case. It is set up outside the loop, as the last pass switches to it.
    LongWordsLanguage longWords(home() + "/long-words", {{"订单号", "Number of the order you placed"}});
    openApp();
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        SCOPED_TRACE(language);
        // The language is switched before the view is built, so that its captions are made in that
        // language.
        QLLocalizable::setUserlanguage(language);
        auto sheet = std::make_shared<HNPTradeAnimaView>();
        sheet->tradeWaterNum = "SW20261217001";
        sheet->tradeTitle = "夜景拍摄参数速查表";
        sheet->tradePrice = Money::fromUnits(990);
        sheet->setup();
        sheet->setFrame({0, 200, 375, 440});
        root->view()->addSubview(sheet);
        ui.settle();
        std::vector<std::string> findings;
        for (const auto& finding : ui.checkLayout())
            findings.push_back(finding.describe());
        // Comparing the descriptions with an empty list, not just their count, makes a failure
        // print what is wrong with the layout.
        EXPECT_EQ(findings, std::vector<std::string>{});
        // The caption may touch its value but not run into it.
        EXPECT_LE(ui.findText(localized("订单号"))->frame().maxX(), sheet->tradeNumberLabel->frame().minX());
        // Taken away so that the next language's search cannot find this sheet's caption.
        sheet->removeFromSuperview();
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

// Starts with the application open and counts the success page's notifications. The callback
// writes to the fixture itself, so the observer token is kept as a member beside the counter.
class PaySuccessTest : public TradeWindowTest {
protected:
    int notified = 0;
    base::ObserverToken observer;
    void SetUp() override
    {
        TradeWindowTest::SetUp();
        openApp();
        observer = base::NotificationCenter::defaultCenter().addObserver(
            HNPPaySuccessVC::kNotification, [this](const base::Notification&) { ++notified; });
    }
};

TEST_F(PaySuccessTest, TheAmountReads)
{
    // The points are the yuan times the rate, with a half rounded up: 50 fen at 3 are 1.5 and give
    // 2, and 250 fen at 1 are 2.5 and give 3, where rounding to even would give 2. Whole yuan drop
    // their decimals, so 1000 fen read as 10 while 50 read as 0.50.
    struct Case {
        int64_t fen;
        long rate;
        const char* text;
        const char* large1;
        const char* large2;
    } cases[] = {
        {1000, 100, "充值10元   获得1000积分", "10", "1000"},
        {50, 3, "充值0.50元   获得2积分", "0.50", "2"},
        {1050, 10, "充值10.50元   获得105积分", "10.50", "105"},
        {250, 1, "充值2.50元   获得3积分", "2.50", "3"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        const gfx::AttributedString text
            = HNPPaySuccessVC::chargeText(Money::fromUnits(test.fen), test.rate, "积分");
        EXPECT_EQ(text.string(), test.text);
        for (const char* large : {test.large1, test.large2}) {
            // find() counts bytes but attributes are placed by UTF-16 units. The two characters
            // before the first amount take 6 bytes and 2 units, so the byte offset would point too
            // far along.
            const size_t at = base::utf16OffsetForUtf8(text.string(), text.string().find(large));
            EXPECT_EQ(text.attributesAt(at).font->pointSize(), 30) << large;
        }
        // The words before the amount must not be large; a text without a font there counts as
        // size 0.
        EXPECT_NE(text.attributesAt(0).font ? text.attributesAt(0).font->pointSize() : 0, 30);
    }
    EXPECT_EQ(HNPPaySuccessVC::moneyText(Money::fromUnits(1250)), "12.50 元");
}

// In the trade window the page goes with the window after two seconds; the post page hears of the
// payment once the page is released.
TEST_F(PaySuccessTest, InTheTradeWindowItClosesWithTheWindow)
{
    auto sheet = showTradeSheet();
    advance(1);
    {
        // The inner block ends the test's own hold on the page. The notification waits for the
        // page's release, so a reference kept here would hold it back.
        auto success = std::make_shared<HNPPaySuccessVC>(
            HNPPaySuccessVC::Params{.tradePrice = Money::fromUnits(990), .moneyPay = true});
        sheet->navigationController()->pushViewController(success, false);
    }
    sheet.reset();
    ui.settle();
    EXPECT_TRUE(ui.findText("9.90 元"));
    EXPECT_TRUE(ui.findText("支付成功"));
    // The page still lives when the fade starts at two seconds, so the count stays 0 there and
    // becomes 1 only once the fade has emptied the stack.
    advance(1.9);
    EXPECT_TRUE(HNPTradeWindow::shareWindow()->isVisible());
    advance(0.1);
    ui.settle();
    EXPECT_EQ(notified, 0) << "not while the page lives";
    advance(0.3);
    ui.settle();
    EXPECT_FALSE(HNPTradeWindow::shareWindow()->isVisible());
    EXPECT_EQ(notified, 1);
    // Five more seconds show that nothing announces the payment a second time.
    advance(5);
    ui.settle();
    EXPECT_EQ(notified, 1);
}

// Covers both ways to close: with dismiss the whole presented navigation goes, without it the
// stack goes back to its third page.
TEST_F(PaySuccessTest, FullScreenItClosesItself)
{
    for (const bool dismiss : {true, false}) {
        SCOPED_TRACE(dismiss);
        notified = 0;
        auto first = std::make_shared<ui::ViewController>();
        auto navigation = std::make_shared<ui::NavigationController>(first);
        // With the first page these make three, so the success page is the fourth.
        for (int i = 0; i < 2; ++i)
            navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
        root->presentViewController(navigation, false);
        {
            auto success = std::make_shared<HNPPaySuccessVC>(HNPPaySuccessVC::Params{
                .tradePrice = Money::fromUnits(1000), .fullScreen = true, .rate = 100, .dismiss = dismiss});
            navigation->pushViewController(success, false);
            ui.settle();
            EXPECT_TRUE(success->navigationItem().titleView());
            EXPECT_EQ(success->titleLabel()->text(), "");
            EXPECT_EQ(success->priceNumLabel()->attributedText()->string(), "充值10元   获得1000积分");
        }
        advance(1.9);
        ui.settle();
        EXPECT_EQ(navigation->viewControllers().size(), 4u);
        advance(0.2);
        // Lets a closing animation finish before the result is read.
        advance(1);
        ui.settle();
        if (dismiss) {
            EXPECT_EQ(root->presentedViewController(), nullptr);
        } else {
            EXPECT_EQ(navigation->viewControllers().size(), 3u) << "back to the third page";
            // Going back leaves the navigation presented, so it is taken down by hand before root
            // presents the next one.
            root->dismissViewController(false);
        }
        // A dismissed navigation may still hold the success page in its stack, so the test gives
        // up its own reference before it reads the count.
        navigation.reset();
        ui.settle();
        advance(1);
        ui.settle();
        EXPECT_EQ(notified, 1);
    }
    // Fewer than three pages: back to the root.
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    root->presentViewController(navigation, false);
    auto success = std::make_shared<HNPPaySuccessVC>(HNPPaySuccessVC::Params{.fullScreen = true});
    navigation->pushViewController(success, false);
    ui.settle();
    success.reset();
    advance(3);
    ui.settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

} // namespace
