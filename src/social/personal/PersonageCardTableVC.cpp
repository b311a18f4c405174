/*
 * Shows a member's card as a fixed table of titles and details. Loading the view registers the
 * cell and asks for the card; the reply is stored and the table reloaded, and the cells then read
 * it back through titleAt and detailAt. Until a card is stored, the titles stand beside empty
 * details. The row number is what ties a title, its detail, its height and its line count
 * together, so a change in row order has to be made in all of those places.
 */
#include "social/personal/PersonageCardTableVC.h"

#include "uikit/controls/TableSeparator.h"

#include "core/util/QLLocalizable.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "uikit/screens/Rows.h"

#include <algorithm>

namespace {

// Also sizes the title array and bounds titleAt, so a new row needs a title, a case in detailAt
// and a new value here.
constexpr long kCardRows = 6;
constexpr long kCardIntroductionRow = 5;

} // namespace

PersonageCardTableCell::PersonageCardTableCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Value1, std::move(reuseIdentifier))
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
}

// The line count does double duty: it limits the text and tells layoutSubviews which layout to
// use. It is set on each call because a reused cell may last have shown the other kind of row.
void PersonageCardTableCell::configure(const CardRow& row)
{
    textLabel()->setText(row.title);
    auto detail = detailTextLabel();
    detail->accessibilityIdentifier = "card-detail";
    detail->setText(row.detail);
    detail->setNumberOfLines(row.introduction ? 3 : 1);
    setNeedsLayout();
}

void PersonageCardTableCell::layoutSubviews()
{
    // The base class places both labels first; the frame set below would be overwritten if this
    // ran last.
    ui::TableViewCell::layoutSubviews();
    auto detail = detailTextLabel();
    if (detail->numberOfLines() == 1)
        return;
    const ui::Rect content = contentView()->bounds();
    detail->setTextAlignment(gfx::TextAlignment::Right);
    // With content 320 wide and 90 high the detail starts at 100 and is 205 wide and 74 high. The
    // max keeps the width at zero when the content is narrower than 115.
    detail->setFrame(
        {kDetailLeft, 8, std::max(0.0, content.width() - kDetailLeft - 15), content.height() - 16});
}

PersonageCardTableVC::PersonageCardTableVC(std::string userId)
    : PersonageTableVC(std::move(userId), ui::TableViewStyle::Plain)
{
}

void PersonageCardTableVC::viewDidLoad()
{
    PersonageTableVC::viewDidLoad();
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    auto table = tableView();
    table->registerCell(
        kReuseIdentifier, [](const std::string& id) { return std::make_shared<PersonageCardTableCell>(id); });
    separator::bottomSeparatorHidden(*table);
    requestCard();
}

void PersonageCardTableVC::requestCard()
{
    // The callback holds a plain this, so it must not run once the controller is gone; the request
    // scope is what ties the two together.
    ActionRequest::send(requestScope(), personage::QueryCard{userId()},
        [this](const ActionResult<personage::BusinessCard>& result) { handleCardReply(result); });
}

void PersonageCardTableVC::handleCardReply(const ActionResult<personage::BusinessCard>& result)
{
    // A failed reply leaves the stored card and the table as they were.
    if (!result.isDone())
        return;
    cardInfo_ = result.data();
    if (isViewLoaded())
        tableView()->reloadData();
}

std::string PersonageCardTableVC::titleAt(long row) const
{
    static const std::array<const char*, kCardRows> titles
        = {textKey("姓名"), textKey("手机"), "QQ", textKey("邮箱"), textKey("家乡"), textKey("介绍")};
    if (row < 0 || row >= kCardRows)
        return "";
    // Row 2 bypasses localization; its entry in the array only keeps the later titles at their
    // indexes.
    return row == 2 ? "QQ" : QLLocalizable::localizedString(titles[static_cast<size_t>(row)]);
}

std::string PersonageCardTableVC::detailAt(long row) const
{
    // A missing card is read as a default one, so the switch needs no separate case for the time
    // before the reply.
    const personage::BusinessCard card = cardInfo_.value_or(personage::BusinessCard{});
    switch (row) {
    case 0:
        return card.name;
    case 1:
        return card.phone;
    case 2:
        // No card, or a card without a QQ number: nothing, rather than a number nobody has.
        return card.qq > 0 ? std::to_string(card.qq) : std::string();
    case 3:
        return card.email;
    case 4:
        return card.home_addr;
    case 5:
        return card.desc;
    default:
        return "";
    }
}

long PersonageCardTableVC::numberOfRowsInSection(ui::TableView&, long)
{
    return kCardRows;
}

double PersonageCardTableVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    return indexPath.row == kCardIntroductionRow ? 90 : 45;
}

std::shared_ptr<ui::TableViewCell> PersonageCardTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<PersonageCardTableCell>(tableView, kReuseIdentifier, indexPath,
        [&] { return std::make_shared<PersonageCardTableCell>(kReuseIdentifier); });
    cell->configure({titleAt(indexPath.row), detailAt(indexPath.row), indexPath.row == kCardIntroductionRow});
    return cell;
}
