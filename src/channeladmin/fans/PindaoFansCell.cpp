/*
 * Builds and fills one row of the fans table, in a manager form and a fan form. registerIn gives
 * the table a factory that goes through make, and make runs initSubviews after construction,
 * because the constructor alone leaves the subviews unmade. configure then sets the content for a
 * row and asks for a layout, and layoutSubviews places what depends on the name's width.
 */
#include "channeladmin/public/PindaoFansCell.h"

#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"
#include "uikit/text/LabelSize.h"

namespace {

constexpr double kFanGradeGap = 5;
constexpr double kFanGradeWidth = 28;
constexpr double kFanGradeHeight = 14;
constexpr double kFanAuthorRightInset = 10;
constexpr double kFanLineTop = 34;
constexpr double kFanLineHeight = 14;
constexpr double kFanTipsWidth = 78;

} // namespace

PindaoFansCell::PindaoFansCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

// Needs initSubviews to have run. A cell may come back from another row, so both forms set the
// info line and both visibility flags anew.
void PindaoFansCell::configure(const PindaoFanRow& row)
{
    const PindaoFanRecord& record = row.record;
    nameLabel_->setText(record.name);
    kits::setImage(*imgView_, ApiUrl::getImageUrlStrFromID(record.tx_id, 100),
        gfx::Image::named("nm.png").value_or(gfx::Image()));
    imgView_->setCornerRadius(5);
    imgView_->setClipsToBounds(true);
    if (auto grade = gradeLabel())
        grade->setGrade(record.user_level);
    auto authority = authorLabel();
    if (authority)
        authority->setHidden(!row.manager);
    // The opposite of the authority badge's flag: a manager shows the badge, a fan shows the
    // distance.
    tipsLabel_->setHidden(row.manager);
    if (row.manager) {
        if (authority)
            authority->setAuthority(record.pm);
        // A manager's line tells jia_time, a fan's below tells save_time.
        infoLabel_->setText(localized("时间") + ": " + TimeUtil::getFriendlyTime(record.jia_time));
    } else {
        tipsLabel_->setText(BrintUtil::getFriendlyDistance(record.distance));
        infoLabel_->setText(localized("最近在线") + ": " + TimeUtil::getFriendlyTime(record.save_time));
    }
    // The grade badge stands after the name, so without a new layout a reused cell would keep it
    // where the former name ended.
    setNeedsLayout();
}

std::shared_ptr<PindaoFansCell> PindaoFansCell::make(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<PindaoFansCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->initSubviews();
    return cell;
}

void PindaoFansCell::registerIn(ui::TableView& table)
{
    table.registerCell(kReuseIdentifier, [](const std::string& id) { return make(id); });
}

void PindaoFansCell::initSubviews()
{
    const double width = ui::Screen::main().bounds().width();
    // The qualified call runs the base class's setFrame directly, past any override.
    ui::TableViewCell::setFrame({0, 0, width, kHeight});
    setBackgroundColor(ui::Color::white(1));

    imgView_ = std::make_shared<ui::ImageView>(ui::Rect{12, 10, 44, 44});
    imgView_->setClipsToBounds(true);
    contentView()->addSubview(imgView_);

    nameLabel_ = std::make_shared<ui::Label>(ui::Rect{66, 10, 120, 20});
    nameLabel_->setFont(gfx::Font::systemFont(15));
    nameLabel_->setTextColor(ui::Color::rgb(51, 51, 51));
    contentView()->addSubview(nameLabel_);

    // Made without a frame, like tipsLabel_ below; layoutSubviews gives both their place.
    infoLabel_ = std::make_shared<ui::Label>();
    infoLabel_->setFont(gfx::Font::systemFont(12));
    infoLabel_->setTextColor(ui::Color::rgb(152, 153, 154));
    contentView()->addSubview(infoLabel_);

    tipsLabel_ = std::make_shared<ui::Label>();
    tipsLabel_->setFont(gfx::Font::systemFont(12));
    tipsLabel_->setTextColor(ui::Color::rgb(152, 153, 154));
    tipsLabel_->setTextAlignment(gfx::TextAlignment::Right);
    contentView()->addSubview(tipsLabel_);

    setUpGradeLabel();
    setUpAuthorLabel();
}

void PindaoFansCell::setUpGradeLabel()
{
    auto grade = std::make_shared<TRMGradeLabel>(ui::Rect{0, 0, kFanGradeWidth, kFanGradeHeight});
    contentView()->addSubview(grade);
    gradeLabel_ = grade;
}

void PindaoFansCell::setUpAuthorLabel()
{
    // Only the size of 56 by 16 lasts: layoutSubviews reads it back and works out the position.
    auto author = std::make_shared<TRMAuthorityLabel>(ui::Rect{0, 0, 56, 16});
    contentView()->addSubview(author);
    authorLabel_ = author;
}

// The grade badge follows the name, however long; the authority badge keeps to the right edge; the
// two text lines take the height their letters need (Tibetan's are taller).
void PindaoFansCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = ui::Screen::main().bounds().width();
    // On a screen 375 wide this line runs from 66 to 285 and the right-hand one from 285 to 363,
    // which leaves 12 points at the edge.
    infoLabel_->setFrame({66, kFanLineTop, width - 66 - 90, kFanLineHeight});
    tipsLabel_->setFrame({width - 90, kFanLineTop, kFanTipsWidth, kFanLineHeight});
    for (const auto& line : {infoLabel_, tipsLabel_})
        LabelSize::growToShowLetters(*line);
    // Must come before the frame is read: a name fitted to 80 points ends at 146, and the grade
    // badge then starts at 151.
    nameLabel_->sizeToFit();
    const ui::Rect name = nameLabel_->frame();
    if (auto grade = gradeLabel())
        grade->setFrame({name.maxX() + kFanGradeGap, name.y() + (name.height() - kFanGradeHeight) / 2,
            kFanGradeWidth, kFanGradeHeight});
    if (auto author = authorLabel()) {
        const ui::Rect frame = author->frame();
        const double contentHeight = contentView()->bounds().height();
        // With a badge 56 wide on a 375 screen, x is 375 - 10 - 56 = 309; vertically it is centred
        // in the content view.
        author->setFrame({width - kFanAuthorRightInset - frame.width(), (contentHeight - frame.height()) / 2,
            frame.width(), frame.height()});
    }
}
