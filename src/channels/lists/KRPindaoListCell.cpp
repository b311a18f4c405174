/*
 * Lays out a channel row once and refills it for each channel it comes to show. cellWithTableView
 * makes or reuses the cell; setPd then stores the channel, fills the picture and texts, and asks
 * PindaoCacher whether the channel is followed. A tap reaches focus, which uses the button's
 * selected state to choose between following and unfollowing, repaints through showFollowed and
 * writes to the same record. Lookup and changes all go through recordId, so they agree on the key.
 */
#include "channels/lists/KRPindaoListCell.h"

#include "models/followed/PindaoCacher.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/Tint.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "gfx/Font.h"
#include "gfx/TextMeasure.h"
#include "kits/ImageCache.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <algorithm>
#include <cmath>

namespace {

const ui::Color kFollowedGrey = ui::Color::rgb(114, 113, 113);

bool wideScreen()
{
    // The comparison is strict: a screen exactly 400 points wide still gets the smaller fonts, 14
    // for the name and 12 for the description.
    return ui::Screen::main().bounds().width() > 400;
}

bool hasChannelId(const Pindao& pd)
{
    // An empty id and the text "(null)" both count as no id. Only the follow branch of focus asks
    // this.
    return !pd.pindaoId.empty() && pd.pindaoId != "(null)";
}

// The id as the record holds it after a follow from this row: an integer number ("0012" is 12), so
// asking and unfollowing use its decimal text.
long long recordId(const Pindao& pd)
{
    return base::longLongValue(base::Json(pd.pindaoId));
}

} // namespace

KRPindaoListCell::KRPindaoListCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

std::shared_ptr<KRPindaoListCell> KRPindaoListCell::cellWithTableView(ui::TableView& tableView)
{
    // initSubviews runs here and not in the constructor because it calls shared_from_this, which
    // works only once a shared_ptr owns the cell. A cell constructed directly has null views, so
    // it cannot be filled by setPd until initSubviews has run.
    return dequeue<KRPindaoListCell>(tableView, kReuseIdentifier, [] {
        auto cell = std::make_shared<KRPindaoListCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
        cell->initSubviews();
        return cell;
    });
}

void KRPindaoListCell::initSubviews()
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setSeparator(ui::TableViewCellSeparatorStyle::None, ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::white(1));
    const double screenWidth = ui::Screen::main().bounds().width();

    pindaoImageView_ = std::make_shared<ui::ImageView>(ui::Rect{8, 8, 48, 48});
    pindaoImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    pindaoImageView_->setCornerRadius(10);
    pindaoImageView_->setClipsToBounds(true);
    pindaoImageView_->setBorderWidth(0.5);
    pindaoImageView_->setBorderColor(ui::Color::rgb(239, 239, 239));
    contentView()->addSubview(pindaoImageView_);

    // On a 375 point screen the container is 249 wide. It starts at x 56, the picture's right
    // edge, and ends at 305, leaving 70 points free on the right.
    const double containerWidth = screenWidth - 126;
    view_
        = std::make_shared<ui::View>(ui::Rect{pindaoImageView_->frame().maxX(), 0, containerWidth, kHeight});
    view_->setBackgroundColor(ui::Color::white(1));
    contentView()->addSubview(view_);

    // The follow button holds the longer of its two captions whole ("Following" is wider than the
    // design's 38 points); the name and the description give it the room.
    const gfx::Font buttonFont = gfx::Font::systemFont(10);
    const std::string follow = QLLocalizable::localizedString("关注");
    const std::string followed = QLLocalizable::localizedString("已关注");
    const double caption = std::max(gfx::textWidth(follow, buttonFont), gfx::textWidth(followed, buttonFont));
    // The caption width is rounded up and given 8 points of room: 50.2 becomes 51 and makes a
    // button 59 wide. Captions of 30 points or less leave it at the 38 point minimum, or 45 when
    // isTBLanguage holds.
    const double buttonWidth = std::max(QuilTools::isTBLanguage() ? 45.0 : 38.0, std::ceil(caption) + 8);
    // The 37 is the button's 15 point right margin, the labels' 8 point left inset and a 14 point
    // gap between them. A 38 point button needs exactly 75, so the fixed minimum gives way only to
    // wider ones: a 59 point button takes 96.
    textWidth_ = containerWidth - std::max(75.0, buttonWidth + 37);

    pindaoNameLabel_ = std::make_shared<ui::Label>(ui::Rect{8, 12, textWidth_, 18});
    pindaoNameLabel_->setTextAlignment(gfx::TextAlignment::Left);
    pindaoNameLabel_->setTextColor(ui::Color::rgb(50, 50, 50));
    pindaoNameLabel_->accessibilityIdentifier = "channel-name";
    pindaoNameLabel_->setFont(gfx::Font::systemFont(wideScreen() ? 15 : 14));
    view_->addSubview(pindaoNameLabel_);

    descLabel_
        = std::make_shared<ui::Label>(ui::Rect{8, pindaoNameLabel_->frame().maxY() + 8, textWidth_, 12});
    descLabel_->setTextAlignment(gfx::TextAlignment::Left);
    descLabel_->setTextColor(ui::Color::rgb(120, 120, 120));
    descLabel_->setFont(gfx::Font::systemFont(wideScreen() ? 13 : 12));
    descLabel_->setNumberOfLines(1);
    descLabel_->accessibilityIdentifier = "channel-row-description";
    descLabel_->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    view_->addSubview(descLabel_);

    attentionBtn_ = ui::Button::make();
    attentionBtn_->setFrame({containerWidth - 15 - buttonWidth, 10, buttonWidth, 22});
    attentionBtn_->setCornerRadius(4);
    attentionBtn_->setBorderWidth(1);
    attentionBtn_->titleLabel()->setFont(buttonFont);
    attentionBtn_->setTitle(follow, ui::StateNormal);
    attentionBtn_->setTitle(followed, ui::StateSelected);
    // The cell owns the button and the button owns this handler, so capturing a shared_ptr would
    // form a cycle and the cell would never be freed. A tap that finds the cell gone does nothing.
    std::weak_ptr<KRPindaoListCell> weak = std::static_pointer_cast<KRPindaoListCell>(shared_from_this());
    attentionBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control& control) {
        if (auto self = weak.lock())
            self->focus(static_cast<ui::Button&>(control));
    });
    view_->addSubview(attentionBtn_);
    showFollowed(false);

    lineView_ = std::make_shared<ui::View>(ui::Rect{8, kHeight - 0.5, screenWidth, 0.5});
    lineView_->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    contentView()->addSubview(lineView_);
}

void KRPindaoListCell::showFollowed(bool followed)
{
    // The theme may arrive after the row was made: colour on every change.
    const ui::Color theme = Tint::themeColorOrDefault();
    attentionBtn_->setTitleColor(theme, ui::StateNormal);
    attentionBtn_->setTitleColor(kFollowedGrey, ui::StateSelected);
    attentionBtn_->setSelected(followed);
    // Title colours are stored per state, but the border has a single colour, so it has to be
    // chosen again on each change.
    attentionBtn_->setBorderColor(followed ? kFollowedGrey : theme);
    attentionBtn_->titleLabel()->setFont(gfx::Font::systemFont(10));
}

void KRPindaoListCell::setPd(std::shared_ptr<Pindao> pd)
{
    // A null channel leaves the views as they were. With pd_ null, a logged-in tap on the button
    // then does nothing.
    pd_ = std::move(pd);
    if (!pd_)
        return;
    // The image id is turned into a number to build the picture's address. If the named default
    // picture cannot be found, an empty image is passed in its place.
    kits::setImage(*pindaoImageView_,
        ApiUrl::getImageUrlStrFromID(base::longLongValue(base::Json(pd_->imageId)), 100),
        gfx::Image::named(wire("频道默认图片")).value_or(gfx::Image()));

    // sizeToFit changes the whole frame, so the position and height are saved first and put back;
    // only the width comes from the text. The limit is textWidth_ and not the label's current
    // width, since a short name would otherwise narrow the label for the channels shown after it.
    // With a limit of 174, a 220 point name is cut to 174 and a 60 point one stays 60.
    const ui::Rect nameFrame = pindaoNameLabel_->frame();
    const double widest = textWidth_;
    pindaoNameLabel_->setText(pd_->name);
    pindaoNameLabel_->sizeToFit();
    pindaoNameLabel_->setFrame({nameFrame.x(), nameFrame.y(),
        std::min(pindaoNameLabel_->frame().width(), widest), nameFrame.height()});
    descLabel_->setText(pd_->desc);

    showFollowed(PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, std::to_string(recordId(*pd_))));
}

void KRPindaoListCell::focus(ui::Button& button)
{
    // The login check comes before anything changes, so the button keeps its state. Without a key
    // window or a root controller to present from, no login screen opens.
    if (!BrintUtil::isLogined()) {
        auto window = ui::Application::shared().keyWindow();
        if (auto root = window ? window->rootViewController() : nullptr)
            ScreenRouter::shared().open(
                routes::kLogin, base::Json::object(), root, ScreenRouter::How::Present);
        return;
    }
    if (!pd_)
        return;
    const char* kind = PindaoCacher::kPindaoFocusKind;
    // The selected state is still the one from before this tap, so selected means the member is
    // unfollowing.
    if (button.isSelected()) {
        showFollowed(false);
        // The upload is requested only when the record reports success.
        if (PindaoCacher::unfocusPindao(kind, std::to_string(recordId(*pd_))))
            PindaoCacher::forceSaveToNetwork();
        return;
    }
    // Checked before showFollowed, so a channel without an id never turns to the followed look by
    // a tap.
    if (!hasChannelId(*pd_))
        return;
    showFollowed(true);
    PindaoCacher::LongItem more;
    more.setTop = false;
    // The image id is passed in two forms: as the channel holds it in newImageId, and as an
    // integer in the imageId argument below.
    more.newImageId = base::Json(pd_->imageId);
    const base::Json id(recordId(*pd_));
    const base::Json imageId(base::longLongValue(base::Json(pd_->imageId)));
    if (PindaoCacher::focusPindao(base::Json(pd_->name), std::string(kind), id, imageId, pd_->desc, more))
        PindaoCacher::forceSaveToNetwork();
}
