/*
 * Shows one reply to a post as a table row: head, name, badges, floor and time, text and praise
 * button. make() creates the row and its subviews, configure() then keeps the reply and fills
 * them, and layoutSubviews() places them by reading the kept reply again. Subviews do not exist
 * before initUI(), so configuring or laying out a row that did not come from make() would use null
 * pointers. Taps and text events leave through a weakly held delegate, locked for the length of
 * each call and skipped once it is gone.
 */
#include "postpage/public/KRPostReplyCell.h"

#include "postpage/rows/RowImage.h"
#include "posts/public/PostCellMetrics.h"

#include "core/app/Permission.h"
#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"
#include "uikit/text/LabelSize.h"
#include "uikit/text/TRMAuthorityLabel.h"
#include "uikit/text/TRMGradeLabel.h"
#include "uikit/text/TRMRoleLabel.h"

#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "kits/ImageCache.h"

#include <cstdint>
#include <cstdio>

namespace {

// One grey for the praise count and the time, so that the two stay alike.
ui::Color timeGrey()
{
    return ui::Color::rgb(152, 153, 154);
}

} // namespace

KRPostReplyCell::KRPostReplyCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

std::shared_ptr<KRPostReplyCell> KRPostReplyCell::make(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<KRPostReplyCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    // Must follow make_shared: initUI() calls shared_from_this(), which throws std::bad_weak_ptr
    // while no shared pointer owns the row, as in the constructor.
    cell->initUI();
    return cell;
}

void KRPostReplyCell::registerIn(ui::TableView& tableView, const std::string& reuseIdentifier)
{
    // The table gets its rows through make() too, so they have their subviews before the first
    // configure().
    tableView.registerCell(reuseIdentifier, [](const std::string& id) { return make(id); });
}

float KRPostReplyCell::heightFromReply(const KRReply& reply)
{
    // The text starts 60 points down in layoutSubviews() and 10 more stay free below it. A text 40
    // high gives a row of 110. Change this 70 together with that frame, or the end of the text is
    // clipped.
    return KRCoreTextView::heightFromRegularMatchArray(reply.regularMatchArray) + 70;
}

void KRPostReplyCell::initUI()
{
    praiseBtn_ = std::make_shared<ui::Button>();
    praiseBtn_->setImage(postpage::rowImage(wire("点赞_查看话题.png")), ui::StateNormal);
    praiseBtn_->setImage(postpage::rowImage(wire("点赞_查看话题_h.png")), ui::StateHighlighted);
    praiseBtn_->setImage(postpage::rowImage(wire("已赞_查看话题.png")), ui::StateSelected);
    praiseBtn_->setTitleColor(timeGrey());
    praiseBtn_->titleLabel()->setFont(gfx::Font::systemFont(14));
    // Captures the plain pointer because the row owns the button: a shared pointer here would make
    // the row own itself through the handler and never be freed.
    praiseBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickedPraiseBtn(); });
    praiseBtn_->setSelected(false);
    addSubview(praiseBtn_);

    // Nothing of a long text is drawn over the next row, whatever height the table gave this one.
    setClipsToBounds(true);

    replyImageV_ = std::make_shared<ui::ImageView>(postpage::rowImage(wire("3.0内容系统reply.png")));
    contentView()->addSubview(replyImageV_);

    txViewBg_ = std::make_shared<ui::ImageView>(postpage::rowImage("head_bg.png"));
    addSubview(txViewBg_);
    txView_ = std::make_shared<ui::Button>();
    // Half of the 40-point side set in layoutSubviews(), which makes the head a circle; the
    // clipping below cuts the picture to it.
    txView_->setCornerRadius(20);
    txView_->setClipsToBounds(true);
    txView_->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickedHeadPortrait(); });
    addSubview(txView_);

    nameLabel_ = std::make_shared<ui::Label>();
    nameLabel_->setFont(gfx::Font::systemFont(14));
    nameLabel_->setTextColor(ui::Color::rgb(54, 104, 178));
    addSubview(nameLabel_);

    gradeLabel_ = std::make_shared<TRMGradeLabel>();
    addSubview(gradeLabel_);
    roleLabel_ = std::make_shared<TRMRoleLabel>();
    contentView()->addSubview(roleLabel_);
    authorLabel_ = std::make_shared<TRMAuthorityLabel>();
    contentView()->addSubview(authorLabel_);
    timeLabel_ = std::make_shared<ui::Label>();
    timeLabel_->setFont(gfx::Font::systemFont(11));
    timeLabel_->setTextColor(timeGrey());
    addSubview(timeLabel_);

    contentTextView_ = std::make_shared<KRCoreTextView>();
    contentTextView_->setFontColor(ui::Color::rgb(50, 50, 50));
    // A screen 414 points wide gets size 15, one of 375 gets 14; exactly 400 still gets 14.
    contentTextView_->setFontSize(PostCellMetrics::screenWidth() > 400 ? 15 : 14);
    contentTextView_->setLightSpace(4);
    contentTextView_->setReplyUse(true);
    contentTextView_->setBackgroundColor(ui::Color::white(1));
    contentTextView_->setDelegate(std::static_pointer_cast<KRPostReplyCell>(shared_from_this()));
    addSubview(contentTextView_);

    topLine_ = std::make_shared<ui::View>();
    topLine_->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    addSubview(topLine_);
    bottomLine_ = std::make_shared<ui::View>();
    bottomLine_->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    addSubview(bottomLine_);
}

void KRPostReplyCell::configure(const PostReplyRow& row)
{
    // Kept beyond this call: layout needs the reply's elements for the text height, and a tap on
    // the head needs its ids.
    reply_ = row.reply;
    indexPath_ = row.indexPath;
    roleLabel_->setHidden(!row.byStarter);
    topLine_->setHidden(!row.topLine);
    bottomLine_->setHidden(!row.bottomLine);
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    showReply();
}

void KRPostReplyCell::showReply()
{
    // Without a reply the labels are left untouched and no layout is asked for.
    if (!reply_)
        return;
    const KRReply& reply = *reply_;

    // Both states: a praise sets the selected title, which a reused row must not carry over.
    praiseBtn_->setTitle(std::to_string(reply.praiseNumber));
    praiseBtn_->setTitle(std::to_string(reply.praiseNumber), ui::StateSelected);
    praiseBtn_->setImageEdgeInsets({0, -3, 0, 0});
    praiseBtn_->setSelected(reply.isPraised);

    kits::setBackgroundImage(*txView_, ApiUrl::getImageUrlStrFromID(reply.userImageID, 60), ui::StateNormal,
        postpage::rowImage("nm.png"));

    nameLabel_->setText(reply.userName.value_or(""));
    // Floor 3 reads "3", the localized "楼", two spaces, then the friendly form of the creation
    // time.
    timeLabel_->setText(std::to_string(reply.layerNumber) + QLLocalizable::localizedString("楼") + "  "
        + TimeUtil::getFriendlyTime(static_cast<long long>(reply.createTime)));

    // A new array drops every element view of the former reply; the next layout builds this one's.
    contentTextView_->setRegularMatchArray(reply.regularMatchArray);

    gradeLabel_->setGrade(reply.grade);
    authorLabel_->setAuthority(permission::valueOf(reply.pm));
    // Name, time and text differ in size from one reply to the next, and the frames of the badges
    // follow from them, so filling the labels alone is not enough.
    setNeedsLayout();
}

void KRPostReplyCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    const double screen = PostCellMetrics::screenWidth();

    // Placed first because the reply icon is centred on it and the time label ends at its left
    // edge. On a row as wide as the screen it ends 34 points from the right, one point short of
    // the icon.
    praiseBtn_->setFrame({w - 90, 0, 56, 45});
    replyImageV_->setFrame({screen - 17 - 16, 0, 16, 13});
    replyImageV_->setCenter({replyImageV_->center().x, praiseBtn_->center().y});

    // Two points larger on each side than the head, so the background shows as a rim around it.
    txViewBg_->setFrame({8, 8, 44, 44});
    txView_->setFrame({10, 10, 40, 40});

    nameLabel_->setFrame({62, 16, 100, 15});
    nameLabel_->sizeToFit();
    // Read only after sizeToFit(), since the badges line up behind the fitted name. With a name 50
    // wide, it ends at 112, the grade runs from 117 to 145 and the thread-starter mark starts at
    // 150.
    const ui::Rect name = nameLabel_->frame();
    const double nameCentreY = name.origin.y + name.size.height / 2;
    gradeLabel_->setFrame({name.origin.x + name.size.width + 5, 0, 28, 14});
    gradeLabel_->setCenter({gradeLabel_->center().x, nameCentreY});
    const ui::Rect grade = gradeLabel_->frame();
    // The mark keeps the size it already has and is only moved, unlike the grade, which is forced
    // to 28 by 14.
    const ui::Rect role = roleLabel_->frame();
    roleLabel_->setFrame({grade.origin.x + grade.size.width + 5, nameCentreY - role.size.height / 2,
        role.size.width, role.size.height});
    // The floor and time show whole in any language, up to the praise count's column.
    timeLabel_->setFrame({62, 38, 100, 12});
    // On a row 375 wide the praise button starts at 285, which leaves the time 223 points.
    LabelSize::fitOneLine(*timeLabel_, praiseBtn_->frame().minX() - 62);

    // Stands in for a missing reply so the text view still gets a frame. It is a named local
    // because `elements` is a reference that must stay valid below.
    const KRCoreTextArray empty;
    const KRCoreTextArray& elements = reply_ ? reply_->regularMatchArray : empty;
    // 62 points on the left and 10 on the right stay free: 303 wide on a 375-point screen. The
    // height comes from the same function as in heightFromReply(), so row and text agree.
    contentTextView_->setFrame({62, 60, screen - 72, KRCoreTextView::heightFromRegularMatchArray(elements)});
    contentTextView_->layoutIfNeeded();

    // Drawn inside the last half point, as anything at or below `h` would be clipped.
    bottomLine_->setFrame({0, h - 0.5, w, 0.5});
    topLine_->setFrame({0, 0, w, 0.5});

    // The authority badge follows the thread-starter mark, or the grade when the mark is hidden.
    const ui::Rect before = roleLabel_->isHidden() ? gradeLabel_->frame() : roleLabel_->frame();
    const ui::Rect author = authorLabel_->frame();
    authorLabel_->setFrame({before.origin.x + before.size.width + 5, nameCentreY - author.size.height / 2,
        author.size.width, author.size.height});
}

void KRPostReplyCell::clickedPraiseBtn()
{
    // Reports the position given at the last configure(), so rows that shift must be configured
    // again. The praised state is not changed here; the delegate gets the button to do that.
    if (auto delegate = delegate_.lock())
        delegate->postReplyCellClickedPraiseButton(*this, *praiseBtn_, static_cast<int>(indexPath_.row));
}

void KRPostReplyCell::clickedHeadPortrait()
{
    // Needs both a living delegate and a reply, as the reported ids come from the reply.
    auto delegate = delegate_.lock();
    if (!delegate || !reply_)
        return;
    delegate->postReplyCellClickedHeadPortrait(
        *this, static_cast<int32_t>(reply_->uid), static_cast<int32_t>(reply_->userImageID));
}

void KRPostReplyCell::coreTextViewShouldRefresh(KRCoreTextView&)
{
    // The row passes itself instead of its text view, so the delegate can tell which row asks.
    if (auto delegate = delegate_.lock())
        delegate->postReplyCellShouldRefresh(*this);
}

void KRPostReplyCell::coreTextViewClickedImageView(
    KRCoreTextView&, ui::ImageView& imageView, const std::string& imageID)
{
    if (auto delegate = delegate_.lock())
        delegate->postReplyCellClickedImageView(*this, imageView, imageID);
}

void KRPostReplyCell::coreTextViewTextTouchBeginRun(
    KRCoreTextView&, const std::shared_ptr<KRRichTextRun>& run)
{
    // Run events go only to a delegate that says it handles them; refreshes and image taps are
    // sent without asking.
    if (auto delegate = delegate_.lock(); delegate && delegate->respondsToTextTouchBeginRun())
        delegate->postReplyCellTextTouchBeginRun(*this, run);
}

void KRPostReplyCell::coreTextViewTextTouchEndRun(KRCoreTextView&, const std::shared_ptr<KRRichTextRun>& run)
{
    if (auto delegate = delegate_.lock(); delegate && delegate->respondsToTextTouchEndRun())
        delegate->postReplyCellTextTouchEndRun(*this, run);
}

void KRPostReplyCell::coreTextViewTextTouchCanceledRun(
    KRCoreTextView&, const std::shared_ptr<KRRichTextRun>& run)
{
    if (auto delegate = delegate_.lock(); delegate && delegate->respondsToTextTouchCanceledRun())
        delegate->postReplyCellTextTouchCanceledRun(*this, run);
}

bool KRPostReplyCell::respondsToTextTouchBeginRun() const
{
    // Asked anew each time rather than remembered, so replacing or losing the delegate takes
    // effect at once; none means false.
    auto delegate = delegate_.lock();
    return delegate && delegate->respondsToTextTouchBeginRun();
}

bool KRPostReplyCell::respondsToTextTouchEndRun() const
{
    auto delegate = delegate_.lock();
    return delegate && delegate->respondsToTextTouchEndRun();
}

bool KRPostReplyCell::respondsToTextTouchCanceledRun() const
{
    auto delegate = delegate_.lock();
    return delegate && delegate->respondsToTextTouchCanceledRun();
}
