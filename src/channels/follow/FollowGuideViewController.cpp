/*
 * Offers channels to follow as a grid of tiles and closes the login flow once the choice is made.
 * viewDidLoad requests the offers, handleOfferReply stores them, and getSubviews turns the
 * interests into tiles. The skip button follows the recommended records and the next button the
 * tiles marked as chosen. Both ways write the channels to the local record, then pass a list of
 * entries to synchronizePdInfo, which sends it and ends the flow when the answer comes. The chosen
 * state lives in the tiles, so the view's subviews are also the data followChosen works from.
 */
#include "channels/follow/FollowGuideViewController.h"

#include "channels/ChannelsActions.h"
#include "models/channels/ChannelActions.h"

#include "core/app/NotifyNames.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "models/followed/PindaoCacher.h"
#include "social/public/IntreastingView.h"
#include "uikit/controls/Praise.h"
#include "uikit/support/Tint.h"

#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "ui/Application.h"
#include "ui/Window.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr double kGuideTileGap = 12;
constexpr double kGuideTileHeight = 66;
// The step from one row to the next is the tile's height of 66 plus a gap of 10; change it
// together with the height.
constexpr double kGuideRowStep = 76;

// A received value for a saved entry; absent or null becomes an empty text.
base::Json guideReceivedOrEmpty(const base::Json& item, const char* key)
{
    const base::Json* value = base::find(item, key);
    return value && !value->is_null() ? *value : base::Json("");
}

// Text or a number read as text; anything else as nothing.
std::optional<std::string> guidePlainText(const base::Json& item, const char* key)
{
    const base::Json* value = base::find(item, key);
    if (!value || !(value->is_string() || value->is_number()))
        return std::nullopt;
    return base::stringValue(*value);
}

base::Json guideEntry(
    const std::string& id, const base::Json& imgId, const base::Json& desc, const base::Json& title)
{
    return {{"id", id}, {"img_id", imgId}, {"desc", desc}, {"title", title},
        {"kind", PindaoCacher::kPindaoFocusKind}};
}

// Writes the channel into the local record (again, when it is there: the item moves to the end) and
// leaves the upload to the record's own schedule.
void followGuideChannel(
    const std::string& name, long long id, const base::Json& imgId, const std::optional<std::string>& desc)
{
    PindaoCacher::LongItem more;
    more.setTop = false;
    if (PindaoCacher::focusPindao(
            base::Json(name), std::string(PindaoCacher::kPindaoFocusKind), base::Json(id), imgId, desc, more))
        PindaoCacher::forceSaveToNetwork();
}

} // namespace

void FollowGuideViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));

    largeLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, view()->bounds().width(), 96});
    largeLabel_->setText(localized("选择你感兴趣的频道"));
    largeLabel_->setFont(gfx::Font::boldSystemFont(20));
    largeLabel_->setTextColor(ui::Color::rgb(51, 51, 51));
    largeLabel_->setTextAlignment(gfx::TextAlignment::Center);
    view()->addSubview(largeLabel_);

    skipBtn_ = ui::Button::make();
    skipBtn_->setTitle(localized("跳过"));
    skipBtn_->setTitleColor(ui::Color::rgb(137, 137, 137));
    skipBtn_->titleLabel()->setFont(gfx::Font::systemFont(15));
    skipBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { jumpBtn(); });
    view()->addSubview(skipBtn_);

    nextBtn_ = ui::Button::make();
    nextBtn_->setTitle(localized("下一步"));
    nextBtn_->setTitleColor(ui::Color::white(1));
    nextBtn_->titleLabel()->setFont(gfx::Font::systemFont(17));
    nextBtn_->setCornerRadius(4);
    nextBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { nextStepBtn(); });
    view()->addSubview(nextBtn_);
    // The frames set here come from the bounds at load time; viewDidLayoutSubviews sets them again
    // when the real size is known.
    layoutButtons();

    requestPindao();
}

void FollowGuideViewController::viewWillAppear(bool animated)
{
    KRViewController::viewWillAppear(animated);
    // The colour is set at each appearance rather than once at load, so a changed theme colour is
    // picked up.
    nextBtn_->setBackgroundColor(Tint::themeColorOrDefault());
}

void FollowGuideViewController::viewDidLayoutSubviews()
{
    layoutButtons();
}

void FollowGuideViewController::layoutButtons()
{
    const ui::Rect area = view()->bounds();
    // Only the width follows the view. The label keeps its height of 96, from which getSubviews
    // takes the top of the grid.
    largeLabel_->setFrame({0, 0, area.width(), largeLabel_->frame().height()});
    skipBtn_->setFrame({area.width() - 64, 0, 56, 36});
    // In a view of 375 by 667 the button lies at y 593 and is 335 wide, which leaves 30 below it.
    // The lower limit of 0 keeps a very small view from giving a negative position or width.
    nextBtn_->setFrame({20, std::max(0.0, area.height() - 74), std::max(0.0, area.width() - 40), 44});
}

void FollowGuideViewController::requestPindao()
{
    const std::string appKind = QuilTools::getApp_kind();
    // Without an app kind no offers are requested, and the page stays with its title and two
    // buttons.
    if (appKind.empty())
        return;
    ActionRequest::send(requestScope(), channelactions::FetchFollowOffers{appKind},
        [this](const ActionResult<channelactions::FollowOffers>& result) { handleOfferReply(result); });
}

void FollowGuideViewController::handleOfferReply(const ActionResult<channelactions::FollowOffers>& result)
{
    // With no offers there is nothing to choose, so the guide shows the message and closes instead
    // of keeping the user here.
    if (!result.isDone()) {
        Praise::hudShowTextOnly(localized("加载失败,请检查网络"), sharedController());
        closeLoginFlow();
        return;
    }
    defaultArray_ = result.data().records;
    interestsArray_ = result.data().interests;
    interestingCount_ = result.data().size;
    // The tiles are built by a posted block, which reads the three members set above, so these
    // have to be stored first.
    base::RunLoop::main().post(requestScope().guard([this] { getSubviews(); }));
}

void FollowGuideViewController::getSubviews()
{
    const double top = largeLabel_->frame().maxY();
    // Two columns with three gaps: in a view 375 wide a tile is (375 - 36) / 2 = 169.5 wide. Tile
    // 3 is in column 1 of row 1, so with the label ending at 96 it is placed at x 193.5 and y 172,
    // and its right edge at 363 leaves the last gap of 12.
    const double width = (view()->bounds().width() - 3 * kGuideTileGap) / 2;
    // The smaller of the reported size and the interests received decides: a size of 6 with 4
    // interests gives 4 tiles. The comparison is signed, so a negative size gives none.
    for (size_t i = 0; static_cast<long long>(i) < interestingCount_ && i < interestsArray_.size(); ++i) {
        auto tile = IntreastingView::intreastingView();
        tile->setFrame({kGuideTileGap + (width + kGuideTileGap) * static_cast<double>(i % 2),
            top + kGuideRowStep * static_cast<double>(i / 2), width, kGuideTileHeight});
        tile->setInterest(interestsArray_[i]);
        view()->addSubview(tile);
    }
}

void FollowGuideViewController::jumpBtn()
{
    // Skipping still follows the recommended channels. The argument is worked out first, so the
    // local record is written before the request is sent.
    synchronizePdInfo(followRecommended());
}

void FollowGuideViewController::nextStepBtn()
{
    synchronizePdInfo(followChosen());
}

base::Json FollowGuideViewController::followRecommended()
{
    base::Json entries = base::Json::array();
    for (const base::Json& item : defaultArray_) {
        // Only records flagged by "tj_kind" are followed; the others are left out of both the
        // entries and the local record.
        if (!base::boolValue(item, "tj_kind"))
            continue;
        const long long id = base::longLongValue(item, "kind_id");
        const base::Json imgId = guideReceivedOrEmpty(item, "img_id");
        entries.push_back(guideEntry(std::to_string(id), imgId, guideReceivedOrEmpty(item, "desc"),
            guideReceivedOrEmpty(item, "bbs_kind")));
        // The saved entry and the local record treat gaps differently. An image id that is neither
        // text nor a number goes to the record as null, and a description of that sort as no
        // value, while the entry has "" for what is absent or null.
        followGuideChannel(guidePlainText(item, "bbs_kind").value_or(""), id,
            imgId.is_string() || imgId.is_number() ? imgId : base::Json(), guidePlainText(item, "desc"));
    }
    return entries;
}

base::Json FollowGuideViewController::followChosen()
{
    base::Json entries = base::Json::array();
    const auto subviews = view()->subviews();
    for (const auto& subview : subviews) {
        // The title and the buttons are subviews as well; the cast leaves just the tiles. The
        // entries come in the order of the subviews.
        auto tile = std::dynamic_pointer_cast<IntreastingView>(subview);
        if (!tile || !tile->isChosen())
            continue;
        const Interest& interest = tile->interest();
        entries.push_back(guideEntry(std::to_string(interest.kind_id), base::Json(interest.img_id),
            base::Json(interest.desc), base::Json(interest.bbs_kind)));
        // The record gets the image id converted to a number, while the entry above keeps it as
        // the interest holds it.
        followGuideChannel(interest.bbs_kind, interest.kind_id,
            base::Json(base::longLongValue(base::Json(interest.img_id))), interest.desc);
    }
    return entries;
}

std::string FollowGuideViewController::savedList(const base::Json& entries)
{
    // The array is wrapped in an object under "list"; with nothing chosen the text is {"list":[]}.
    return base::toJsonString(base::Json{{"list", entries}});
}

void FollowGuideViewController::synchronizePdInfo(const base::Json& entries)
{
    // A failed save is not reported: the local record holds the choice and uploads it on its schedule.
    ActionRequest::send(requestScope(),
        channels::SaveChosenChannels{BrintUtil::getUdidStr(), savedList(entries)},
        [](const ActionResult<ActionNone>&) {
            // The login status is announced first, and the flow is closed after that.
            base::NotificationCenter::defaultCenter().post(NotifyNames::kUserLoginStatus);
            closeLoginFlow();
        });
}

void FollowGuideViewController::closeLoginFlow()
{
    auto window = ui::Application::shared().keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    // Whatever the key window's root has presented is dismissed. With no window, no root or
    // nothing presented, the call does nothing, so calling it twice does no harm.
    if (root && root->presentedViewController())
        root->dismissViewController(true);
}
