/*
 * Shows one channel as a row: a rounded picture, the name with the searched word marked, a
 * description and a thin line at the bottom. configure fills it from a search result by way of
 * setChannel and then marks the word, while setFollowModel fills the same views from a followed
 * channel and marks nothing. Both paths end by asking for a layout, because the frames depend on
 * the measured texts.
 */
#include "discover/public/TRMSearchChannelCell.h"

#include "core/net/ApiUrl.h"

#include "base/JsonValue.h"
#include "base/Localized.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"

TRMSearchChannelCell::TRMSearchChannelCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    initSubviews();
}

void TRMSearchChannelCell::initSubviews()
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setSeparator(ui::TableViewCellSeparatorStyle::None, ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::white(1));

    pindaoImageView_ = std::make_shared<ui::ImageView>();
    pindaoImageView_->setCornerRadius(11);
    pindaoImageView_->setClipsToBounds(true);
    contentView()->addSubview(pindaoImageView_);

    pindaoNameLabel_ = std::make_shared<TRMKeywordLabel>();
    pindaoNameLabel_->accessibilityIdentifier = "channel-name";
    pindaoNameLabel_->setTextAlignment(gfx::TextAlignment::Left);
    pindaoNameLabel_->setFont(gfx::Font::systemFont(16));
    pindaoNameLabel_->setTextColor(ui::Color::rgb(51, 51, 51));
    pindaoNameLabel_->setKeyWordColor(ui::Color::rgb(255, 0, 0));
    // The same font as the name's own, so a marked word differs in colour alone.
    pindaoNameLabel_->setKeyWordFont(gfx::Font::systemFont(16));
    contentView()->addSubview(pindaoNameLabel_);

    descLabel_ = std::make_shared<ui::Label>();
    descLabel_->accessibilityIdentifier = "channel-description";
    descLabel_->setTextAlignment(gfx::TextAlignment::Left);
    descLabel_->setFont(gfx::Font::systemFont(12));
    descLabel_->setTextColor(ui::Color::rgb(153, 153, 153));
    descLabel_->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    contentView()->addSubview(descLabel_);

    lineView_ = std::make_shared<ui::View>();
    lineView_->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    contentView()->addSubview(lineView_);
}

void TRMSearchChannelCell::showImage(const std::string& imageId)
{
    // The id arrives as text and is read as an integer for the address. An empty image takes over
    // when the named picture cannot be found.
    kits::setImage(*pindaoImageView_,
        ApiUrl::getImageUrlStrFromID(base::longLongValue(base::Json(imageId)), 100),
        gfx::Image::named(wire("频道默认图片")).value_or(gfx::Image()));
}

void TRMSearchChannelCell::setChannel(std::shared_ptr<TRMSearchChannelModel> channel)
{
    channel_ = std::move(channel);
    // A null channel is stored but goes no further, as all that follows reads its fields.
    if (!channel_)
        return;
    showImage(channel_->img_id);
    pindaoNameLabel_->setText(channel_->bbs_kind.value_or(std::string()));
    descLabel_->setText(channel_->desc);
    setNeedsLayout();
}

void TRMSearchChannelCell::configure(const FoundChannelRow& row)
{
    // The text goes in before the word, since setKeyWord marks the text the label holds at that
    // moment. A name without the word stays plain. With no name at all the label's text is empty,
    // and the word is stored without anything being marked.
    setChannel(row.channel);
    if (channel_ && (!channel_->bbs_kind || TRMKeywordLabel::contains(*channel_->bbs_kind, row.word)))
        pindaoNameLabel_->setKeyWord(row.word);
}

void TRMSearchChannelCell::setFollowModel(const HNPFollowViewCellModel& model)
{
    followModel_ = model;
    showImage(model.img_id);
    pindaoNameLabel_->setText(model.title);
    pindaoNameLabel_->sizeToFit();
    descLabel_->setText(model.desc);
    setNeedsLayout();
}

// The texts start at 12 + 48 + 8 = 68 and may be as wide as the screen less 80. On a screen 375
// wide that is 295, ending at 363, which leaves 12 on the right as on the left.
void TRMSearchChannelCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double screenWidth = ui::Screen::main().bounds().width();
    pindaoImageView_->setFrame({12, 9, 48, 48});
    const ui::Rect image = pindaoImageView_->frame();

    pindaoNameLabel_->setFrame({image.maxX() + 8, image.y() + 5, 0, 0});
    // Measured for its height only: the width is then fixed, whatever the length of the name.
    pindaoNameLabel_->sizeToFit();
    const ui::Rect name = pindaoNameLabel_->frame();
    pindaoNameLabel_->setFrame({name.x(), name.y(), screenWidth - 80, name.height()});

    // Placed from the name's bottom, so the name's frame has to be final by now.
    descLabel_->setFrame({image.maxX() + 8, pindaoNameLabel_->frame().maxY() + 5, 0, 0});
    descLabel_->sizeToFit();
    // A long description ends in an ellipsis at the name's right edge, not past the screen.
    const ui::Rect desc = descLabel_->frame();
    if (desc.width() > screenWidth - 80)
        descLabel_->setFrame({desc.x(), desc.y(), screenWidth - 80, desc.height()});

    const ui::Rect row = bounds();
    // Half a point high on the row's lower edge and 15 in from both sides: in a row 375 wide it
    // runs from 15 to 360.
    lineView_->setFrame({15, row.height() - 0.5, row.width() - 30, 0.5});
}
