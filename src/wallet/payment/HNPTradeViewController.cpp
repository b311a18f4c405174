/*
 * Puts one order on a sheet that slides up and moves on to the password page when the sheet's pay
 * button is pressed. Loading the view builds the sheet, fills it from the stored trade and starts
 * the slide; a press comes back through the forwarder to clickPayBtn(), which hands on the same
 * trade.
 */
#include "wallet/payment/HNPTradeViewController.h"

#include "wallet/payment/HNPPasswordVC.h"
#include "wallet/payment/HNPTradeAnimaView.h"

#include "wallet/public/HNPTradeWindow.h"

#include "ui/NavigationController.h"
#include "ui/Screen.h"

#include <utility>

// The sheet's view holds its delegate weakly: the controller lends it this small forwarder.
class HNPTradeViewController::Listener : public HNPTradeAnimaViewDelegate {
public:
    explicit Listener(HNPTradeViewController& owner)
        : owner_(owner)
    {
    }
    void clickPayBtn(ui::Button&) override { owner_.clickPayBtn(); }

private:
    // A plain reference is enough: the controller holds the forwarder's owning pointer, and the
    // sheet's weak delegate expires with it.
    HNPTradeViewController& owner_;
};

HNPTradeViewController::HNPTradeViewController(TradeParams trade)
    : listener_(std::make_shared<Listener>(*this))
    , trade_(std::move(trade))
{
}

HNPTradeViewController::~HNPTradeViewController() = default;

std::shared_ptr<HNPTradeAnimaView> HNPTradeViewController::tradeView() const
{
    return tradeView_;
}

void HNPTradeViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    setup();
}

void HNPTradeViewController::setup()
{
    view()->setBackgroundColor(ui::Color::clear());
    tradeView_ = HNPTradeAnimaView::viewFromXib();
    const ui::Rect screen = ui::Screen::main().bounds();
    // The sheet starts just below the screen: on one 800 points high its y is 800, and the
    // animation brings it to 0.
    tradeView_->setFrame({0, screen.height(), screen.width(), HNPTradeWindow::getWindowHeight()});
    tradeView_->tradeWaterNum = trade_.tradeWaterNum;
    tradeView_->tradePrice = trade_.tradePrice;
    tradeView_->tradeTitle = trade_.tradeTitle;
    tradeView_->delegate = listener_;
    view()->addSubview(tradeView_);
    tradeView_->setup();
    // Slides up to the top of the window, which lies a third of the screen down.
    auto sheet = tradeView_;
    ui::View::animate(kSlideIn, [sheet] {
        ui::Rect frame = sheet->frame();
        frame.origin.y = 0;
        sheet->setFrame(frame);
    });
}

void HNPTradeViewController::clickPayBtn()
{
    auto navigation = navigationController();
    // Outside a navigation stack there is nothing to push onto, so the press does nothing.
    if (!navigation)
        return;
    auto password = std::make_shared<HNPPasswordVC>(trade_);
    navigation->pushViewController(password, true);
}
