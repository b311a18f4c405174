/*
 * Draws one profile row from a ProfileRow: a title with either a value or a round head image, and
 * optionally a verification badge. configure stores the content and whether this is the head row,
 * then asks for layout; layoutSubviews does the placing, because positions depend on the fitted
 * title width. Cells are reused, so configure must set again whatever may differ between rows.
 * Badge taps are passed on through the weak delegate.
 */
#include "me/profile/MyProfileTableViewCell.h"

#include "core/util/QLLocalizable.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"

#include <algorithm>

MyProfileTableViewCell::MyProfileTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
    , myLabel_(std::make_shared<ui::Label>())
    , myValLabel_(std::make_shared<ui::Label>())
    , myHeaderImage_(std::make_shared<ui::ImageView>())
    , verifyBtn_(std::make_shared<ui::Button>())
{
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    myLabel_->setTextColor(ui::Color::rgb(51, 51, 51));
    myLabel_->setFont(gfx::Font::systemFont(19));
    // Half of the 60 point side set in layoutSubviews, which makes the image a circle; change both
    // together.
    myHeaderImage_->setCornerRadius(30);
    myHeaderImage_->setClipsToBounds(true);
    myHeaderImage_->setBorderWidth(0.5);
    myHeaderImage_->setBorderColor(ui::Color::rgb(200, 200, 200));
    myValLabel_->setTextColor(ui::Color::rgb(51, 51, 51));
    myValLabel_->setFont(gfx::Font::systemFont(19));
    verifyBtn_->titleLabel()->setFont(gfx::Font::systemFont(10));
    verifyBtn_->setTitleColor(ui::Color::white(1), ui::StateNormal);
    verifyBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { verifyBtnClick(); });
    for (const std::shared_ptr<ui::View>& view :
        std::vector<std::shared_ptr<ui::View>>{myLabel_, myValLabel_, myHeaderImage_, verifyBtn_})
        contentView()->addSubview(view);
}

void MyProfileTableViewCell::verifyBtnClick()
{
    // The delegate is held weakly, so a press after the screen is gone does nothing.
    if (auto listener = delegate.lock())
        listener->pushToVerifyVc(*verifyBtn_);
}

void MyProfileTableViewCell::configure(const ProfileRow& row)
{
    // Remembered for layoutSubviews, which runs later and no longer has the row at hand.
    headRow_ = row.headImageUrl.has_value();
    myLabel_->setText(row.title);
    myValLabel_->setText(row.value);
    // Without an address the previous picture stays in the image view, but layoutSubviews hides
    // the view on such rows.
    if (row.headImageUrl)
        kits::setImage(
            *myHeaderImage_, *row.headImageUrl, gfx::Image::named("nm.png").value_or(gfx::Image()));
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    myLabel_->setTextColor(ui::Color::rgb(51, 51, 51));
    // Replaces the constructor's size of 19 for the title. It must be set before layout, which
    // measures the title with this font.
    myLabel_->setFont(gfx::Font::systemFont(16));
    // A tap on the badge reaches the row.
    verifyBtn_->setUserInteractionEnabled(false);
    verifyBtn_->setHidden(!row.showsVerify);
    verifyBtn_->setCornerRadius(2);
    verifyBtn_->setClipsToBounds(true);
    verifyBtn_->setBackgroundColor(
        row.verified ? ui::Color::rgb(57, 144, 255) : ui::Color::rgb(159, 160, 160));
    // MyProfileTableViewController::pushToVerifyVc compares this title with the localized "已验证" to
    // tell the state, so the two texts must stay the same.
    verifyBtn_->setTitle(QLLocalizable::localizedString(row.verified ? "已验证" : "未验证"), ui::StateNormal);
    setNeedsLayout();
}

void MyProfileTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    myLabel_->setFrame({28, h / 2 - 15, 128, 35});
    // The title is measured first so that the value and the badge can start right after the text.
    const ui::Size fitted = myLabel_->sizeThatFits({128, 35});
    myLabel_->setFrame({28, h / 2 - 15, fitted.width, 35});
    const double labelRight = 28 + fitted.width;
    if (headRow_) {
        myValLabel_->setHidden(true);
        myHeaderImage_->setHidden(false);
        myHeaderImage_->setFrame({w - 96, 12, 60, 60});
        // The image spans 12 to 72 and is centred on 42; a 35 point label starting at 24.5 has the
        // same centre.
        myLabel_->setFrame({28, 12 + 30 - 17.5, fitted.width, 35});
    } else {
        myValLabel_->setHidden(false);
        myHeaderImage_->setHidden(true);
        myValLabel_->setTextAlignment(gfx::TextAlignment::Right);
        myValLabel_->setTextColor(ui::Color::rgb(144, 144, 144));
        // The value ends 33 points before the right edge, leaving room for the disclosure arrow.
        // With w 320 and a title 64 wide, labelRight is 92, so the value starts at 102, is 185
        // wide and ends at 287. A long title in a narrow cell would make the width negative, hence
        // the floor of 0.
        myValLabel_->setFrame({labelRight + 10, 0, std::max(0.0, w - labelRight - 43), 42});
        myLabel_->setFrame({28, 21 - 17.5, fitted.width, 35});
    }
    const ui::Rect label = myLabel_->frame();
    // Placed 5 points after the title and centred on it. On a normal row the label's middle is 21,
    // so the 16 point badge starts at 13.
    verifyBtn_->setFrame({label.x() + label.width() + 5, label.y() + label.height() / 2 - 8, 36, 16});
}
