/*
 * Sets up a channel's picture wall and holds the rules that decide which posts become tiles and
 * what shape each gets. On loading, the screen installs the order menu, builds the camera button
 * and starts the tiles; later it passes appearance and rotation on to them. The tiles ask the
 * order menu for their list action through the screen, so the menu is installed before they start.
 */
#include "channels/waterfall/KRWaterfallVC.h"

#include "messaging/public/HNPMsgLeftTopBtn.h"

#include "core/util/HNPExtension.h"
#include "uikit/screens/HNPTopWindowViewController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/Localized.h"
#include "base/Singleton.h"
#include "gfx/TextCut.h"
#include "gfx/TextMeasure.h"
#include "ui/BarButtonItem.h"

#include <cmath>

namespace {

constexpr double kWaterfallSmallPicture = 60;
constexpr double kWaterfallLineHeight = 14;
constexpr double kWaterfallTextFont = 13;
constexpr double kWaterfallMaxAspect = 2.5;
constexpr double kWaterfallTwoLinesExtra = 10;

} // namespace

// ---- Rules ----

std::shared_ptr<Post> KRWaterfallVC::tilePost(const base::Json& item)
{
    if (!item.is_object())
        return nullptr;
    auto post = Post::getPostByJson(item, kWaterfallSmallPicture);
    return post && !post->imageList.empty() ? post : nullptr;
}

gfx::Size KRWaterfallVC::tileSize(const Post& post, double screenWidth)
{
    gfx::Size size;
    if (!post.imageList.empty())
        size = post.getImageWidthAndHeightByImageId(post.imageList.front());
    double w = size.width;
    double h = size.height;
    // Pictures the service sized badly (negative, not a number) count as unknown.
    if (!std::isfinite(w) || w < 0)
        w = 0;
    if (!std::isfinite(h) || h < 0)
        h = 0;
    // At most one cut shapes a known size: 100 × 400 becomes 100 × 250, and 400 × 100 becomes 250
    // × 100. When just one side is 0 the other is cut to 0 too, so a half-known size ends as 0 ×
    // 0.
    if (h > kWaterfallMaxAspect * w)
        h = kWaterfallMaxAspect * w;
    if (w > kWaterfallMaxAspect * h)
        w = kWaterfallMaxAspect * h;
    // Whether the description takes two lines: what two lines could show tells.
    const std::string text = gfx::shownForLines(HNPExtension::removeIMG(post.content.value_or("")), 2);
    // The text is measured at the width of one of two columns: a 375-point screen gives (375 - 15)
    // / 2 = 180.
    const double textHeight
        = gfx::measureText(text, gfx::Font::systemFont(kWaterfallTextFont), {(screenWidth - 15) / 2, 0})
              .height;
    // A height of 31 counts as two lines (31 / 14 = 2.2), one of 16 does not. The extra comes
    // after the cuts, so 100 × 250 becomes 100 × 260, past the 2.5 limit.
    if (textHeight / kWaterfallLineHeight >= 2)
        h += kWaterfallTwoLinesExtra;
    return {w, h};
}

long KRWaterfallVC::columnCount(ui::InterfaceOrientation orientation)
{
    return ui::isPortrait(orientation) ? 2 : 3;
}

channelhome::PermissionSlot& KRWaterfallVC::permissionSlot()
{
    return base::Singleton<channelhome::PermissionSlot>::instance();
}

// ---- Screen ----

KRWaterfallVC::KRWaterfallVC(channels::ChannelHomeParams params)
    : params_(std::move(params))
{
}

void KRWaterfallVC::viewDidLoad()
{
    KRViewController::viewDidLoad();
    orderMenu_.install();
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));

    cameraBtn_ = ui::Button::make(ui::ButtonType::Custom, {0, 0, 22, 22});
    if (auto image = gfx::Image::named(wire("瀑布流_拍照.png"))) {
        const gfx::Image tinted = image->tinted(ui::Color::rgb(87, 95, 103));
        cameraBtn_->setImage(tinted, ui::StateNormal);
        cameraBtn_->setImage(tinted, ui::StateHighlighted);
    }
    cameraBtn_->accessibilityIdentifier = "waterfall-camera";
    // This pointer shares the controller's ownership but points at its posting_ member. The weak
    // copy therefore expires with the screen, and locking it keeps the screen alive while compose
    // runs.
    std::weak_ptr<PicturePostStarter> starter = std::shared_ptr<PicturePostStarter>(sharedController(), &posting_);
    cameraBtn_->addTarget(ui::TouchUpInside, [starter](ui::Control&) {
        if (auto posting = starter.lock())
            posting->compose();
    });
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(cameraBtn_));

    tiles_.start();

    if (params_.showLeftMsgBtn)
        msgBtn_ = HNPMsgLeftTopBtn::installOn(*this, [](const std::shared_ptr<ui::ViewController>& from) {
            ScreenRouter::shared().open(
                routes::kLogin, base::Json::object(), from, ScreenRouter::How::Present);
        });
}

void KRWaterfallVC::viewWillAppear(bool animated)
{
    KRViewController::viewWillAppear(animated);
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    tiles_.screenWillAppear();
    if (params_.showLeftMsgBtn)
        HNPMsgLeftTopBtn::screenWillAppear(*this);
}

void KRWaterfallVC::didRotateFromInterfaceOrientation(ui::InterfaceOrientation fromOrientation)
{
    KRViewController::didRotateFromInterfaceOrientation(fromOrientation);
    tiles_.updateColumns();
}
