/*
 * Takes the records page from a yes-or-no probe to a paged table or an empty view. Loading the
 * view sends the probe, and its reply decides once which of the two is built; tableView_ and
 * noRecordView_ double as the mark that this was done, so at most one of them is ever set.
 * Building the table starts the paging of the PagedRows base, whose rows then feed the data source
 * callbacks. Each cell copies its record, sets texts and visibility by status, and leaves all
 * positions to its layout pass.
 */
#include "wallet/withdraw/TRMDepRecordViewController.h"

#include "wallet/withdraw/TRMDepositDetailViewController.h"
#include "wallet/withdraw/WithdrawIcons.h"

#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/Rows.h"

#include "base/RunLoop.h"
#include "ui/NavigationController.h"

namespace {

const ui::Color kRecordsGrey = ui::Color::rgb(230, 230, 230);
const ui::Color kRecordsTextGrey = ui::Color::rgb(153, 153, 153);

std::shared_ptr<ui::Label> recordRowLabel(double size, ui::Color color)
{
    auto label = std::make_shared<ui::Label>();
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(color);
    return label;
}

} // namespace

TRMRecordCell::TRMRecordCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    // This only turns off the highlight; taps are still handled by the page in
    // didSelectRowAtIndexPath.
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setBackgroundColor(kRecordsGrey);
    contentView()->setBackgroundColor(kRecordsGrey);
    card_ = std::make_shared<ui::View>();
    card_->setBackgroundColor(ui::Color::white(1));
    // Made bare, without the font and colour the other labels get here, because
    // withdrawicons::styleTag dresses it when a record with status 1 or 2 arrives.
    tagLabel_ = std::make_shared<ui::Label>();
    moneyLabel_ = recordRowLabel(22, ui::Color::rgb(35, 35, 35));
    timeLabel_ = recordRowLabel(13, kRecordsTextGrey);
    evaluateLabel_ = recordRowLabel(13, kRecordsTextGrey);
    dateLabel_ = recordRowLabel(13, ui::Color::rgb(102, 102, 102));
    noPassLabel_ = recordRowLabel(13, ui::Color::rgb(255, 72, 47));
    // The refusal text never changes, so setRecord only has to show or hide this label.
    noPassLabel_->setText(localized("审核未通过"));
    noPassLabel_->setHidden(true);
    contentView()->addSubview(card_);
    for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
             tagLabel_, moneyLabel_, timeLabel_, evaluateLabel_, dateLabel_, noPassLabel_})
        card_->addSubview(view);
}

// A cell is reused for different records, so it arrives with the last one's captions. That is why
// cases 0, 1 and 2 each set the visibility of both evaluateLabel_ and noPassLabel_, even where a
// fresh cell would already be right.
void TRMRecordCell::setRecord(const TRMDepositRecord& record)
{
    record_ = record;
    moneyLabel_->setText(TRMDepositRecord::moneyText(record.draw_money));
    timeLabel_->setText(record.create_time);
    dateLabel_->setText(record.estimate_time);
    // The name is kept even when styleTag turns it down; its answer decides only whether the tag
    // is seen.
    auto showIcon = [this](const std::string& name) {
        iconName_ = name;
        tagLabel_->setHidden(!withdrawicons::styleTag(*tagLabel_, name));
    };
    // The date always comes from estimate_time; the status only changes the words before it.
    // Status 0 calls it the arrival time, 1 the expected arrival, and 2 puts the refusal text in
    // the caption's place.
    switch (record.status) {
    case 0:
        iconName_.clear();
        tagLabel_->setHidden(true);
        evaluateLabel_->setHidden(false);
        evaluateLabel_->setText(QLLocalizable::localizedString("到账时间"));
        noPassLabel_->setHidden(true);
        break;
    case 1:
        showIcon("recordProcessing");
        evaluateLabel_->setHidden(false);
        evaluateLabel_->setText(QLLocalizable::localizedString("预计到账"));
        noPassLabel_->setHidden(true);
        break;
    case 2:
        showIcon("recordFail");
        evaluateLabel_->setHidden(true);
        noPassLabel_->setHidden(false);
        break;
    default:
        break;
    }
    // New texts change the label widths while the cell's own size stays the same, so the layout
    // has to be asked for here.
    setNeedsLayout();
}

// The order matters: the tag is placed before the amount, which ends 8 points short of it, and
// both captions are sized before the date, which starts after the visible one. With W 375 and a
// tag 60 wide, the tag starts at 300 and the amount runs from 15 to 292.
void TRMRecordCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double W = contentView()->bounds().width();
    // The card leaves the top 10 points of the cell grey, which makes the gap between rows.
    card_->setFrame({0, 10, W, contentView()->bounds().height() - 10});
    // The size was settled when the tag was styled; only its position is worked out here.
    const ui::Size tag = tagLabel_->frame().size;
    tagLabel_->setFrame({W - 15 - tag.width, 28 - tag.height / 2, tag.width, tag.height});
    moneyLabel_->setFrame({15, 14, tagLabel_->frame().x() - 8 - 15, 28});
    timeLabel_->setFrame({15, 48, W - 30, 18});
    // The width of 60 is provisional, since sizeToFit replaces it and keeps the origin.
    evaluateLabel_->setFrame({15, 74, 60, 18});
    evaluateLabel_->sizeToFit();
    noPassLabel_->setFrame({15, 74, W - 30, 18});
    noPassLabel_->sizeToFit();
    // The arrival time follows whichever caption the state shows.
    const auto& caption = noPassLabel_->isHidden() ? evaluateLabel_ : noPassLabel_;
    // A caption 52 wide ends at 67, so the date starts at 75.
    dateLabel_->setFrame({caption->frame().maxX() + 8, 74, W - 30, 18});
    dateLabel_->sizeToFit();
}

TRMNoRecordView::TRMNoRecordView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::rgb(229, 229, 229));
    tipLabel_ = std::make_shared<ui::Label>();
    tipLabel_->setFont(gfx::Font::systemFont(14));
    tipLabel_->setTextColor(ui::Color::rgb(102, 102, 102));
    tipLabel_->setText(QLLocalizable::localizedString("暂无提现记录"));
    addSubview(tipLabel_);
}

void TRMNoRecordView::layoutSubviews()
{
    ui::View::layoutSubviews();
    // The width is needed for centring, so the label is fitted first: a tip 84 wide in a view of
    // 375 starts at 145.5.
    tipLabel_->sizeToFit();
    const double width = tipLabel_->frame().width();
    // 125 below the navigation bar, where this view starts.
    tipLabel_->setFrame({(bounds().width() - width) / 2, 125, width, tipLabel_->frame().height()});
}

void TRMDepRecordViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(kRecordsGrey);
    navigationItem().setTitleView(
        QuilTools::getNavTitleView(QLLocalizable::localizedString("提现记录"), 0, 100));
    // Until the reply comes the page has only its title and grey background.
    requestShouldHaveRecord();
}

// Used by the probe with begin 0 and by the paging with the start of the page wanted. The numbers
// travel as text, so a start of 10 is sent as "10", and the session is read anew on each call.
base::Json TRMDepRecordViewController::parameters(long begin) const
{
    return {{"s_udid", BrintUtil::getUdidStr()}, {"s_id", BrintUtil::getSessionIdStr()},
        {"app_kind", QuilTools::getApp_kind()}, {"begin", std::to_string(begin)},
        {"plen", std::to_string(kPageLength)}};
}

void TRMDepRecordViewController::requestShouldHaveRecord()
{
    ActionRequest::send(requestScope(), withdrawactions::ProbeRecords{parameters(0)},
        [this](const ActionResult<ActionNone>& result) { handleProbeReply(result); });
}

// There are three outcomes: an error shows a message and builds nothing, a done result builds the
// table, and any other answer counts as having no records. The error must be tested first, or a
// network failure would be shown as an empty history.
void TRMDepRecordViewController::handleProbeReply(const ActionResult<ActionNone>& result)
{
    if (result.error()) {
        Praise::hudShowTextOnly(localized("网络错误"), sharedController());
        return;
    }
    if (tableView_ || noRecordView_)
        return;
    const bool has = result.isDone();
    // Views are built in a posted step, and only the flag is copied into it because the result is
    // a reference. The test is repeated inside, as two replies could both pass the first one
    // before either step has run.
    base::post(requestScope().guard([this, has] {
        if (tableView_ || noRecordView_)
            return;
        if (has)
            initTableView();
        else
            initNoRecordView();
    }));
}

PagedRows<TRMDepositRecord>::Paging TRMDepRecordViewController::paging()
{
    return {.action = ApiUrl::getDepositRecord(),
        .parameters = [this](long begin) { return parameters(begin); },
        .cacheKey = "",
        .read = [](const base::Json& item) -> std::optional<TRMDepositRecord> {
            return TRMDepositRecord::modelWithDic(item);
        },
        .options = {.showsNoMoreData = true,
            .showsPlaceholder = false,
            .backFooter = true,
            // A failed page (a transport failure too) tells so on the footer and stops its control.
            .failureCaptionState = kits::RefreshState::WillRefresh,
            .postBase = ApiUrl::getQMTestBaseUrl(),
            .noMoreKeys = {"no_have"},
            .firstPageReplyClears = true}};
}

void TRMDepRecordViewController::initTableView()
{
    auto page = view();
    // A bare view goes in first, so the table is never the page's first subview.
    page->addSubview(std::make_shared<ui::View>());
    // The page's view starts below the navigation bar: the table fills it.
    tableView_ = std::make_shared<ui::TableView>(page->bounds(), ui::TableViewStyle::Plain);
    // The frame is a snapshot of the bounds now; the mask makes the table follow later size
    // changes.
    tableView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    auto self = sharedAs<TRMDepRecordViewController>();
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    tableView_->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    page->addSubview(tableView_);
    tableView_->registerCell(TRMRecordCell::kReuseIdentifier,
        [](const std::string&) { return std::make_shared<TRMRecordCell>(); });
    tableView_->setBackgroundColor(kRecordsGrey);
    // Paging starts once the data source, the delegate and the cell class are in place, because
    // arriving rows make the table ask for cells.
    startPaging(tableView_);
    tableView_->setTableFooterView(std::make_shared<ui::View>());
}

void TRMDepRecordViewController::initNoRecordView()
{
    noRecordView_ = std::make_shared<TRMNoRecordView>(view()->bounds());
    view()->addSubview(noRecordView_);
}

long TRMDepRecordViewController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(rows().size());
}

std::shared_ptr<ui::TableViewCell> TRMDepRecordViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<TRMRecordCell>(table, TRMRecordCell::kReuseIdentifier, indexPath);
    // An index without a record still gets a cell, just not filled, since the table must be given
    // one.
    if (const TRMDepositRecord* record = rowAt(indexPath.row))
        cell->setRecord(*record);
    return cell;
}

double TRMDepRecordViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    // One height serves all rows, because the cell places its labels at fixed offsets from the
    // top.
    return TRMDepositRecord::cellHeight();
}

void TRMDepRecordViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    const TRMDepositRecord* record = rowAt(indexPath.row);
    if (!record)
        return;
    // The detail page gets its own copy of the id and fetches the rest itself, so it doesn't
    // depend on this row, which a reload may replace.
    auto detail = std::make_shared<TRMDepositDetailViewController>(record->draw_id);
    if (auto navigation = navigationController())
        navigation->pushViewController(detail, true);
    // A refresh still showing in the header is closed as the page is left; both the loader and its
    // header may be absent.
    if (PageLoader* loader = this->loader(); loader && loader->header())
        loader->header()->endRefreshing();
    table.deselectRow(indexPath, false);
}
