/*
 * Shows one order and lets the member open what it concerns or chat with the other party.
 * viewDidLoad lays out the page with placeholder texts and then sends the request, so the labels
 * exist before handleReply can fill them. A good reply is stored in model_ and written out by
 * updateData. The two button handlers read the same model_, which stays empty until then, and
 * leave the choice of the next screen to the links in it.
 */
#include "wallet/accounts/HNPTradeDetailViewController.h"

#include "core/app/CommunityCurrency.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/FirstScreen.h"
#include "web/KRHtmlToApp.h"

#include "base/JsonValue.h"
#include "ui/Window.h"

namespace {

const ui::Color kTradeCaption = ui::Color::rgb(120, 120, 120);
const ui::Color kTradeValue = ui::Color::rgb(35, 35, 35);
const ui::Color kTradeLinkBlue = ui::Color::rgb(0, 122, 255);
// The amount card covers 10 to 110, so the rows start 10 points below it.
constexpr double kTradeRowTop = 120;
constexpr double kTradeRowHeight = 44;

std::string tradeText(const std::string& key)
{
    return QLLocalizable::localizedString(key);
}

std::shared_ptr<ui::Label> tradeLabel(const std::string& text, double size, ui::Color color)
{
    auto made = std::make_shared<ui::Label>();
    made->setFont(gfx::Font::systemFont(size));
    made->setTextColor(color);
    made->setText(text);
    return made;
}

} // namespace

HNPTradeDetailViewController::HNPTradeDetailViewController(std::string orderSn)
    : order_sn_(std::move(orderSn))
{
}

void HNPTradeDetailViewController::viewDidLoad()
{
    // The rows must be built before the request goes out, because updateData writes to the labels
    // without checking them for null.
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(244, 244, 244));
    setupNav();
    buildRows();
    requestNetInfo();
}

void HNPTradeDetailViewController::setupNav()
{
    navigationItem().setTitleView(QuilTools::getNavTitleView(tradeText("详情"), 0, 200));
    FirstScreen::setBackItem(*this,
        [](ui::ViewController& screen) { static_cast<HNPTradeDetailViewController&>(screen).dismissBack(); });
}

// The page's layout: the amount on a white card, then one row per field, captions left and values
// right.
void HNPTradeDetailViewController::buildRows()
{
    auto page = view();
    const double W = page->bounds().width();
    auto card = std::make_shared<ui::View>(ui::Rect{0, 10, W, 100});
    card->setBackgroundColor(ui::Color::white(1));
    card->setAutoresizingMask(ui::FlexibleWidth);
    page->addSubview(card);
    auto amountCaption = tradeLabel(tradeText("交易金额"), 13, kTradeCaption);
    amountCaption->setTextAlignment(gfx::TextAlignment::Center);
    amountCaption->setFrame({0, 16, W, 18});
    card->addSubview(amountCaption);
    // This text stays when the order's currency is neither points nor money, as amountText then
    // gives nothing to replace it.
    moneyNumLabel_ = tradeLabel("0.00", 30, kTradeValue);
    moneyNumLabel_->setTextAlignment(gfx::TextAlignment::Center);
    moneyNumLabel_->setFrame({0, 42, W, 40});
    card->addSubview(moneyNumLabel_);

    // The height is fixed for the six rows added below; a seventh needs a larger factor here.
    auto rows = std::make_shared<ui::View>(ui::Rect{0, kTradeRowTop, W, kTradeRowHeight * 6});
    rows->setBackgroundColor(ui::Color::white(1));
    page->addSubview(rows);
    int index = 0;
    auto row = [&](std::shared_ptr<ui::Label> caption, const std::shared_ptr<ui::View>& value) {
        // index moves on after y is taken: the first row sits at 0, the second at 44, the sixth at
        // 220. By the test below index is already one higher, so the first row gets no line and
        // each later one gets a line along its top edge.
        const double y = kTradeRowHeight * index++;
        caption->setFrame({15, y, 100, kTradeRowHeight});
        // Starting at 110 with a width of W - 125, the value ends 15 points before the right edge,
        // matching the caption's left margin.
        value->setFrame({110, y, W - 125, kTradeRowHeight});
        rows->addSubview(caption);
        rows->addSubview(value);
        if (index > 1) {
            auto line = std::make_shared<ui::View>(ui::Rect{15, y, W - 15, 0.5});
            line->setBackgroundColor(ui::Color::rgb(225, 225, 225));
            rows->addSubview(line);
        }
    };
    auto valueLabel = [](const std::string& text) {
        auto made = tradeLabel(text, 14, kTradeValue);
        made->setTextAlignment(gfx::TextAlignment::Right);
        return made;
    };
    auto valueButton = [](const std::string& text) {
        auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
        button->setTitle(text);
        button->setTitleColor(kTradeLinkBlue);
        button->titleLabel()->setFont(gfx::Font::systemFont(14));
        button->titleLabel()->setTextAlignment(gfx::TextAlignment::Right);
        button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
        return button;
    };
    // The page owns these buttons and the buttons hold the handlers, so a strong pointer here
    // would keep the page alive in a cycle. A tap that finds the page gone does nothing.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    order_name_ = tradeLabel(tradeText("交易名称"), 14, kTradeCaption);
    tradeNameBtn_ = valueButton("--");
    tradeNameBtn_->accessibilityIdentifier = "order-name";
    tradeNameBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = std::static_pointer_cast<HNPTradeDetailViewController>(weak.lock()))
            screen->tradeBtnClick();
    });
    row(order_name_, tradeNameBtn_);
    tradeStateLabel_ = valueLabel("--");
    row(tradeLabel(tradeText("交易状态"), 14, kTradeCaption), tradeStateLabel_);
    tradeTimeLabel_ = valueLabel("--");
    row(tradeLabel(tradeText("交易时间"), 14, kTradeCaption), tradeTimeLabel_);
    tradeTypeLabel_ = valueLabel("--");
    row(tradeLabel(tradeText("支付方式"), 14, kTradeCaption), tradeTypeLabel_);
    tradeNumberLabel_ = valueLabel("--");
    row(tradeLabel(tradeText("交易单号"), 14, kTradeCaption), tradeNumberLabel_);
    chatLabel_ = tradeLabel(tradeText("联系对方"), 14, kTradeCaption);
    tradePeopleBtn_ = valueButton("--");
    tradePeopleBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = std::static_pointer_cast<HNPTradeDetailViewController>(weak.lock()))
            screen->tradePeopleBtnClick();
    });
    row(chatLabel_, tradePeopleBtn_);
}

void HNPTradeDetailViewController::dismissBack()
{
    FirstScreen::leave(*this);
}

void HNPTradeDetailViewController::requestNetInfo()
{
    ActionRequest::send(requestScope(), accountactions::FetchTradeDetail{order_sn_},
        [this](const ActionResult<HNPTradeDetailModel>& result) { handleReply(result); });
}

// Three outcomes: an error keeps the page with its placeholders, a refused answer shows a notice
// and leaves, and a good one fills the rows. After an error model_ is still empty, so the name
// button does nothing and the contact button reports that nobody was found.
void HNPTradeDetailViewController::handleReply(const ActionResult<HNPTradeDetailModel>& result)
{
    // A lost reply leaves the layout's texts; the back button still leaves.
    if (result.error())
        return;
    if (!result.isDone()) {
        // On the window: the page leaves at once and would take the toast with it.
        std::shared_ptr<ui::View> over = view()->window();
        Praise::hudShowTextOnly(localized("流水异常"), over ? over : view());
        // Leaving comes after the window has been looked up, since a view taken off the screen no
        // longer has one to show the notice on.
        dismissBack();
        return;
    }
    // Must be set before updateData, which dereferences model_ without a check.
    model_ = result.data();
    updateData();
}

void HNPTradeDetailViewController::updateData()
{
    const HNPTradeDetailModel& model = *model_;
    const std::string currency = CommunityCurrency::getCurrencyInfo();
    if (auto amount = model.amountText(currency))
        moneyNumLabel_->setText(*amount);
    // The caption names the other side: whoever paid (any value but 0) contacts the seller,
    // whoever received contacts the buyer.
    chatLabel_->setText(tradeText(model.order_from != 0 ? "联系卖家" : "联系买家"));
    // Without a name only the caption is hidden; the button keeps the title it had, "--" from
    // buildRows. With one, the caption is shown again in case an earlier reply hid it.
    if (model.order_name) {
        order_name_->setHidden(false);
        tradeNameBtn_->setTitle(*model.order_name);
    } else {
        order_name_->setHidden(true);
    }
    if (auto state = model.stateKey())
        tradeStateLabel_->setText(tradeText(*state));
    tradeTimeLabel_->setText(model.create_time);
    // Only a key goes through the string tables; the community's currency name is written as it
    // is. An unknown pay way keeps the row's present text.
    if (auto way = model.payWay(currency))
        tradeTypeLabel_->setText(way->localised ? tradeText(way->text) : way->text);
    tradeNumberLabel_->setText(model.order_sn);
    tradePeopleBtn_->setTitle(model.user_name);
}

void HNPTradeDetailViewController::tradeBtnClick()
{
    // Nothing to open until a reply has been stored.
    if (!model_)
        return;
    const std::string& url = model_->detail_url;
    auto self = sharedController();
    // Links are tried from the most specific to the most general: a post on this community's site
    // opens by its id, then isGotoAppWithUrlStr may take the link to a screen of the app, and what
    // it declines opens as a web page.
    if (auto postId = tradelinks::postIdOf(url, tradelinks::currentSite())) {
        KRHtmlToApp::toPostVCWithPostId(base::longLongValue(base::Json(*postId)), self);
        return;
    }
    if (!KRHtmlToApp::isGotoAppWithUrlStr(url, self))
        KRHtmlToApp::toWebVCWithUrlStr(url, self);
}

void HNPTradeDetailViewController::tradePeopleBtnClick()
{
    // A missing model and a link that is not a chat link, or lacks the id or name, all end at the
    // notice below.
    if (model_)
        if (auto peer = tradelinks::chatPeerOf(model_->person_url, tradelinks::currentSite())) {
            KRHtmlToApp::toChatVCWithUid(peer->uid, peer->name, sharedController());
            return;
        }
    Praise::hudShowExpOnly(localized("找不到联系人"), view());
}
