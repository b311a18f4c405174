/*
 * Lists the entries of one currency account page by page and opens the trade behind a tapped
 * entry. setUpRefresh() hands a PageLoader the table and the rows of rows_; the loader asks
 * parameters() for each request, and the row methods read the same rows_. The currency type and id
 * given at construction go into each request, and the type also shapes how an entry's texts are
 * written.
 */
#include "wallet/accounts/MyIntegralDetailTableViewController.h"

#include "wallet/accounts/AccountActions.h"
#include "wallet/accounts/AccountTexts.h"
#include "wallet/accounts/HNPTradeDetailViewController.h"

#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "uikit/screens/Rows.h"

#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

std::shared_ptr<ui::Label> detailRowLabel(double size, ui::Color color)
{
    auto label = std::make_shared<ui::Label>();
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(color);
    return label;
}

} // namespace

MyIntegralDetailTableViewCell::MyIntegralDetailTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    // Turns off the highlight alone: a tap still reaches didSelectRowAtIndexPath().
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    sourceLabel_ = detailRowLabel(14, ui::Color::rgb(50, 50, 50));
    sourceLabel_->accessibilityIdentifier = "order-name";
    timeLabel_ = detailRowLabel(12, ui::Color::rgb(120, 120, 120));
    priceLabel_ = detailRowLabel(18, ui::Color::rgb(30, 30, 30));
    priceLabel_->setTextAlignment(gfx::TextAlignment::Right);
    contentView()->addSubview(sourceLabel_);
    contentView()->addSubview(timeLabel_);
    contentView()->addSubview(priceLabel_);
}

void MyIntegralDetailTableViewCell::initWithSource(const std::string& source, const std::string& title,
    const std::string& time, const std::string& price, ui::Color priceColor)
{
    sourceLabel_->setText(source);
    if (titleLabel_)
        titleLabel_->setText(title);
    timeLabel_->setText(time);
    priceLabel_->setText(price);
    priceLabel_->setTextColor(priceColor);
}

void MyIntegralDetailTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // The columns are cut from the screen's width, not the cell's. At 375 points the name and time
    // run from 15 to 245, and the amount takes 245 to 360, which leaves the same 15 points free on
    // the right.
    const double W = ui::Screen::main().bounds().width();
    sourceLabel_->setFrame({15, 15, W - 145, 16});
    timeLabel_->setFrame({15, 41, W - 145, 16});
    priceLabel_->setFrame({W - 130, 21, 115, 20});
}

MyIntegralDetailTableViewController::MyIntegralDetailTableViewController(
    std::string currencyType, std::string currencyId)
    : KRTableViewController(ui::TableViewStyle::Grouped)
    , currencyType_(std::move(currencyType))
    , currencyId_(std::move(currencyId))
{
}

void MyIntegralDetailTableViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    auto table = tableView();
    // Registered before setUpRefresh() starts the loader, since filling rows dequeues cells by
    // this identifier.
    table->registerCell(MyIntegralDetailTableViewCell::kReuseIdentifier,
        [](const std::string&) { return std::make_shared<MyIntegralDetailTableViewCell>(); });
    table->showsVerticalScrollIndicator = false;
    table->rowHeight = kRowHeight;
    setUpRefresh();
}

// The loader supplies `index` for the page it wants; the other values stay the same for the
// controller's whole life.
base::Json MyIntegralDetailTableViewController::parameters(long index) const
{
    return {{"index", index}, {"size", AccountDetailRows::kPageSize}, {"currency_type", currencyType_},
        {"currency_id", currencyId_}};
}

void MyIntegralDetailTableViewController::setUpRefresh()
{
    PageLoader::Options options;
    options.postBase = ApiUrl::getQMBaseUrl();
    // Any "ret", 0 included, carries the list.
    options.takesAnyRet = true;
    options.backFooter = true;
    options.showsNoMoreData = true;
    options.emptyPageEndsList = true;
    options.showsPlaceholder = false;
    options.noMoreKeys = {};
    options.failureCaptionState = kits::RefreshState::WillRefresh;
    // unmarkedPageText() is asked just for replies that did not succeed, and no message appears
    // when it returns nothing.
    options.onReply = [](const base::Json& reply, bool succeeded) {
        // A reply that came but says nothing of "ret"; a lost one is silent.
        if (auto text = succeeded ? std::nullopt : accountactions::unmarkedPageText(reply))
            BrintUtil::showMsg("", *text);
    };
    // The parameter callback holds a bare `this`, which works because the controller owns the
    // loader. loader_ is declared after rows_ and so is destroyed first; keep that order, as the
    // loader is built on those rows.
    loader_ = std::make_unique<PageLoader>(
        ApiUrl::getQMAccountDetailList(), [this](long index) { return parameters(index); }, "",
        rows_.loaderRows(), std::move(options));
    // The table is attached before the first request starts, so the loader has it by the time a
    // reply comes.
    loader_->attach(tableView());
    loader_->start();
}

std::shared_ptr<ui::TableViewCell> MyIntegralDetailTableViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<MyIntegralDetailTableViewCell>(
        table, MyIntegralDetailTableViewCell::kReuseIdentifier, indexPath);
    // The row may have no entry, so the pointer is tested before its texts are built. The empty
    // title fills a parameter this cell does not show.
    if (const QMAccountDetail* detail = rowAt(rows_.rows(), indexPath)) {
        const accounttexts::DetailTexts texts = accounttexts::detailTexts(*detail, currencyType_);
        cell->initWithSource(detail->order_name, "", texts.time, texts.amount, texts.color);
    }
    return cell;
}

void MyIntegralDetailTableViewController::didSelectRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    // Deselecting comes before the lookup, so it happens even when the row has no entry.
    table.deselectRow(indexPath, false);
    const QMAccountDetail* detail = rowAt(rows_.rows(), indexPath);
    if (!detail)
        return;
    // The trade page gets just the order number, not the entry, so it doesn't depend on rows_
    // after the push.
    auto trade = std::make_shared<HNPTradeDetailViewController>(detail->order_sn);
    if (auto navigation = navigationController())
        navigation->pushViewController(trade, true);
}
