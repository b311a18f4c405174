/*
 * Builds the two chips of the channel editor, one for a shown channel and one for a removed one.
 * Both take their face's rectangle and border from the same helpers, so the two kinds line up and
 * a change there alters both.
 */
#include "channeladmin/public/NaviPindaoView.h"

#include "gfx/Font.h"
#include "gfx/Image.h"

namespace {

constexpr double kChipInset = 6;
constexpr double kChipCorner = 5;
constexpr double kDeleteSide = 30;

void styleFace(ui::View& face)
{
    face.setBorderWidth(0.5);
    face.setBorderColor(ui::Color::white(0.5));
    face.setCornerRadius(kChipCorner);
    face.setClipsToBounds(true);
}

// The result is in the chip's own coordinates, so the chip's origin plays no part: an 80 by 40
// chip gives a 68 by 28 face at (6, 6).
ui::Rect faceFrame(const ui::Rect& chip)
{
    return {kChipInset, kChipInset, chip.width() - 2 * kChipInset, chip.height() - 2 * kChipInset};
}

} // namespace

NaviPindaoView::NaviPindaoView(const ui::Rect& frame)
    : ui::View(frame)
{
    initSubviews();
}

void NaviPindaoView::initSubviews()
{
    titleLab = std::make_shared<ui::Label>(faceFrame(frame()));
    titleLab->accessibilityIdentifier = "navigation-channel-name";
    styleFace(*titleLab);
    titleLab->setTextAlignment(gfx::TextAlignment::Center);
    titleLab->setTextColor(ui::Color::black());
    titleLab->setFont(gfx::Font::systemFont(12));
    addSubview(titleLab);

    delBtn = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{0, 0, kDeleteSide, kDeleteSide});
    delBtn->setImage(gfx::Image::named("x.png").value_or(gfx::Image()), ui::StateNormal);
    // The cross sits on the face's corner while the touch area stays the whole square.
    delBtn->setImageEdgeInsets({-15, -15, 0, 0});
    // Added after the label, whose corner it overlaps, so that the button lies on top.
    addSubview(delBtn);
}

NaviPindaoDelView::NaviPindaoDelView(const ui::Rect& frame)
    : ui::View(frame)
{
    // The base constructor has already set the frame that initSubviews measures.
    initSubviews();
}

void NaviPindaoDelView::initSubviews()
{
    titleBtn = std::make_shared<ui::Button>(ui::ButtonType::Custom, faceFrame(frame()));
    styleFace(*titleBtn);
    titleBtn->setTitleColor(ui::Color::white(0.5), ui::StateNormal);
    titleBtn->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    titleBtn->titleLabel()->setFont(gfx::Font::systemFont(12));
    addSubview(titleBtn);
}
