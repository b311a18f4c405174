#include "wallet/accounts/HNPWalletDetailVc.h"

#include "core/net/ApiUrl.h"
#include "core/net/KRVNetRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/refresh/QVRefreshStateHeader.h"

#include "base/JsonValue.h"

namespace {

std::shared_ptr<ui::Label> walletLabel(double size, ui::Color color)
{
    auto label = std::make_shared<ui::Label>();
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(color);
    return label;
}

} // namespace

HNPWalletTableViewCell::HNPWalletTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    titleLabel_ = walletLabel(15, ui::Color::rgb(35, 35, 35));
    desLabel_ = walletLabel(12, ui::Color::rgb(120, 120, 120));
    timeLabel_ = walletLabel(12, ui::Color::rgb(120, 120, 120));
    moneyLabel_ = walletLabel(17, ui::Color::rgb(35, 35, 35));
    moneyLabel_->setTextAlignment(gfx::TextAlignment::Right);
    for (const auto& label : {titleLabel_, desLabel_, timeLabel_, moneyLabel_})
        contentView()->addSubview(label);
}

void HNPWalletTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double W = contentView()->bounds().width();
    titleLabel_->setFrame({15, 12, W - 145, 18});
    desLabel_->setFrame({15, 34, W - 145, 15});
    timeLabel_->setFrame({15, 53, W - 145, 15});
    moneyLabel_->setFrame({W - 130, 29, 115, 20});
}

void HNPWalletDetailVc::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    auto table = tableView();
    table->rowHeight = 79;
    table->separatorColor = ui::Color::rgb(220, 220, 220);
    table->registerCell(HNPWalletTableViewCell::kReuseIdentifier,
        [](const std::string&) { return std::make_shared<HNPWalletTableViewCell>(); });
    setupNav();
    setUpRefresh();
}

void HNPWalletDetailVc::setupNav()
{
    navigationItem().setTitleView(
        QuilTools::getNavTitleView(QLLocalizable::localizedString("钱包明细"), 0, 100));
}

void HNPWalletDetailVc::setUpRefresh()
{
    std::weak_ptr<ui::ViewController> weak = sharedController();
    header_ = QVRefreshStateHeader::headerWithRefreshingBlock([weak] {
        if (auto screen = std::static_pointer_cast<HNPWalletDetailVc>(weak.lock())) {
            screen->isPullDownRefreshing_ = true;
            screen->requestRecords(*screen->header_);
        }
    });
    footer_ = kits::RefreshBackFooter::footerWithRefreshingBlock([weak] {
        if (auto screen = std::static_pointer_cast<HNPWalletDetailVc>(weak.lock()))
            screen->requestRecords(*screen->footer_);
    });
    kits::setRefreshHeader(*tableView(), header_);
    kits::setRefreshFooter(*tableView(), footer_);
    header_->beginRefreshing();
}

void HNPWalletDetailVc::requestRecords(kits::RefreshComponent& control)
{
    const std::string begin = isPullDownRefreshing_ ? "0" : std::to_string(detailArray_.size());
    const base::Json parameters
        = {{"s_udid", BrintUtil::getUdidStr()}, {"s_id", BrintUtil::getSessionIdStr()},
            {"app_kind", QuilTools::getApp_kind()}, {"begin", begin}, {"plen", "10"}};
    std::weak_ptr<ui::ViewController> weak = sharedController();
    std::weak_ptr<ui::Responder> weakControl = control.shared_from_this();
    requestScope().add(KRVNetRequest::postJSONWithBaseUrl(
        ApiUrl::getQMBaseUrl(), ApiUrl::getDepositRecord(), parameters,
        [weak, weakControl](const base::Json& reply) {
            auto screen = std::static_pointer_cast<HNPWalletDetailVc>(weak.lock());
            auto control = std::dynamic_pointer_cast<kits::RefreshComponent>(weakControl.lock());
            if (screen && control)
                screen->handleReply(reply, *control);
        },
        // No failure handling: a lost page leaves its control turning, as it always has.
        [](const net::HttpError&) {}));
}

void HNPWalletDetailVc::handleReply(const base::Json& reply, kits::RefreshComponent& control)
{
    auto table = tableView();
    if (isPullDownRefreshing_) {
        detailArray_.clear();
        table->reloadData();
    }
    auto* footer = dynamic_cast<kits::RefreshFooter*>(&control);
    if (base::longLongValue(reply, "ret") != 0) {
        control.endRefreshing();
        if (isPullDownRefreshing_)
            detailArray_.clear();
        isPullDownRefreshing_ = false;
        if (const base::Json* list = base::find(reply, "list"); list && list->is_array())
            for (const auto& item : *list)
                detailArray_.push_back(TRMWalletDetail::modelWithDic(item));
        table->reloadData();
        control.endRefreshing();
        return;
    }
    // The end of the list: a footer says all is loaded (ending it would take that back).
    if (footer)
        footer->endRefreshingWithNoMoreData();
    else
        control.endRefreshing();
}

std::shared_ptr<ui::TableViewCell> HNPWalletDetailVc::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    return table.dequeueReusableCell(HNPWalletTableViewCell::kReuseIdentifier, indexPath);
}

void HNPWalletDetailVc::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    table.deselectRow(indexPath, false);
}
