/*
 * Shows a fixed table of ten blank cells while the shared page loader requests the withdrawal
 * records behind it. viewDidLoad prepares the table and hands it to startPaging; paging()
 * describes the request, how an item is read and how the loader should behave. The loaded records
 * do not reach the cells, so the row count and the cell method work without them.
 */
#include "wallet/accounts/HNPWalletDetailVc.h"

#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/screens/Rows.h"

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
    // The base class lays out first, so that contentView has its final width when it is read
    // below.
    ui::TableViewCell::layoutSubviews();
    const double W = contentView()->bounds().width();
    // The three texts end at W - 130, exactly where the amount begins. On a content width of 320
    // they cover 15 to 190 and the amount 190 to 305, leaving 15 on each side.
    titleLabel_->setFrame({15, 12, W - 145, 18});
    desLabel_->setFrame({15, 34, W - 145, 15});
    timeLabel_->setFrame({15, 53, W - 145, 15});
    moneyLabel_->setFrame({W - 130, 29, 115, 20});
}

void HNPWalletDetailVc::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    auto table = tableView();
    // Fits the cell's fixed frames: the title starts at 12 and the time ends at 68, which leaves
    // 11 below. Change both together.
    table->rowHeight = 79;
    table->separatorColor = ui::Color::rgb(220, 220, 220);
    // Registered before paging starts, because the table can only dequeue a cell under an
    // identifier it already knows.
    table->registerCell(HNPWalletTableViewCell::kReuseIdentifier,
        [](const std::string&) { return std::make_shared<HNPWalletTableViewCell>(); });
    setupNav();
    startPaging(table);
}

void HNPWalletDetailVc::setupNav()
{
    navigationItem().setTitleView(
        QuilTools::getNavTitleView(QLLocalizable::localizedString("钱包明细"), 0, 100));
}

HNPWalletDetailVc::Paging HNPWalletDetailVc::paging()
{
    return {.action = ApiUrl::getDepositRecord(),
        .parameters =
            [](long begin) {
                // Built anew on each call, so a page is asked for with the session id of that
                // moment. Both begin and plen are sent as text; plen is the page size and has the
                // same value as kRows.
                return base::Json{{"s_udid", BrintUtil::getUdidStr()}, {"s_id", BrintUtil::getSessionIdStr()},
                    {"app_kind", QuilTools::getApp_kind()}, {"begin", std::to_string(begin)}, {"plen", "10"}};
            },
        .read = [](const base::Json& item) -> std::optional<TRMWalletDetail> {
            // Gives a record for whatever item comes, so this step turns none away although the
            // record holds nothing.
            return TRMWalletDetail::modelWithDic(item);
        },
        // The ten rows stand whatever comes, so no placeholder and no caption of a failure; a refused
        // next page is the end of the list, and a pull-down empties the list whatever it brings.
        .options = {.showsNoMoreData = true,
            .refusalEndsList = true,
            .showsPlaceholder = false,
            .backFooter = true,
            .failureCaptionState = std::nullopt,
            .postBase = ApiUrl::getQMBaseUrl(),
            .firstPageReplyClears = true}};
}

std::shared_ptr<ui::TableViewCell> HNPWalletDetailVc::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    // The cell goes back as dequeued, with its labels empty; indexPath is not used to look up a
    // record.
    return dequeue<HNPWalletTableViewCell>(table, HNPWalletTableViewCell::kReuseIdentifier, indexPath);
}

void HNPWalletDetailVc::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    // A tap opens nothing; the highlight is removed at once, without animation.
    table.deselectRow(indexPath, false);
}
