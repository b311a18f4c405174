/*
 * Fetches one withdrawal by its id and builds the page from the answer. A successful reply is
 * stored in the members first, and a posted step then builds the views from those members. The
 * pieces are stacked from top to bottom: amount card, progress card, a table as tall as its steps,
 * and the area below it. Each takes its y from the frame above, so they can't be built in another
 * order. State 2 marks a refusal: it tints the halos and adds the contact button.
 */
#include "wallet/withdraw/TRMDepositDetailViewController.h"

#include "wallet/withdraw/TRMTimeLineCell.h"
#include "wallet/withdraw/WithdrawIcons.h"
#include "wallet/withdraw/WithdrawRequests.h"

#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/Rows.h"

#include "base/RunLoop.h"
#include "base/Text.h"
#include "gfx/TextMeasure.h"
#include "ui/AlertController.h"
#include "ui/Application.h"

namespace {

const ui::Color kDetailLabelGrey = ui::Color::rgb(102, 102, 102);

std::shared_ptr<ui::Label> detailCardLabel(const std::string& text, ui::Point at)
{
    // The frame starts with no size and sizeToFit grows it from this origin, so callers can line
    // up other views with the finished frame.
    auto label = std::make_shared<ui::Label>(ui::Rect{at.x, at.y, 0, 0});
    label->setFont(gfx::Font::systemFont(14));
    label->setTextColor(kDetailLabelGrey);
    label->setText(text);
    label->sizeToFit();
    return label;
}

// A right-aligned value whose right edge lies 30 points inside the card.
std::shared_ptr<ui::Label> detailValueLabel(const std::string& text, double cardWidth, double y)
{
    auto label = std::make_shared<ui::Label>();
    label->setTextAlignment(gfx::TextAlignment::Right);
    label->setFont(gfx::Font::systemFont(14));
    label->setText(text);
    // The text is measured before placing, because sizeToFit keeps the left edge and right
    // alignment alone would not move it. On a card 375 wide, a value 60 wide starts at 285 and
    // ends at 345.
    const double width = gfx::measureText(text, label->font(), {0, 0}).width;
    label->setFrame({cardWidth - 30 - width, y, 0, 0});
    label->sizeToFit();
    return label;
}

// A state outside 0 to 2 has no tag name; the caller hides the tag when styleTag doesn't accept
// what it is given.
std::string detailIconNameOf(long long state)
{
    switch (state) {
    case 0:
        return "detailSuccess";
    case 1:
        return "detailProcessing";
    case 2:
        return "detailFail";
    default:
        return "";
    }
}

} // namespace

TRMDepositDetailViewController::TRMDepositDetailViewController(std::string withdrawId)
    : withdraw_id_(std::move(withdrawId))
{
}

void TRMDepositDetailViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    navigationItem().setTitleView(
        QuilTools::getNavTitleView(QLLocalizable::localizedString("提现详情"), 0, 100));
    // The handler captures nothing: it is handed the screen, and the cast relies on that being the
    // page passed in here.
    FirstScreen::setBackItem(*this, [](ui::ViewController& screen) {
        static_cast<TRMDepositDetailViewController&>(screen).dismissBack();
    });
    requestDetail();
}

void TRMDepositDetailViewController::dismissBack()
{
    FirstScreen::leave(*this);
}

void TRMDepositDetailViewController::requestDetail()
{
    if (withdraw_id_.empty())
        return;
    ActionRequest::send(requestScope(), withdrawactions::FetchWithdrawal{withdraw_id_},
        [this](const ActionResult<WithdrawDetail>& result) { handleReply(result); });
}

void TRMDepositDetailViewController::handleReply(const ActionResult<WithdrawDetail>& result)
{
    // A failure shows nothing: the page stays as it is.
    if (!result.isDone())
        return;
    // The result is const, so a local copy is needed before its members can be moved out.
    WithdrawDetail detail = result.data();
    dataArray_ = std::move(detail.steps);
    draw_money_ = std::move(detail.draw_money);
    alipay_ = std::move(detail.alipay);
    state_ = detail.state;
    // The build reads the members when it runs, not when it is posted. If two replies come close
    // together, both builds show the later one's data.
    base::post(requestScope().guard([this] { initTimeLineView(); }));
}

void TRMDepositDetailViewController::initTimeLineView()
{
    // A second reply (tests, fuzzing) rebuilds rather than stacking the cards.
    for (const auto& view : built_)
        view->removeFromSuperview();
    // Only the views added straight to the page are listed in built_; labels and the button leave
    // with the card that holds them.
    built_.clear();
    // The other view members are assigned again on each build, but the button is made only for
    // state 2. Without this reset, a rebuild for another state would keep the old one.
    contactButton_.reset();
    auto page = view();
    const double W = page->bounds().width();

    // 5 below the navigation bar, where the page's view starts.
    auto amountCard = std::make_shared<ui::View>(ui::Rect{0, 5, W, 82.5});
    amountCard->setBackgroundColor(ui::Color::white(1));
    auto amountTitle = detailCardLabel(QLLocalizable::localizedString("提现金额"), {30, 19});
    moneyLabel_ = detailValueLabel(TRMDepositRecord::moneyText(draw_money_), W, amountTitle->frame().minY());
    auto accountTitle = detailCardLabel(
        QLLocalizable::localizedString("支付宝账户"), {30, amountTitle->frame().maxY() + 16.5});
    // Only the label gets the masked account; alipay_ keeps the full text.
    mailLabel_ = detailValueLabel(QuilTools::hideSomeMidStr(alipay_), W, accountTitle->frame().minY());
    for (const auto& label : {amountTitle, moneyLabel_, accountTitle, mailLabel_})
        amountCard->addSubview(label);
    page->addSubview(amountCard);

    const std::string progressText = QLLocalizable::localizedString("提现处理进度");
    // The 31 points are 15 above the title and 16 below it. A title 17 high gives a card of 48,
    // with the title from 15 to 32 and the dividing line at 47.5.
    const double progressHeight
        = gfx::measureText(progressText, gfx::Font::systemFont(14), {0, 0}).height + 31;
    auto progressCard
        = std::make_shared<ui::View>(ui::Rect{0, amountCard->frame().maxY() + 5, W, progressHeight});
    progressCard->setBackgroundColor(ui::Color::white(1));
    auto progressTitle = detailCardLabel(progressText, {30, 15});
    progressTitle->setTextColor(ui::Color::black());
    progressCard->addSubview(progressTitle);
    iconName_ = detailIconNameOf(state_);
    tagLabel_ = std::make_shared<ui::Label>();
    // Styling comes before placing, because the tag's size is read from its frame just below.
    tagLabel_->setHidden(!withdrawicons::styleTag(*tagLabel_, iconName_));
    const ui::Size tag = tagLabel_->frame().size;
    // The tag ends 30 points inside the card and is centred on the title: with the title's middle
    // at 23.5, a tag 20 high starts at 13.5.
    tagLabel_->setFrame(
        {W - 30 - tag.width, progressTitle->frame().midY() - tag.height / 2, tag.width, tag.height});
    progressCard->addSubview(tagLabel_);
    auto line = std::make_shared<ui::View>(ui::Rect{15, progressHeight - 0.5, W - 30, 0.5});
    line->setBackgroundColor(ui::Color::rgb(229, 229, 229));
    progressCard->addSubview(line);
    page->addSubview(progressCard);

    // The table doesn't scroll, so it must be tall enough for all its rows: four steps give 4 * 50
    // + 10 = 210, and none gives 10.
    const double tableHeight = static_cast<double>(dataArray_.size()) * kRowHeight + 10;
    tableView_ = std::make_shared<ui::TableView>(
        ui::Rect{0, progressCard->frame().maxY(), W, tableHeight}, ui::TableViewStyle::Plain);
    tableView_->setScrollEnabled(false);
    tableView_->setDataSource(sharedAs<TRMDepositDetailViewController>());
    tableView_->setDelegate(sharedAs<TRMDepositDetailViewController>());
    page->addSubview(tableView_);
    // Each view added to the page has to be listed here, or the next rebuild would leave it
    // behind. The area below adds itself in setUpTimelineView.
    built_ = {amountCard, progressCard, tableView_};
    setUpTimelineView();
}

void TRMDepositDetailViewController::setUpTimelineView()
{
    tableView_->registerCell(TRMTimeLineCell::kReuseIdentifier,
        [](const std::string&) { return std::make_shared<TRMTimeLineCell>(); });
    tableView_->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    auto page = view();
    const double W = page->bounds().width();
    const double top = tableView_->frame().maxY();
    // White fills the rest of the page. With titles 17 high and four steps the table ends at
    // 350.5, which leaves 252.5 on a page 603 high; the clamp keeps the height from going negative
    // when the steps need more than the page.
    auto below
        = std::make_shared<ui::View>(ui::Rect{0, top, W, std::max(0.0, page->bounds().height() - top)});
    below->setBackgroundColor(ui::Color::white(1));
    if (state_ == 2) {
        contactButton_ = ui::Button::make();
        contactButton_->setFrame({15, 30, W - 30, 40});
        contactButton_->setBackgroundColor(ui::Color::rgb(63, 192, 0));
        contactButton_->setTitleColor(ui::Color::white(1));
        contactButton_->setTitle(QLLocalizable::localizedString("联系客服"));
        // The handler uses this page, so it is wrapped by the request scope's guard like the
        // posted build.
        contactButton_->addTarget(
            ui::TouchUpInside, requestScope().guard([this](ui::Control&) { contact(); }));
        below->addSubview(contactButton_);
    }
    page->addSubview(below);
    built_.push_back(below);
    tableView_->reloadData();
}

void TRMDepositDetailViewController::contact()
{
    // Read once, so the number shown and the number dialled are the same. The sheet's handler
    // takes its own copy because it runs after this method has returned.
    const std::string tel = withdrawactions::customerServiceTel();
    auto sheet = ui::AlertController::make(localized("联系客服"), "", ui::AlertControllerStyle::ActionSheet);
    // The placeholder is replaced by hand, so a translation can put the number anywhere in its
    // sentence.
    sheet->addAction(ui::AlertAction::make(base::replaceAll(localized("拨打%@"), "%@", tel),
        ui::AlertActionStyle::Destructive,
        [tel](const ui::AlertAction&) { ui::Application::shared().openURL("tel://" + tel); }));
    sheet->addAction(ui::AlertAction::make(localized("取消"), ui::AlertActionStyle::Cancel));
    presentViewController(sheet, true);
}

long TRMDepositDetailViewController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(dataArray_.size());
}

// Only the last two rows can pulse. The last one does once its status is 1 or 2, and this also
// ends the pulse of the row before it; until then the row before it pulses while its status is 0.
// Statuses 1, 1, 0, 0 light the third row, and 1, 1, 1, 1 the fourth. A single step counts as the
// last row.
std::optional<bool> TRMDepositDetailViewController::halo(const std::vector<TRMTimeLineModel>& steps, long row)
{
    const TRMTimeLineModel* step = rowAt(steps, row);
    if (!step)
        return false;
    const long n = static_cast<long>(steps.size());
    const long long status = step->status;
    if (row == n - 2) {
        // A step was found above, so the list isn't empty and back() has an element.
        const long long last = steps.back().status;
        if (last == 1 || last == 2)
            return false;
        return status == 0 ? std::optional<bool>(true) : std::nullopt;
    }
    if (row == n - 1) {
        if (status == 1 || status == 2)
            return true;
        return status == 0 ? std::optional<bool>(false) : std::nullopt;
    }
    return false;
}

std::shared_ptr<ui::TableViewCell> TRMDepositDetailViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<TRMTimeLineCell>(table, TRMTimeLineCell::kReuseIdentifier, indexPath);
    const TRMTimeLineModel* step = rowAt(dataArray_, indexPath);
    if (!step)
        return cell;
    const long row = indexPath.row;
    const bool last = row == static_cast<long>(dataArray_.size()) - 1;
    // The whole list goes to halo() because a row's answer can depend on the one after it. A
    // single step is both first and last, which hides both halves of its line.
    cell->configure({*step, row == 0, last, halo(dataArray_, row), state_ == 2});
    return cell;
}
