/*
 * Builds a channel tile and keeps its chosen state in the border colour, with no separate flag.
 * intreastingView() constructs the subviews and then runs setUp, which paints the unchosen border
 * and hooks up the tap. setInterest fills in the content and may mark the tile chosen, tap flips
 * the border, and isChosen reads it back. The subviews have no frames until layoutSubviews places
 * them.
 */
#include "social/public/IntreastingView.h"

#include "core/net/ApiUrl.h"
#include "core/util/html.h"
#include "uikit/support/Tint.h"

#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "ui/TapGestureRecognizer.h"

#include <algorithm>

namespace {

constexpr double kInterestPictureSide = 44;
// The width asked for in the picture's address; the tile itself shows the picture at 44 points.
constexpr int kInterestPictureWidth = 56;

} // namespace

std::shared_ptr<IntreastingView> IntreastingView::intreastingView()
{
    auto tile = std::make_shared<IntreastingView>(ui::Rect{0, 0, 170, 66});
    tile->setUp();
    return tile;
}

IntreastingView::IntreastingView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::white(1));
    imageView_ = std::make_shared<ui::ImageView>();
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    addSubview(imageView_);

    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->accessibilityIdentifier = "channel-name";
    titleLabel_->setFont(gfx::Font::systemFont(15));
    titleLabel_->setTextColor(ui::Color::rgb(51, 51, 51));
    addSubview(titleLabel_);

    introLabel_ = std::make_shared<ui::Label>();
    introLabel_->setFont(gfx::Font::systemFont(12));
    introLabel_->accessibilityIdentifier = "interest-description";
    introLabel_->setTextColor(ui::Color::rgb(137, 137, 137));
    addSubview(introLabel_);
}

ui::Color IntreastingView::unchosenColor()
{
    return html::colorWithHexString("dcdddd");
}

void IntreastingView::setUp()
{
    setBorderWidth(1);
    setBorderColor(unchosenColor());
    setCornerRadius(3);
    setClipsToBounds(true);
    imageView_->setCornerRadius(11);
    imageView_->setClipsToBounds(true);
    // The recogniser belongs to this view, so it never outlives it.
    addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { tap(); }));
}

bool IntreastingView::isChosen() const
{
    // This works because setInterest and tap paint a chosen border from this same source; another
    // shade there would read as not chosen.
    return borderColor() == Tint::themeColorOrDefault();
}

void IntreastingView::tap()
{
    setBorderColor(isChosen() ? unchosenColor() : Tint::themeColorOrDefault());
}

void IntreastingView::setInterest(const Interest& interest)
{
    interest_ = interest;
    // Only ever turns the choice on: a zero leaves the border as it was. It has to come after
    // setUp, which would paint the unchosen border over it.
    if (interest_.tj_kind)
        setBorderColor(Tint::themeColorOrDefault());
    imageLoad_ = kits::setImage(*imageView_,
        ApiUrl::getImageUrlStrFromID(
            base::longLongValue(base::Json(interest_.img_id)), kInterestPictureWidth));
    titleLabel_->setText(interest_.bbs_kind);
    introLabel_->setText(interest_.desc);
}

void IntreastingView::layoutSubviews()
{
    const ui::Rect area = bounds();
    // In a 170 by 66 tile the margin is (66 - 44) / 2 = 11, so the text starts at 11 * 2 + 44 = 66
    // and is 170 - 66 - 6 = 98 wide.
    const double margin = (area.height() - kInterestPictureSide) / 2;
    imageView_->setFrame({margin, margin, kInterestPictureSide, kInterestPictureSide});
    const double textX = margin * 2 + kInterestPictureSide;
    // A tile narrower than the picture and its margins gets text of zero width, not a negative
    // one.
    const double textWidth = std::max(0.0, area.width() - textX - 6);
    titleLabel_->setFrame({textX, margin, textWidth, 20});
    introLabel_->setFrame({textX, margin + 24, textWidth, 18});
}
