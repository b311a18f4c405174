/*
 * Builds the channel header once in the constructor and refills the same views for every record.
 * The host must set pindaoId before updateWithdic, because the follow state is looked up by that
 * id and not taken from the record. The record is kept, as a later tap on the follow button needs
 * it. Edit taps go out through the weak delegate, and the follow action uses that same delegate as
 * its screen.
 */
#include "channels/home/HNPCircleHeaderView.h"

#include "channels/home/ChannelHeaderBlock.h"

#include "core/util/QLLocalizable.h"
#include "uikit/support/Tint.h"
#include "uikit/text/LabelSize.h"

#include "gfx/Font.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"

namespace {

const ui::Color kHeaderLineGrey = ui::Color::rgb(239, 239, 239);
const ui::Color kHeaderCaptionGrey = ui::Color::rgb(152, 153, 154);
const ui::Color kHeaderEditBlue = ui::Color::rgb(5, 128, 250);
constexpr double kNameMaxWidth = 130;
// The edit box: its design width, and the room on each side of its word.
constexpr double kEditBoxWidth = 30;
constexpr double kEditBoxMargin = 4;
constexpr double kHeaderCountsY = 43;

// The label starts with no size and sizeToFit gives it one, so the caller can place the next label
// from its right edge and take its height for the counts.
std::shared_ptr<ui::Label> headerCaption(const char* text, double x)
{
    auto label = std::make_shared<ui::Label>(ui::Rect{x, kHeaderCountsY, 0, 0});
    label->setFont(gfx::Font::systemFont(12));
    label->setTextColor(kHeaderCaptionGrey);
    label->setText(localized(text));
    label->sizeToFit();
    return label;
}

// The width is fixed by the caller because the number arrives only with the record.
std::shared_ptr<ui::Label> headerCountLabel(double x, double width, double height)
{
    auto label = std::make_shared<ui::Label>(ui::Rect{x, kHeaderCountsY, width, height});
    label->setFont(gfx::Font::systemFont(12));
    label->setTextAlignment(gfx::TextAlignment::Left);
    return label;
}

} // namespace

HNPCircleHeaderView::HNPCircleHeaderView(const ui::Rect& frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::white(1));
    initSubways();
    addFocusBtn();
}

void HNPCircleHeaderView::initSubways()
{
    const double screenWidth = ui::Screen::main().bounds().width();

    pindaoImageBtn_ = ui::Button::make(ui::ButtonType::Custom, {15, 10, 50, 50});
    pindaoImageBtn_->setBackgroundColor(kHeaderLineGrey);
    addSubview(pindaoImageBtn_);

    nameLabel_ = std::make_shared<ui::Label>(ui::Rect{75, 13, kNameMaxWidth, 20});
    nameLabel_->setFont(gfx::Font::systemFont(17));
    nameLabel_->accessibilityIdentifier = "channel-name";
    addSubview(nameLabel_);

    editBtn_ = ui::Button::make(ui::ButtonType::Custom);
    // Stays hidden until the host shows it; updateWithdic leaves this alone.
    editBtn_->setHidden(true);
    editBtn_->setCornerRadius(3);
    editBtn_->setBorderWidth(1);
    editBtn_->setBorderColor(kHeaderEditBlue);
    editBtn_->setTitle(localized("编辑"));
    editBtn_->setTitleColor(kHeaderEditBlue);
    editBtn_->titleLabel()->setFont(gfx::Font::systemFont(11));
    // Captures a plain this: an owning pointer would make the view and its button keep each other
    // alive.
    editBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { editBtnClick(); });
    addSubview(editBtn_);
    // Gives the button a first place beside the empty name box: the name spans 75 to 205 and 13 to
    // 33, so the button lands at x 213, y 11.
    placeEditBtn();

    // The counts form a chain, each placed from the right edge of the one before. With a caption
    // 24 wide, the total starts at 104 and 今日 at 144. userCountLabel_ shows the total posts and
    // postCountLabel_ today's.
    auto total = headerCaption("总帖", 75);
    addSubview(total);
    const double countHeight = total->frame().height();
    userCountLabel_ = headerCountLabel(total->frame().maxX() + 5, 40, countHeight);
    addSubview(userCountLabel_);
    auto today = headerCaption("今日", userCountLabel_->frame().maxX());
    addSubview(today);
    postCountLabel_ = headerCountLabel(today->frame().maxX() + 5, 60, countHeight);
    addSubview(postCountLabel_);

    // Placed from the height at construction, so the frame must be final by then: 70 high puts the
    // line at 69.5.
    auto line = std::make_shared<ui::View>(ui::Rect{0, bounds().height() - 0.5, screenWidth, 0.5});
    line->setBackgroundColor(kHeaderLineGrey);
    addSubview(line);
}

void HNPCircleHeaderView::addFocusBtn()
{
    const double screenWidth = ui::Screen::main().bounds().width();
    focusBtn_ = channelheader::makeFollowButton({screenWidth - 60, 13, 44, 22});
    focusBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { focus(); });
    addSubview(focusBtn_);
}

// The edit button rides on the name's right: 8 points after it, its bottom 2 points above the name's,
// its box wide enough for its word inside the border.
void HNPCircleHeaderView::placeEditBtn()
{
    // Reads the name's current frame, so it has to run again after each change to the name's size.
    const ui::Rect name = nameLabel_->frame();
    editBtn_->setFrame({name.maxX() + 8, name.maxY() - 2 - 20,
        LabelSize::buttonWidth(*editBtn_, kEditBoxWidth, kEditBoxMargin), 20});
}

void HNPCircleHeaderView::updateWithdic(const base::Json& record)
{
    pindaoInfoDic_ = record;
    channelheader::showFollowed(*focusBtn_, channelheader::isFollowed(pindaoId));

    const channelheader::Block block = channelheader::blockOf(record);
    nameLabel_->setText(block.name);
    // The name shrinks or grows to its text first. One wider than 130 goes into a fixed box from
    // 80 to 210, which puts the edit button at 218.
    nameLabel_->sizeToFit();
    if (nameLabel_->frame().width() > kNameMaxWidth)
        nameLabel_->setFrame({80, 13, kNameMaxWidth, 20});
    placeEditBtn();

    channelheader::loadPicture(*pindaoImageBtn_, block.imageId);
    pindaoImageBtn_->setCornerRadius(6);
    pindaoImageBtn_->setClipsToBounds(true);
    pindaoImageBtn_->setBorderWidth(1);
    pindaoImageBtn_->setBorderColor(ui::Color::rgb(200, 200, 200));

    // Read on each update, so a changed theme colour shows with the next record.
    const ui::Color theme = Tint::themeColorOrDefault();
    postCountLabel_->setText(block.todayPosts);
    postCountLabel_->setTextColor(theme);
    userCountLabel_->setText(block.totalPosts);
    userCountLabel_->setTextColor(theme);
}

void HNPCircleHeaderView::focus()
{
    // The host is null when the delegate is gone or is not a view controller.
    auto host = std::dynamic_pointer_cast<ui::ViewController>(delegate.lock());
    channelheader::toggleFollow(*focusBtn_, pindaoInfoDic_, pindaoId, host);
}

void HNPCircleHeaderView::editBtnClick()
{
    // After the host is gone a tap does nothing.
    if (auto target = delegate.lock())
        target->editBtnClick();
}
