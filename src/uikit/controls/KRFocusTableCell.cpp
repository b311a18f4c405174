/*
 * Builds, lays out and fills a channel row whose subviews come in a second step after
 * construction. The make() functions construct the cell and then call initSubviews(), since a
 * virtual call in the base constructor would not reach a subclass's version. configure() later
 * writes one row record into those views and asks for a new layout, where frames are worked out
 * from the cell's bounds. The nearby variant extends both building and layout by running the base
 * version first and adjusting its result.
 */
#include "uikit/controls/KRFocusTableCell.h"

#include "uikit/controls/ChannelRowParts.h"

#include "uikit/support/Tint.h"
#include "uikit/support/UIImageColor.h"

#include "base/Localized.h"
#include "core/app/KRAppSetting.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"

namespace {

// The follow button: the plus mark shows only while not followed, and the captions and fills
// follow the community's settings of the moment.
class ConcernButton : public ui::Button {
public:
    using ui::Button::Button;

    // Each call rereads the settings and renews captions and fills for both states, so a changed
    // theme or wording reaches a button the next time its row is configured.
    void setSelected(bool selected) override
    {
        ui::Button::setSelected(selected);
        const auto setting = KRAppSetting::standardSetting();
        const gfx::Size size{64, 30};
        setBackgroundImage(UIImageColor::imageWithColor(Tint::themeColorOrDefault(), size), ui::StateNormal);
        setBackgroundImage(
            UIImageColor::imageWithColor(ui::Color::rgb(134, 135, 136), size), ui::StateSelected);
        setTitle(" " + setting->unfocusName, ui::StateNormal);
        setTitle(setting->focusName, ui::StateSelected);
        // Only the normal state's image is ever set, so the plus is taken away by storing an empty
        // image there while selected.
        setImage(selected ? gfx::Image() : gfx::Image::named(wire("社区频道分类_+")).value_or(gfx::Image()),
            ui::StateNormal);
    }
};

} // namespace

KRFocusTableCell::KRFocusTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

// Must run before configure(), which uses the views without checking them.
void KRFocusTableCell::initSubviews()
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setSeparator(ui::TableViewCellSeparatorStyle::None, ui::Color::clear());
    auto content = contentView();

    const ChannelRowParts parts = ChannelRowParts::addTo(content);
    headImageView_ = parts.headImageView;
    titleLabel_ = parts.titleLabel;
    fansIco_ = parts.fansIco;
    fansNum_ = parts.fansNum;
    topicIco_ = parts.topicIco;
    topicNum_ = parts.topicNum;
    content_ = parts.content;

    lineView_ = std::make_shared<ui::ImageView>();
    lineView_->setBackgroundColor(ui::Color::rgb(243, 245, 246));
    content->addSubview(lineView_);
    line_ = std::make_shared<ui::ImageView>();
    line_->setBackgroundColor(ui::Color::rgb(219, 219, 219));
    content->addSubview(line_);

    concernBtn_ = std::make_shared<ConcernButton>();
    concernBtn_->setCornerRadius(2);
    concernBtn_->setClipsToBounds(true);
    concernBtn_->titleLabel()->setFont(gfx::Font::systemFont(14));
    concernBtn_->setTitleColor(ui::Color::white(1), ui::StateNormal);
    concernBtn_->setTitleColor(ui::Color::white(1), ui::StateSelected);
    // Runs the override above, which gives the button its first captions, fills and plus mark.
    concernBtn_->setSelected(false);
    content->addSubview(concernBtn_);
}

void KRFocusTableCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // A cell constructed without initSubviews() has no views to place.
    if (!headImageView_)
        return;
    const double width = bounds().width();
    const double height = bounds().height();
    headImageView_->setFrame({8, 8, 70, 70});
    concernBtn_->setFrame({width - 8 - 64, 25, 64, 30});
    // The name takes the room between the picture and the button: at width 320 the button starts
    // at 248, leaving 248 - 8 - 87 = 153 points.
    titleLabel_->setFrame({87, 12, concernBtn_->frame().x() - 8 - 87, 19});
    const double countsY = titleLabel_->frame().maxY() + 16;
    ChannelRowParts::placeCounts(*fansIco_, *fansNum_, *topicIco_, *topicNum_, 87, countsY);
    content_->setFrame({87, 62, width - 97, 14});
    // The bottom 8 points form a grey band with a hairline along its top; in a 95-point row both
    // start at y 87.
    lineView_->setFrame({0, height - 8, width, 8});
    line_->setFrame({0, height - 8, width, 0.5});
}

std::shared_ptr<NearHotPindaoTableCell> NearHotPindaoTableCell::make(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<NearHotPindaoTableCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->initSubviews();
    return cell;
}

void NearHotPindaoTableCell::initSubviews()
{
    KRFocusTableCell::initSubviews();
    addrIco_
        = std::make_shared<ui::ImageView>(gfx::Image::named(wire("定位_附近的人")).value_or(gfx::Image()));
    contentView()->addSubview(addrIco_);
}

void NearHotPindaoTableCell::layoutSubviews()
{
    KRFocusTableCell::layoutSubviews();
    if (!addrIco_)
        return;
    // Read after the base pass, which puts the description back at x 87 each time. The new x is a
    // fixed 99, so repeated passes do not add up, and the mark takes 87 to 97 in front of it.
    const ui::Rect frame = content()->frame();
    content()->setFrame({99, frame.y(), frame.width(), frame.height()});
    addrIco_->setFrame({87, frame.y(), 10, 12});
}

std::shared_ptr<ShequPindaoTableCell> ShequPindaoTableCell::make(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<ShequPindaoTableCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->initSubviews();
    return cell;
}

void KRFocusTableCell::configure(const FocusChannelRow& row)
{
    titleLabel_->setText(row.name);
    kits::setImage(
        *headImageView_, row.imageUrl, gfx::Image::named(wire("频道默认图片.png")).value_or(gfx::Image()));
    fansNum_->setText(row.fans);
    topicNum_->setText(row.topics);
    if (row.styledDesc)
        content_->setAttributedText(*row.styledDesc);
    else
        content_->setText(row.desc);
    // Worth calling even when the state is unchanged, because it also refreshes the button's
    // captions and colours.
    concernBtn_->setSelected(row.followed);
    // The counts take the width of their new texts even where the row keeps its size.
    setNeedsLayout();
}
