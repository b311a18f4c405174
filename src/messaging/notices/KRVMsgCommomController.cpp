#include "messaging/notices/KRVMsgCommomController.h"

#include "core/util/QLLocalizable.h"
#include "posts/public/KRVPriseCell.h"
#include "richtext/core/KRCoreTextRegularMatch.h"
#include "uikit/screens/Rows.h"

#include "core/util/TimeUtil.h"
#include "gfx/Font.h"

#include <cstdlib>

namespace {

std::shared_ptr<ui::Label> label(double size, const ui::Color& colour, const std::string& text)
{
    auto made = std::make_shared<ui::Label>();
    made->setFont(gfx::Font::systemFont(size));
    made->setTextColor(colour);
    made->setText(text);
    return made;
}

} // namespace

KRVCommentCell::KRVCommentCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    auto content = contentView();
    // Without the picture the view gets an empty image, so the row is still built.
    head_ = std::make_shared<ui::ImageView>(gfx::Image::named("nm").value_or(gfx::Image()));
    head_->setClipsToBounds(true);
    content->addSubview(head_);
    nameLabel_ = label(14, ui::Color::rgb(114, 113, 113), localized("昵称"));
    content->addSubview(nameLabel_);
    actionLabel_ = label(13, ui::Color::rgb(50, 50, 50), localized("评论了你的帖子"));
    content->addSubview(actionLabel_);
    timeLabel_ = label(11, ui::Color::rgb(170, 170, 170), localized("刚刚"));
    timeLabel_->setTextAlignment(gfx::TextAlignment::Right);
    content->addSubview(timeLabel_);
    contentV_ = std::make_shared<ui::View>();
    contentV_->setBackgroundColor(ui::Color::rgb(240, 241, 243));
    contentV_->setCornerRadius(3);
    contentV_->setClipsToBounds(true);
    content->addSubview(contentV_);
    // Stands in the grey box until setUnreadmsg hides it for good.
    placeholder_ = label(14, ui::Color::rgb(150, 150, 150), localized("评论内容"));
    contentV_->addSubview(placeholder_);
}

// Can be called again for each notice a reused row shows: the time and text are replaced, the view
// is kept.
void KRVCommentCell::setUnreadmsg(const UnReadMsg& notice)
{
    unreadmsg_ = notice;
    // atoll reads a text without leading digits as 0 instead of throwing.
    timeLabel_->setText(TimeUtil::getFriendlySimpleTime(std::atoll(notice.create_time_i.c_str())));
    // One text view, refilled for every notice the row shows.
    placeholder_->setHidden(true);
    if (!contentTextView_) {
        contentTextView_ = std::make_shared<KRCoreTextView>();
        contentTextView_->setFontSize(17);
        contentV_->addSubview(contentTextView_);
    }
    // shared_from_this needs a cell already owned by a shared pointer, so this cannot move into
    // the constructor.
    contentTextView_->setDelegate(std::dynamic_pointer_cast<KRVCommentCell>(shared_from_this()));
    contentTextView_->setRegularMatchArray(KRCoreTextRegularMatch::arrayFromString(notice.msg_content));
    // A text view just created has no frame until layoutSubviews gives it one.
    setNeedsLayout();
}

void KRVCommentCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    head_->setFrame({10, 10, 30, 30});
    // Half of the 30-point side, which together with the clipping makes the head round.
    head_->setCornerRadius(15);
    nameLabel_->setFrame({50, 8, width - 50 - 100, 16});
    actionLabel_->setFrame({50, 26, width - 50 - 100, 16});
    timeLabel_->setFrame({width - 12 - 90, 8, 90, 16});
    // Set before the two views inside, which take their size from its bounds. In a 320 by 100 row
    // it is 258 wide and 44 high, leaving 12 points at the right and 8 below.
    contentV_->setFrame({50, 48, width - 62, contentView()->bounds().height() - 56});
    placeholder_->setFrame({8, 0, contentV_->bounds().width() - 16, contentV_->bounds().height()});
    if (contentTextView_)
        contentTextView_->setFrame(
            {8, 6, contentV_->bounds().width() - 16, contentV_->bounds().height() - 12});
}

KRVMsgListCell::KRVMsgListCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    auto content = contentView();
    head_ = std::make_shared<ui::ImageView>(gfx::Image::named("nm").value_or(gfx::Image()));
    head_->setClipsToBounds(true);
    content->addSubview(head_);
    name_ = label(14, ui::Color::rgb(114, 113, 113), localized("昵称"));
    content->addSubview(name_);
    message_ = label(15, ui::Color::rgb(50, 50, 50), localized("给你发了一条消息"));
    message_->setNumberOfLines(2);
    content->addSubview(message_);
    time_ = label(11, ui::Color::rgb(170, 170, 170), localized("刚刚"));
    time_->setTextAlignment(gfx::TextAlignment::Right);
    content->addSubview(time_);
}

// At a width of 320 the name spans 60 to 220, the time 230 to 310 and the message 60 to 310. The
// message ends at 38 + 44 = 82, so a lower row would not hold both its lines' space.
void KRVMsgListCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    head_->setFrame({10, 12, 40, 40});
    head_->setCornerRadius(20);
    name_->setFrame({60, 12, width - 60 - 100, 18});
    time_->setFrame({width - 10 - 80, 12, 80, 18});
    message_->setFrame({60, 38, width - 70, 44});
}

KRVMsgCommomController::KRVMsgCommomController(long cellType)
    : KRTableViewController(ui::TableViewStyle::Plain)
    , cellType_(cellType)
{
}

void KRVMsgCommomController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    auto table = tableView();
    table->registerCell(KRVMsgListCell::kReuseIdentifier,
        [](const std::string&) { return std::make_shared<KRVMsgListCell>(); });
    table->registerCell(
        KRVPriseCell::kReuseIdentifier, [](const std::string&) { return std::make_shared<KRVPriseCell>(); });
    // Like the other factories it returns a shared pointer, the ownership setUnreadmsg relies on.
    table->registerCell(KRVCommentCell::kReuseIdentifier,
        [](const std::string&) { return std::make_shared<KRVCommentCell>(); });
}

std::shared_ptr<ui::TableViewCell> KRVMsgCommomController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // 2 gives the message row and 1 the KRVPriseCell; 0 or any other value falls through to the
    // comment row.
    if (cellType_ == 2)
        return dequeue<KRVMsgListCell>(tableView, KRVMsgListCell::kReuseIdentifier, indexPath);
    if (cellType_ == 1)
        return dequeue<KRVPriseCell>(tableView, KRVPriseCell::kReuseIdentifier, indexPath);
    // Another kind has no row of its own: the comment row's look stands in.
    return dequeue<KRVCommentCell>(tableView, KRVCommentCell::kReuseIdentifier, indexPath);
}
