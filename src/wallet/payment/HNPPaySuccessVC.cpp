/*
 * Shows that a payment or charge succeeded and then leaves by itself after a delay. The parameters
 * choose the wording, either a plain amount or a charge with the currency it gained, and the way
 * out: a full page closes through its navigation controller, otherwise the trade window is hidden.
 * The finish button does both at once. When the page is destroyed, a notification is posted from
 * the run loop, so listeners hear of the page's end and not of the tap.
 */
#include "wallet/payment/HNPPaySuccessVC.h"

#include "core/util/LocalizedFilled.h"
#include "wallet/public/HNPTradeWindow.h"

#include "core/app/CommunityCurrency.h"
#include "core/util/QLLocalizable.h"

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Text.h"
#include "base/Utf16.h"
#include "gfx/BitmapCanvas.h"
#include "gfx/Path.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

const ui::Color kSuccessTitle = ui::Color::rgb(50, 50, 50);
const ui::Color kSuccessGreen = ui::Color::rgb(63, 192, 0);
constexpr double kSuccessLargeFont = 30;
constexpr double kSuccessPicture = 72;

// A green disc with a white tick.
gfx::Image successPicture()
{
    // Drawn at the main screen's scale, so the 72 point picture stays sharp on dense displays.
    gfx::BitmapCanvas canvas({kSuccessPicture, kSuccessPicture}, ui::Screen::main().scale());
    gfx::Painter& painter = canvas.painter();
    painter.setFillColor(kSuccessGreen);
    painter.fillEllipse({0, 0, kSuccessPicture, kSuccessPicture});
    gfx::Path tick;
    // The tick is given in fractions of the picture size, so it scales with the disc. At 72 points
    // it runs from about (19, 37) down to (32, 49) and up to (53, 26).
    tick.moveTo({kSuccessPicture * 0.27, kSuccessPicture * 0.52});
    tick.lineTo({kSuccessPicture * 0.44, kSuccessPicture * 0.68});
    tick.lineTo({kSuccessPicture * 0.74, kSuccessPicture * 0.36});
    painter.setStrokeColor(ui::Color::rgb(255, 255, 255));
    painter.setLineWidth(6);
    painter.setLineCap(gfx::LineCap::Round);
    painter.strokePath(tick);
    return canvas.takeImage();
}

// Sets the first occurrence of `part` in the system font of `size`.
void enlargeFirst(gfx::AttributedString& text, const std::string& part, double size)
{
    // Searching for an empty string succeeds at position 0, which is why emptiness is tested
    // separately from a failed search.
    const size_t at = text.string().find(part);
    if (part.empty() || at == std::string::npos)
        return;
    const std::string& whole = text.string();
    // The search gives a byte offset, while fonts are set on UTF-16 ranges. In "充值8元" the "8" is
    // found at byte 6, since each Chinese character takes three bytes, but its range starts at 2
    // with length 1.
    text.addFont(gfx::Font::systemFont(size), {base::utf16OffsetForUtf8(whole, at), base::utf16Length(part)});
}

} // namespace

HNPPaySuccessVC::HNPPaySuccessVC(Params params)
    : params_(std::move(params))
{
}

// Runs when the last owner lets go of the page, whichever way it was left. The posted closure
// captures nothing, so it can run safely after the members are gone.
HNPPaySuccessVC::~HNPPaySuccessVC()
{
    // Posted from the loop, once this page is gone: observers never meet it half destroyed.
    base::post([] { base::NotificationCenter::defaultCenter().post(kNotification); });
}

std::string HNPPaySuccessVC::moneyText(Money price)
{
    return base::replaceAll(localized("%@ 元"), "%@", price.text());
}

// Builds the charge line with both numbers enlarged. A price of 8 at a rate of 10 reads as 8 yuan
// charged and 80 gained, followed by the currency name.
gfx::AttributedString HNPPaySuccessVC::chargeText(Money price, long rate, const std::string& currency)
{
    const std::string priceText = price.shortText();
    // The gain of an exact product, rounded half up.
    const std::optional<Money> gained = price.times(rate);
    // A product that cannot be computed is shown as "0" instead of stopping the page.
    const std::string gainedText = gained ? gained->wholeText() : "0";
    gfx::AttributedString text(localizedFilled("充值%@元   获得%@%@", {priceText, gainedText, currency}));
    enlargeFirst(text, priceText, kSuccessLargeFont);
    enlargeFirst(text, gainedText, kSuccessLargeFont);
    return text;
}

void HNPPaySuccessVC::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(255, 255, 255));

    statueImageView_ = std::make_shared<ui::ImageView>(successPicture());
    view()->addSubview(statueImageView_);
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setFont(gfx::Font::systemFont(17));
    titleLabel_->setTextColor(kSuccessTitle);
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setText(QLLocalizable::localizedString("支付成功"));
    view()->addSubview(titleLabel_);
    priceNumLabel_ = std::make_shared<ui::Label>();
    priceNumLabel_->setFont(gfx::Font::systemFont(16));
    priceNumLabel_->setTextColor(ui::Color::rgb(255, 72, 47));
    priceNumLabel_->setTextAlignment(gfx::TextAlignment::Center);
    view()->addSubview(priceNumLabel_);
    fanishBtn_ = ui::Button::make();
    fanishBtn_->setTitle(QLLocalizable::localizedString("完成"));
    fanishBtn_->setTitleColor(ui::Color::rgb(255, 255, 255));
    fanishBtn_->setBackgroundColor(kSuccessGreen);
    fanishBtn_->setCornerRadius(3);
    fanishBtn_->setClipsToBounds(true);
    fanishBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { fanishBtnClick(); });
    view()->addSubview(fanishBtn_);

    // A rate of 0 in the parameters means none was given, and the community's gift rate takes its
    // place. Only the charge text uses the result.
    const long shownRate = params_.rate != 0 ? params_.rate : CommunityCurrency::getGiftRate();
    if (params_.moneyPay) {
        priceNumLabel_->setFont(gfx::Font::systemFont(kSuccessLargeFont));
        priceNumLabel_->setText(moneyText(params_.tradePrice));
    } else {
        priceNumLabel_->setAttributedText(
            chargeText(params_.tradePrice, shownRate, CommunityCurrency::getCurrencyInfo()));
    }

    // The delayed close holds the page weakly, so waiting does not keep it alive. shared_from_this
    // needs the page to be owned by a shared_ptr already when its view loads.
    const std::weak_ptr<HNPPaySuccessVC> weak = std::static_pointer_cast<HNPPaySuccessVC>(shared_from_this());
    if (params_.fullScreen) {
        // The heading moves to the navigation bar on a full page, so the label in the page is
        // emptied to avoid showing it twice.
        titleLabel_->setText("");
        const double width = ui::Screen::main().bounds().width();
        auto titleView = std::make_shared<ui::View>(ui::Rect{width / 2 - 100, 0, 200, 44});
        auto title = std::make_shared<ui::Label>(ui::Rect{0, 4.4, 200, 33});
        title->setText(QLLocalizable::localizedString("支付成功"));
        title->setTextAlignment(gfx::TextAlignment::Center);
        // Wider screens get the larger title: 414 points gives size 18, 390 gives 17.
        title->setFont(gfx::Font::systemFont(width > 400 ? 18 : 17));
        title->setTextColor(kSuccessTitle);
        titleView->addSubview(title);
        navigationItem().setTitleView(titleView);
        base::after(kCloseDelay, [weak] {
            if (auto page = weak.lock())
                page->close();
        });
    } else {
        // Hides the trade window as a whole, so this closure needs no reference to the page.
        base::after(kCloseDelay, [] { HNPTradeWindow::hide(); });
    }
}

void HNPPaySuccessVC::viewDidLayoutSubviews()
{
    const double width = view()->bounds().width();
    // Rows are stacked from the picture's bottom edge at 28 + 72 = 100: title at 112, amount at
    // 144 and button at 204. The title keeps its row on a full page, where its text is empty.
    statueImageView_->setFrame({(width - kSuccessPicture) / 2, 28, kSuccessPicture, kSuccessPicture});
    titleLabel_->setFrame({0, 28 + kSuccessPicture + 12, width, 24});
    priceNumLabel_->setFrame({12, 28 + kSuccessPicture + 44, width - 24, 40});
    fanishBtn_->setFrame({12, 28 + kSuccessPicture + 104, width - 24, 48});
}

// Does not ask how the page was shown: the trade window is hidden in both cases, and close does
// nothing without a navigation controller.
void HNPPaySuccessVC::fanishBtnClick()
{
    HNPTradeWindow::hide();
    close();
}

void HNPPaySuccessVC::close()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // Dismissing takes the whole navigation controller away, so the page stack no longer matters
    // and popping is skipped.
    if (params_.dismiss) {
        navigation->dismissViewController(true);
        return;
    }
    const auto& stack = navigation->viewControllers();
    // Back to the third page; a shorter stack goes back to its root.
    if (stack.size() >= 3)
        navigation->popToViewController(stack[2], true);
    else
        navigation->popToRootViewController(true);
}
