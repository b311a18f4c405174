/*
 * Shows the trade sheet on a clear background and, when pay is tapped, pushes the password page
 * with the same trade values. The tap travels from the sheet through the Listener to clickPayBtn.
 * setup copies the values into the sheet once, so they have to be set before the view loads.
 */
#include "wallet/HNPTradeViewController.h"

#include "wallet/HNPPasswordVC.h"
#include "wallet/HNPTradeAnimaView.h"

#include "ui/NavigationController.h"

// The sheet's view holds its delegate weakly: the controller lends it this small forwarder.
class HNPTradeViewController::Listener : public HNPTradeAnimaViewDelegate {
public:
    explicit Listener(HNPTradeViewController& owner)
        : owner_(owner)
    {
    }
    void clickPayBtn(ui::Button&) override { owner_.clickPayBtn(); }

private:
    // A plain reference is enough while the controller owns the listener and the sheet holds it
    // only weakly.
    HNPTradeViewController& owner_;
};

HNPTradeViewController::HNPTradeViewController()
    : listener_(std::make_shared<Listener>(*this))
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
    tradeView_ = std::make_shared<HNPTradeAnimaView>();
    tradeView_->tradeWaterNum = tradeWaterNum_;
    tradeView_->tradePrice = tradePrice_;
    tradeView_->tradeTitle = tradeTitle_;
    tradeView_->delegate = listener_;
    view()->addSubview(tradeView_);
    tradeView_->setup();
}

void HNPTradeViewController::viewDidLayoutSubviews()
{
    tradeView_->setFrame(view()->bounds());
}

void HNPTradeViewController::clickPayBtn()
{
    // Without a navigation controller the tap does nothing; HNPTradeWindow::showWithVc supplies
    // one by wrapping the sheet.
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto password = std::make_shared<HNPPasswordVC>();
    password->shopMoneyPay = shopMoneyPay_;
    password->tradePrice = tradePrice_;
    password->tradeWaterNum = tradeWaterNum_;
    password->tradeTitle = tradeTitle_;
    navigation->pushViewController(password, true);
}
