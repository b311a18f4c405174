/*
 * Draws a picture tile whose picture takes the height that the text below it leaves over.
 * layoutSubviews works in a fixed order: it measures the description, sizes the picture from that,
 * and then places the counts, description, avatar and name, each from the frame before it.
 * underPicture holds the same spacing as a sum, so the two must be changed together. Taps and long
 * presses go to a weakly held delegate, and showManagerView lays the shared action bar over the
 * tile.
 */
#include "posts/public/LNVCollectionViewWaterfallCell.h"

#include "posts/public/KRWaterfallMangerView.h"
#include "posts/rows/PostRowParts.h"
#include "richtext/core/Extention.h"

#include "core/net/ApiUrl.h"
#include "core/util/HNPExtension.h"
#include "core/util/KRNumberUtil.h"
#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"
#include "kits/ImageCache.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"

#include <algorithm>

namespace {

std::shared_ptr<ui::Label> tileLabel(const gfx::Font& font, const gfx::Color& colour)
{
    auto made = std::make_shared<ui::Label>();
    made->setFont(font);
    made->setTextColor(colour);
    return made;
}

} // namespace

double LNVCollectionViewWaterfallCell::underPicture(double descriptionHeight)
{
    // 7 above the description, the author row (5 + its 17-point head) and a margin under it; never
    // less than a one-line card always had.
    return std::max(49.5, 7 + descriptionHeight + 5 + 17 + 4);
}

LNVCollectionViewWaterfallCell::LNVCollectionViewWaterfallCell(ui::Rect frame)
    : ui::CollectionViewCell(frame)
{
    initSubviews();
}

void LNVCollectionViewWaterfallCell::initSubviews()
{
    setBackgroundColor(gfx::Color::rgb(236, 239, 242));
    timeLabel_ = tileLabel(gfx::Font::systemFont(7), gfx::Color::rgb(153, 153, 153));
    addSubview(timeLabel_);

    bgView_ = std::make_shared<ui::ImageView>(bounds());
    bgView_->setBackgroundColor(gfx::Color::white(1));
    // The card is made with the bounds of the moment and follows later size changes;
    // layoutSubviews sets its frame again as well.
    bgView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    bgView_->setBorderColor(gfx::Color::rgb(200, 200, 200));
    bgView_->setBorderWidth(0.5);
    bgView_->setClipsToBounds(true);
    addSubview(bgView_);
    imageView_ = std::make_shared<ui::ImageView>();
    bgView_->addSubview(imageView_);

    head_ = std::make_shared<ui::ImageView>();
    head_->setCornerRadius(8);
    head_->setClipsToBounds(true);
    addSubview(head_);
    nameLabel_ = tileLabel(gfx::Font::systemFont(11), gfx::Color::rgb(152, 153, 154));
    addSubview(nameLabel_);

    prizeBgView_ = std::make_shared<ui::View>();
    prizeBgView_->setBackgroundColor(gfx::Color::rgb(0, 0, 0, 0.5));
    // The counts strip lies inside the picture view, so its position is counted from the picture's
    // top edge.
    imageView_->addSubview(prizeBgView_);
    prizeLabel_ = tileLabel(gfx::Font::systemFont(7.5), gfx::Color::white(1));
    prizeBgView_->addSubview(prizeLabel_);
    commentLabel_ = tileLabel(gfx::Font::systemFont(7.5), gfx::Color::white(1));
    prizeBgView_->addSubview(commentLabel_);

    descLabel_ = tileLabel(gfx::Font::systemFont(13), gfx::Color::rgb(35, 35, 35));
    descLabel_->setNumberOfLines(2);
    descLabel_->accessibilityIdentifier = "picture-tile-description";
    addSubview(descLabel_);
    lineView_ = std::make_shared<ui::View>();
    lineView_->setBackgroundColor(gfx::Color::rgb(230, 230, 230));
    addSubview(lineView_);
}

void LNVCollectionViewWaterfallCell::didMoveToSuperview()
{
    // A view takes recognizers once it is shared, which it is not yet while being made.
    if (recognizersAdded_)
        return;
    // A tile can be moved to a superview more than once. Without this flag each move would add
    // another pair of recognizers, and one tap would reach the delegate several times.
    recognizersAdded_ = true;
    addGestureRecognizer(
        std::make_shared<ui::LongPressGestureRecognizer>([this](ui::GestureRecognizer&) { press(); }));
    addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { tap(); }));
}

void LNVCollectionViewWaterfallCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    setBackgroundColor(gfx::Color::clear());
    const double width = bounds().width();
    const double height = bounds().height();

    // Lies above the tile's own bounds, from -12 to -2, so it needs free space over the tile and
    // shows only while the tile does not clip its subviews.
    timeLabel_->setFrame({0, -12, width, 10});
    timeLabel_->setText(post ? post->createTime : std::string());
    bgView_->setFrame({0, 0, width, height});

    const std::string content = post ? HNPExtension::removeIMG(post->content.value_or("")) : std::string();
    std::string description = content;
    // The text falls back in steps: the content without its image marks, then the title treated
    // the same way, then a fixed localized word. The description is thus not left empty merely
    // because a post has no text.
    if (description.empty() && post)
        description = HNPExtension::removeIMG(post->title.value_or(""));
    if (description.empty())
        description = QLLocalizable::localizedString("效率");
    // Measured as it is drawn (its own font, width and script, two lines at most): the picture gives
    // the description and the author row under it their room inside the card.
    gfx::AttributedString shownDescription
        = Extention::stringWithText(description, descLabel_->font(), descLabel_->textColor());
    shownDescription.addParagraphStyle(
        {.lineBreakMode = gfx::LineBreakMode::TruncateTail}, {0, shownDescription.length()});
    descLabel_->setAttributedText(std::move(shownDescription));
    // The width must match the frame given to the label further down, or the lines would break
    // differently from how they were measured.
    const double descHeight = descLabel_->sizeThatFits({width - 10, 0}).height;
    // With a tile 250 high and a description of 32, the picture gets 250 - 65 = 185. A tile
    // shorter than its text gets a picture of height 0, not a negative one.
    imageView_->setFrame({0, 0, width, std::max(0.0, height - underPicture(descHeight))});
    // A post without pictures asks for picture 0: the placeholder stays when the host refuses it.
    const long long pictureId
        = post && !post->imageList.empty() ? base::longLongValue(base::Json(post->imageList.front())) : 0;
    const ui::Rect picture = imageView_->frame();
    kits::setImage(*imageView_,
        ApiUrl::getImageUrlStrFromID(pictureId, static_cast<int32_t>(2 * picture.width())),
        PostRowParts::image("default_bg.png"));

    // Counts as the rows write them: "1.0万赞".
    prizeBgView_->setFrame({0, picture.height() - 15, width, 15});
    prizeLabel_->setFrame({5, 0, 0, 0});
    prizeLabel_->setText(
        KRNumberUtil::shortStringByInteger(post ? post->zan : 0) + QLLocalizable::localizedString("赞"));
    // Fitted before its frame is read, because the comment count starts 5 past the right edge of
    // this label. The 7.5 below is the middle of the strip's 15 points.
    prizeLabel_->sizeToFit();
    prizeLabel_->setCenter({prizeLabel_->center().x, 7.5});
    const ui::Rect prize = prizeLabel_->frame();
    commentLabel_->setFrame({prize.maxX() + 5, prize.minY(), 0, 0});
    commentLabel_->setText(KRNumberUtil::shortStringByInteger(post ? post->replyNum : 0)
        + QLLocalizable::localizedString("评论"));
    commentLabel_->sizeToFit();

    // Continuing with the picture of 185, the description runs from 192 to 224.
    descLabel_->setFrame({5, picture.maxY() + 7, width - 10, descHeight});
    const ui::Rect desc = descLabel_->frame();

    // The offset comes to 5 points under the description. In the same example the avatar runs from
    // 229 to 246, which leaves the margin of 4 at the foot of the 250.
    head_->setFrame({5, desc.maxY() + 17 * 0.5 - 3.5, 17, 17});
    kits::setImage(*head_,
        ApiUrl::getImageUrlStrFromID(
            post ? post->userImageId : 0, static_cast<int32_t>(2 * head_->frame().width())),
        PostRowParts::image("nm.png"));
    nameLabel_->setFrame({28, height - 25, width - 33, 25});
    nameLabel_->setText(post ? PostRowParts::authorName(*post) : std::string());
    // The frame above fixes the width and horizontal place; the height on the tile is decided
    // here, one point above the avatar's middle. It has to come after the avatar is placed.
    nameLabel_->setCenter({nameLabel_->center().x, head_->center().y - 1});
    // Drawn 2 below the description, inside the 5 points that separate it from the avatar.
    lineView_->setFrame({0, desc.maxY() + 2, width, 0.5});
}

void LNVCollectionViewWaterfallCell::tap()
{
    // The delegate may be gone or may not handle this event; in both cases the tap is dropped
    // without effect.
    auto listener = delegate.lock();
    if (listener && listener->respondsToCollectionViewWaterfallCellDidClicked())
        listener->collectionViewWaterfallCellDidClicked(*this);
}

void LNVCollectionViewWaterfallCell::press()
{
    auto listener = delegate.lock();
    if (listener && listener->respondsToCollectionViewWaterfallCellDidLongPressed())
        listener->collectionViewWaterfallCellDidLongPressed(*this);
}

void LNVCollectionViewWaterfallCell::showManagerView()
{
    // With no post the bar still appears: it shows a count of 0 and ignores taps on praise.
    managerView = KRWaterfallMangerView::showOn(*this, post);
}
