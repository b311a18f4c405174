/*
 * Shows the channel kinds as a grid of buttons and opens the wizard for the one chosen. A tap on a
 * button lays a dimmed overlay over the screen with a paged row of cards, one per kind, scrolled
 * to the tapped kind. A card's create button first asks the service whether that kind may be
 * created; a positive reply pushes the wizard, anything else shows a message. The controller keeps
 * weak references to overlay and page dots, which the view tree owns, so closing the overlay
 * releases them.
 */
#include "channeladmin/create/CreatChannelViewController.h"

#include "channeladmin/create/ChannelConfigurationController.h"
#include "channeladmin/create/ChannelCreation.h"

#include "core/net/ActionRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

#include <cmath>

namespace {

constexpr double kOverlayAlpha = 130.0 / 255.0;
constexpr double kFadeIn = 0.15;
constexpr double kFadeOut = 0.1;

} // namespace

CreatChannelViewController::CreatChannelViewController()
{
    setTitle(localized("创建频道"));
    hidesBottomBarWhenPushed = true;
}

// Filled on first use and kept, so the references handed out stay valid and the buttons' titles
// and the cards' names come from the same list.
const std::vector<ChannelModel>& CreatChannelViewController::btnModelArray()
{
    if (btnModelArray_.empty())
        btnModelArray_ = ChannelModel::getNormalChannelArray();
    return btnModelArray_;
}

void CreatChannelViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    navigationItem().setTitleView(QuilTools::getNavTitleView(localized("创建频道")));
    const auto& kinds = btnModelArray();
    // Takes button i from kind i, so the catalogue must hold at least as many kinds as there are
    // buttons.
    for (size_t i = 0; i < buttons_.size(); ++i) {
        auto button = ui::Button::make();
        button->setTitle(kinds[i].name);
        button->accessibilityIdentifier = "channel-kind";
        button->setTitleColor(ui::Color::white(1));
        button->titleLabel()->setFont(gfx::Font::systemFont(15));
        button->setImage(gfx::Image::named(kinds[i].iconImage).value_or(gfx::Image()));
        button->setBackgroundColor(kinds[i].bgColor);
        button->setCornerRadius(3);
        button->setClipsToBounds(true);
        button->addTarget(
            ui::TouchUpInside, [this](ui::Control& control) { btnClick(static_cast<ui::Button&>(control)); });
        view()->addSubview(button);
        buttons_[i] = button;
    }
}

void CreatChannelViewController::viewWillLayoutSubviews()
{
    ui::ViewController::viewWillLayoutSubviews();
    // Two columns of four, under the bar: picture above, name below.
    const double width = view()->bounds().width();
    const double gap = 12;
    const double buttonWidth = (width - 3 * gap) / 2;
    const double buttonHeight = 110;
    // Even positions go left, odd ones right. On a view 375 wide a button is 169.5 wide; button 5
    // falls in column 1, row 2, at x 193.5 and y 256.
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const double x = gap + static_cast<double>(i % 2) * (buttonWidth + gap);
        const double y = gap + static_cast<double>(i / 2) * (buttonHeight + gap);
        auto& button = buttons_[i];
        button->setFrame({x, y, buttonWidth, buttonHeight});
        button->setImageEdgeInsets({0, 0, 30, 0});
        button->setTitleEdgeInsets({70, -60, 0, 0});
    }
}

// Small screens get the smaller card: a height of 568 gives 270 by 320, while 600 and above give
// 300 by 350.
ui::Size CreatChannelViewController::cardSize(double screenHeight)
{
    return screenHeight < 600 ? ui::Size{270, 320} : ui::Size{300, 350};
}

std::vector<std::shared_ptr<channelDetialView>> CreatChannelViewController::cardsForTesting() const
{
    std::vector<std::shared_ptr<channelDetialView>> result;
    if (auto row = detailScView())
        for (const auto& subview : row->subviews())
            if (auto card = std::dynamic_pointer_cast<channelDetialView>(subview))
                result.push_back(card);
    return result;
}

// Builds the overlay anew on each call: dimming view, card row, page dots, then the cards. It is
// added transparent and faded in at the end, once everything is in place.
void CreatChannelViewController::btnClick(ui::Button& button)
{
    auto navigation = navigationController();
    const std::shared_ptr<ui::View> host = navigation ? navigation->view() : view();
    // Covers the bar too: the overlay sits on the navigation controller's view.
    auto overlay = std::make_shared<ui::View>(view()->bounds());
    overlay->setBackgroundColor(ui::Color::black().withAlpha(kOverlayAlpha));
    overlay->setAlpha(0);
    auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { bgBtnClick(); });
    // Without this a tap recognized by the overlay would take the touch away from the cards' own
    // buttons.
    tap->cancelsTouchesInView = false;
    overlay->addGestureRecognizer(tap);
    host->addSubview(overlay);
    bgView_ = overlay;

    const ui::Size screen = ui::Screen::main().size();
    const ui::Size card = cardSize(screen.height);
    const auto& kinds = btnModelArray();
    auto row = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, card.width, card.height});
    row->setCenter({overlay->bounds().width() / 2, overlay->bounds().height() / 2});
    row->setCornerRadius(12);
    row->setClipsToBounds(true);
    row->showsHorizontalScrollIndicator = false;
    row->bounces = false;
    row->pagingEnabled = true;
    // Must be set before the row is scrolled to the tapped card below: eight cards 300 wide make
    // 2400 of scrollable width.
    row->setContentSize({static_cast<double>(kinds.size()) * card.width, card.height});
    row->setDelegate(sharedAs<CreatChannelViewController>());
    overlay->addSubview(row);
    detailScView_ = row;

    auto dots = std::make_shared<ui::PageControl>(ui::Rect{0, 0, 120, 20});
    dots->setCenter({screen.width / 2, row->frame().maxY() + 15});
    dots->setNumberOfPages(static_cast<long>(kinds.size()));
    dots->setUserInteractionEnabled(false);
    dots->pageIndicatorTintColor = ui::Color::white(1);
    dots->currentPageIndicatorTintColor = ui::Color::rgb(120, 201, 81);
    overlay->addSubview(dots);
    pageControl_ = dots;

    const std::string tapped = button.currentTitle();
    const auto self = sharedAs<CreatChannelViewController>();
    for (const auto& kind : kinds) {
        auto view = channelDetialView::make();
        view->setModel(kind);
        view->setFrame({kind.index * card.width, 0, card.width, card.height});
        view->setDelegate(self);
        row->addSubview(view);
        // The tapped kind is found by comparing the button's title with the kind names, so both
        // must stay the same text. For index 3 and cards 300 wide the row starts at 900 with dot
        // 3; without a match it stays on the first card.
        if (kind.name == tapped) {
            row->setContentOffset({kind.index * card.width, 0}, false);
            dots->setCurrentPage(kind.index);
        }
    }
    ui::View::animate(kFadeIn, [overlay] { overlay->setAlpha(1); });
}

void CreatChannelViewController::bgBtnClick()
{
    auto overlay = bgView_.lock();
    if (!overlay)
        return;
    // Forgotten before the fade starts, so a second call during the animation returns early. The
    // closures keep the overlay alive until it is removed.
    bgView_.reset();
    ui::View::animate(
        kFadeOut, [overlay] { overlay->setAlpha(0); }, [overlay](bool) { overlay->removeFromSuperview(); });
}

void CreatChannelViewController::clickOpproveBtn()
{
    // The last button is the certification kind, the last in the catalogue. The buttons exist from
    // viewDidLoad() on, so this can't be called earlier.
    btnClick(*buttons_.back());
}

void CreatChannelViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    // The overlay may sit on the navigation controller's view, which outlasts this screen; left
    // alone, it would cover the wizard pushed next.
    bgBtnClick();
}

void CreatChannelViewController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    auto dots = pageControl_.lock();
    const double width = scrollView.bounds().width();
    if (!dots || width <= 0)
        return;
    // The dot changes when a page is fully reached: with cards 300 wide, offset 599 still gives
    // page 1 and 600 gives page 2. The width test above avoids a division by zero.
    dots->setCurrentPage(static_cast<long>(std::trunc(scrollView.contentOffset().x / width)));
}

void CreatChannelViewController::creatBtnClick(ui::Button& button, channelDetialView& card)
{
    // One check per card at a time.
    button.setUserInteractionEnabled(false);
    // The overlay can be closed while the check runs, so the button is held weakly and the flag
    // copied; the reply then needs neither button nor card.
    const std::weak_ptr<ui::View> weakButton = button.sharedView();
    const int32_t flag = card.model().flag;
    ActionRequest::send(requestScope(), channelcreation::FetchCreateKindLimit{flag},
        [this, weakButton, flag](const ActionResult<ActionNone>& result) {
            // Released on both outcomes, before the result is looked at, so a refused kind can be
            // tried again.
            if (auto alive = weakButton.lock())
                alive->setUserInteractionEnabled(true);
            if (result.isDone()) {
                openWizard(flag);
                return;
            }
            BrintUtil::showMsg(channelcreation::replyText(result), localized("失败"));
        });
}

void CreatChannelViewController::openWizard(int32_t flag)
{
    // The same flag fills both parameters. The title distinguishes just the certification kind;
    // the others share the general one.
    auto wizard = std::make_shared<ChannelConfigurationController>(
        ChannelConfigurationController::Params{flag, flag});
    wizard->setTitle(flag == channelcreation::kCertificationKind ? localized("认证频道") : localized("创建频道"));
    // Outside a navigation controller there is nowhere to push, and the new wizard is dropped when
    // this returns.
    if (auto navigation = navigationController())
        navigation->pushViewController(wizard, true);
}
