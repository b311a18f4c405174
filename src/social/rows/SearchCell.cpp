/*
 * Builds and fills a channel search row. make() constructs the cell and initSubviews lays it out
 * once from the screen width, so configure changes only content and colours. The follow button's
 * look is set in showFollowed alone, which is static so that it can also be applied to a button
 * without its row's record.
 */
#include "social/public/SearchCell.h"

#include "uikit/support/Tint.h"

#include "base/Localized.h"
#include "core/app/KRAppSetting.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"

namespace {

const ui::Color kSearchFollowedGrey = ui::Color::rgb(150, 150, 150);

} // namespace

SearchCell::SearchCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

std::shared_ptr<SearchCell> SearchCell::make(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<SearchCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    // Without this step the view pointers stay null and configure would dereference them.
    cell->initSubviews();
    return cell;
}

void SearchCell::registerIn(ui::TableView& table)
{
    // Cells the table creates go through make() too, so they arrive with their views in place.
    table.registerCell(kReuseIdentifier, [](const std::string& id) { return make(id); });
}

void SearchCell::initSubviews()
{
    const double width = ui::Screen::main().bounds().width();
    constexpr double kButtonWidth = 56;
    // On a screen 320 wide the text gets 320 - 70 - 56 - 20 = 174 points and ends at 244; the
    // button starts at 320 - 56 - 12 = 252, which leaves a gap of 8.
    const double textWidth = width - 70 - kButtonWidth - 20;

    headImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 10, 50, 50});
    headImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    headImageView_->setCornerRadius(5);
    headImageView_->setClipsToBounds(true);
    contentView()->addSubview(headImageView_);

    titleLabel_ = std::make_shared<ui::Label>(ui::Rect{70, 13, textWidth, 20});
    titleLabel_->accessibilityIdentifier = "channel-name";
    titleLabel_->setFont(gfx::Font::systemFont(15));
    titleLabel_->setTextColor(ui::Color::rgb(50, 50, 50));
    titleLabel_->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    contentView()->addSubview(titleLabel_);

    contentLabel_ = std::make_shared<ui::Label>(ui::Rect{70, 39, textWidth, 17});
    contentLabel_->setFont(gfx::Font::systemFont(13));
    contentLabel_->setTextColor(ui::Color::rgb(120, 120, 120));
    contentLabel_->setNumberOfLines(1);
    contentLabel_->accessibilityIdentifier = "found-channel-description";
    contentLabel_->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    contentView()->addSubview(contentLabel_);

    // A top of 22 and a height of 26 centre the button in the 70-point row.
    concernBtn_ = ui::Button::make(ui::ButtonType::Custom, {width - kButtonWidth - 12, 22, kButtonWidth, 26});
    concernBtn_->setCornerRadius(4);
    concernBtn_->setBorderWidth(1);
    concernBtn_->titleLabel()->setFont(gfx::Font::systemFont(12));
    contentView()->addSubview(concernBtn_);
}

void SearchCell::configure(const SearchRow& row)
{
    titleLabel_->setText(row.name);
    contentLabel_->setText(row.desc);
    // The named picture is handed over as the placeholder, or an empty image when it cannot be
    // found.
    kits::setImage(
        *headImageView_, row.imageUrl, gfx::Image::named(wire("频道默认图片")).value_or(gfx::Image()));
    showFollowed(*concernBtn_, row.followed);
}

void SearchCell::showFollowed(ui::Button& button, bool followed)
{
    const auto setting = KRAppSetting::standardSetting();
    const std::string caption = followed ? setting->focusName : setting->unfocusName;
    const ui::Color colour = followed ? kSearchFollowedGrey : Tint::themeColorOrDefault();
    // Selected means not followed here, the reverse of what the name suggests; code that reads the
    // button's state must keep to that.
    button.setSelected(!followed);
    button.setTitle(caption, ui::StateNormal);
    // Caption and colour are set alike for both states, so the look follows `followed` and not the
    // selected flag.
    button.setTitle(caption, ui::StateSelected);
    button.setTitleColor(colour, ui::StateNormal);
    button.setTitleColor(colour, ui::StateSelected);
    // The border has one colour for all states, so it is set again on each change to match the
    // caption.
    button.setBorderColor(colour);
}
