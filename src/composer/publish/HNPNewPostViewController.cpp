/*
 * Loads the paid step's page, starts its parts and moves the page out of the keyboard's way.
 * viewDidLoad must create the layout before any part loads, since the parts reach their views
 * through stepLayout(). Keyboard notifications go to choosing_ first, which updates the fields and
 * reports whether the summary is being edited; only then is the page lifted. The default price is
 * chosen again at each appearance.
 */
#include "composer/publish/HNPNewPostViewController.h"

#include "composer/publish/PaidStepStyle.h"

#include "uikit/controls/Praise.h"
#include "uikit/screens/HNPTopWindowViewController.h"

#include "base/RunLoop.h"
#include "core/util/QLLocalizable.h"
#include "gfx/Font.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

// The step's loading, its appearing and the keyboard; its parts do the rest.

std::shared_ptr<HNPNewPostViewController> HNPNewPostViewController::self()
{
    return sharedAs<HNPNewPostViewController>();
}

// The composer moves from the edit record into a weak pointer, so this screen does not keep it
// alive. The record itself stays in post_, and Editingsubject() therefore still answers true.
HNPNewPostViewController::HNPNewPostViewController(PaidStepPost post)
    : post_(std::move(post))
{
    if (post_.edit) {
        composer_ = post_.edit->composer;
        post_.edit->composer = nullptr;
    }
}

// The money flag alone decides; without it prices are read as points.
paid_price::Kind HNPNewPostViewController::stepKind() const
{
    return post_.buyMoneyPostChannel ? paid_price::Kind::Money : paid_price::Kind::Points;
}

void HNPNewPostViewController::stepEndEditing()
{
    view()->endEditing(true);
}

void HNPNewPostViewController::stepNeedsLayout()
{
    view()->setNeedsLayout();
}

// ---- Loading ----

void HNPNewPostViewController::viewDidLoad()
{
    layout_ = HNPNewPostLayout::load();
    layout_->setFrame(view()->bounds());
    layout_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view()->setBackgroundColor(paid_step_style::kPaidWhite);
    view()->addSubview(layout_);

    // Equal flags mean the channel is neither clearly money nor clearly points. The message shows
    // for kBadStatePopDelay and then the step leaves; loading goes on meanwhile, because the page
    // stays visible and its callbacks need their parts.
    if (post_.buyGiftPostChannel == post_.buyMoneyPostChannel) {
        Praise::hudShowExpOnly(localized("发帖状态异常"), view());
        // Held weakly, so the pending delay does not keep a closed screen alive.
        const std::weak_ptr<HNPNewPostViewController> weak = self();
        base::after(kBadStatePopDelay, [weak] {
            auto screen = weak.lock();
            if (!screen)
                return;
            // Pops only while this screen is still on top. If the member has gone back or opened
            // another page during the delay, a plain pop would take away the wrong screen.
            if (auto navigation = screen->navigationController())
                if (navigation->topViewController() == screen)
                    navigation->popViewController(true);
        });
    }
    choosing_.load();
    setUpTitle();
    previews_.load();
    observeKeyboard();
}

void HNPNewPostViewController::setUpTitle()
{
    const bool wide = ui::Screen::main().size().width > 400;
    if (!post_.channelName.empty()) {
        auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, 200, 44});
        label->setText(post_.channelName);
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setFont(gfx::Font::systemFont(wide ? 18 : 17));
        label->setTextColor(ui::Color::white(0.196));
        navigationItem().setTitleView(label);
    }
    // load comes before sendItem() is read, so that the bar receives the item that load has set
    // up.
    sending_.load(wide);
    navigationItem().setRightBarButtonItem(sending_.sendItem());
}

void HNPNewPostViewController::viewWillLayoutSubviews()
{
    // The preview strip is fitted to the width at each layout pass, which covers rotation and
    // resizing. The layout is tested because a pass may come before viewDidLoad has set it.
    previews_.fitWidth(view()->bounds().width());
    if (layout_)
        layout_->setNeedsLayout();
}

void HNPNewPostViewController::viewWillAppear(bool)
{
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    choosing_.chooseDefaultPreset();
}

void HNPNewPostViewController::viewDidAppear(bool)
{
    auto& scroll = *layout_->scrollView;
    // The content height is fixed at kPageHeight, so a shorter screen can scroll to the rest.
    // Being the scroll view's delegate is what lets a drag end the editing.
    scroll.setContentSize({view()->bounds().width(), HNPNewPostLayout::kPageHeight});
    scroll.setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self()));
    scroll.showsVerticalScrollIndicator = false;
    scroll.showsHorizontalScrollIndicator = false;
}

// ---- Keyboard ----

void HNPNewPostViewController::observeKeyboard()
{
    // Both callbacks hold the screen weakly; a strong capture would form a cycle through
    // observers_, which the screen owns.
    const std::weak_ptr<HNPNewPostViewController> weak = self();
    auto& center = base::NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(ui::Keyboard::kWillShow, [weak](const base::Notification& n) {
        if (auto screen = weak.lock())
            screen->keyboardWillShow(n);
    }));
    observers_.push_back(center.addObserver(ui::Keyboard::kWillHide, [weak](const base::Notification&) {
        if (auto screen = weak.lock())
            screen->keyboardWillHide();
    }));
}

void HNPNewPostViewController::keyboardWillShow(const base::Notification& notification)
{
    // True comes back only when the summary is being edited. For the price and count fields the
    // page stays where it is.
    if (!choosing_.keyboardWillShow())
        return;
    // The summary edits: the page rises until the keyboard leaves it clear.
    const double top = ui::Keyboard::frameFromUserInfo(notification.userInfo, ui::Keyboard::kFrameEndKey).y();
    // A keyboard top of 351 gives 351 - 401 = -50, so the page rises by 50. At 401 or lower on the
    // screen nothing moves, and a top of 0 or less is ignored as no usable frame.
    if (top > 0 && top < kKeyboardLine)
        moveView(top - kKeyboardLine);
}

void HNPNewPostViewController::keyboardWillHide()
{
    choosing_.keyboardWillHide();
    moveView(0);
}

void HNPNewPostViewController::moveView(double y)
{
    auto page = view();
    // The keyboard also hides after price or count editing, when the page never moved; this skips
    // an animation to the same place.
    if (page->frame().y() == y)
        return;
    // The block captures the view itself, not the screen, so it needs nothing from this object
    // while it runs.
    ui::View::animate(0.3, [page, y] {
        ui::Rect frame = page->frame();
        frame.origin.y = y;
        page->setFrame(frame);
    });
}

void HNPNewPostViewController::scrollViewWillBeginDragging(ui::ScrollView&)
{
    view()->endEditing(true);
}

void HNPNewPostViewController::touchesBegan(const ui::Touch&)
{
    view()->endEditing(true);
}
