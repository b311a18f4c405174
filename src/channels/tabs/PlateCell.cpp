/*
 * Builds, fills and lays out one followed-channel row that can be swiped aside. make() prepares
 * the swipe part and the subviews once; after that configure() overwrites the texts, picture and
 * badge from a PlateRow, so a reused cell keeps nothing of its earlier row, and asks for a new
 * layout. layoutSubviews() then places everything from the cell's bounds, measuring the badge from
 * its current title.
 */
#include "channels/tabs/PlateCell.h"

#include "uikit/controls/ChannelRowParts.h"

#include "uikit/support/Tint.h"

#include "models/channels/Pindao.h"

#include "base/JsonValue.h"
#include "base/Utf16.h"
#include "core/net/ApiUrl.h"
#include "core/util/LocalizedFilled.h"
#include "core/util/QLLocalizable.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"

#include <algorithm>

std::shared_ptr<PlateCell> PlateCell::make(const std::string& reuseIdentifier,
    std::weak_ptr<RWTableViewCellDelegate> delegate, const std::shared_ptr<ui::TableView>& tableView,
    std::vector<std::string> rightButtonTitles)
{
    // The swipe strip is built over the cell's first size and follows the row's size from there.
    auto cell = std::make_shared<PlateCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    // Must come before initSubviews(), which puts its views into cellContentView() when that
    // exists and into the plain content view otherwise.
    cell->initSwipe(std::move(delegate), tableView, std::move(rightButtonTitles));
    cell->initSubviews();
    return cell;
}

void PlateCell::configure(const PlateRow& row)
{
    // A row without an item is read as an empty object, so the lookups below need no separate null
    // path.
    static const base::Json kNoItem = base::Json::object();
    const base::Json& item = row.item ? *row.item : kNoItem;
    auto pindao = Pindao::getPindaoByJson(item);
    if (pindao && row.counted)
        pindao->userNum = row.user_num;
    // A missing or null title falls back to the item's kind text.
    const base::Json* title = base::find(item, "title");
    titleLabel_->setText(
        title && !title->is_null() ? base::stringValue(*title) : base::stringValue(item, "kind"));
    // A matched row carries its count as text, so "5" passes through Json to become 5; otherwise
    // the item's own number is read. Anything below 1 gives an empty badge text, which
    // setCommentStr() hides.
    const int today
        = row.counted ? base::intValue(base::Json(row.cur_post_num)) : base::intValue(item, "cur_post_num");
    setCommentStr(today < 1 ? std::string() : localizedFilled("今天:%@话题", {std::to_string(today)}));
    content_->setText(pindao ? pindao->desc : std::string());
    kits::setImage(*headImageView_,
        ApiUrl::getImageUrlStrFromID(base::longLongValue(base::Json(pindao ? pindao->imageId : "0")), 100),
        gfx::Image::named(wire("频道默认图片.png")).value_or(gfx::Image()));
    fansNum_->setText(pindao ? pindao->userNum : std::string());
    topicNum_->setText(row.counted ? row.post_num : std::to_string(base::longLongValue(item, "post_num")));
    setNeedsLayout();
}

void PlateCell::initSubviews()
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setSeparator(ui::TableViewCellSeparatorStyle::None, ui::Color::clear());
    auto content = cellContentView() ? cellContentView() : contentView();

    const ChannelRowParts parts = ChannelRowParts::addTo(content);
    headImageView_ = parts.headImageView;
    titleLabel_ = parts.titleLabel;
    fansIco_ = parts.fansIco;
    fansNum_ = parts.fansNum;
    topicIco_ = parts.topicIco;
    topicNum_ = parts.topicNum;
    content_ = parts.content;

    comment_ = std::make_shared<ui::Button>();
    comment_->titleLabel()->setFont(gfx::Font::systemFont(12));
    comment_->setTitleColor(ui::Color::white(1), ui::StateNormal);
    comment_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    if (auto badge = gfx::Image::named(wire("社区_cell_commot_bg")))
        comment_->setBackgroundImage(
            Tint::imageWithDodurThemeColor(*badge).stretchable({0, 8, 0, 1}), ui::StateNormal);
    else
        comment_->setBackgroundColor(Tint::themeColorOrDefault());
    comment_->setHidden(true);
    content->addSubview(comment_);

    lineView_ = std::make_shared<ui::ImageView>();
    lineView_->setBackgroundColor(ui::Color::rgb(243, 245, 246));
    content->addSubview(lineView_);
    line_ = std::make_shared<ui::ImageView>();
    line_->setBackgroundColor(ui::Color::rgb(219, 219, 219));
    content->addSubview(line_);
}

void PlateCell::setCommentStr(const std::string& text)
{
    commentStr_ = text;
    comment_->setTitle(text, ui::StateNormal);
    comment_->setHidden(base::utf16Length(text) <= 1);
    setNeedsLayout();
}

void PlateCell::layoutSubviews()
{
    RWTableViewCell::layoutSubviews();
    // The views exist only once initSubviews() has run; until then there is nothing to place.
    if (!headImageView_)
        return;
    const double width = bounds().width();
    const double height = bounds().height();
    headImageView_->setFrame({8, 8, 70, 70});
    titleLabel_->setFrame({87, 12, 100, 16});
    const double countsY = titleLabel_->frame().maxY() + 16;
    ChannelRowParts::placeCounts(*fansIco_, *fansNum_, *topicIco_, *topicNum_, 87, countsY);
    content_->setFrame({87, 62, width - 97, 12});

    const ui::Size text = comment_->titleLabel()->sizeThatFits({width, 12});
    // A title 60 wide and 14 high gives a badge 68 wide and min(14, 12) + 2 = 14 high, with its
    // right edge 8 points inside the cell's.
    const double badgeWidth = text.width + 8;
    const double badgeHeight = std::min(text.height, 12.0) + 2;
    comment_->setFrame({width - 8 - badgeWidth, 8, badgeWidth, badgeHeight});

    // The bottom 8 points form the gap to the next row. line_ was added after lineView_, so the
    // hairline is drawn over the top edge of that gap.
    lineView_->setFrame({0, height - 8, width, 8});
    line_->setFrame({0, height - 8, width, 0.5});
}
