/*
 * Pull-to-refresh headers and load-more footers that live as subviews of a scroll view. Attaching
 * one makes it watch the list; offset and size changes then reach hooks that move it between Idle,
 * Pulling and Refreshing, with NoMoreData for a footer whose list has ended. The setState
 * overrides do the visible work: they change the list's insets, animate, and queue the owner's
 * callback, after which the owner calls endRefreshing. The list's contentInset is shared with
 * whoever else sets it, so the room a component takes is remembered as a delta and handed back as
 * that same delta.
 */
#include "kits/RefreshControl.h"

#include "base/Dates.h"
#include "base/Localized.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "gfx/BitmapCanvas.h"
#include "gfx/Path.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/WheelScrolling.h"
#include "ui/Window.h"

#include <algorithm>
#include <numbers>
#include <utility>

namespace kits {

RefreshComponent::RefreshComponent(ui::Rect frame)
    : ui::View(frame)
{
}

// Runs the derived prepare() once, which a call from the base constructor could not reach. The
// factories, the first layout and the move into a list all come through here, so whichever is
// first does the work. The flag is set before the call so that a re-entry from within prepare()
// returns at once.
void RefreshComponent::ensurePrepared()
{
    if (prepared_)
        return;
    prepared_ = true;
    prepare();
}

void RefreshComponent::prepare()
{
    setAutoresizingMask(ui::FlexibleWidth);
    setBackgroundColor(ui::Color::clear());
}

void RefreshComponent::layoutSubviews()
{
    ensurePrepared();
    placeSubviews();
}

// The target is held weakly: setting it does not keep it alive, and once it is gone
// executeRefreshingCallback() skips the action. An empty target therefore means that the action
// does not run, while refreshingBlock has no such condition.
void RefreshComponent::setRefreshingTarget(
    std::weak_ptr<void> target, std::function<void(RefreshComponent&)> action)
{
    target_ = std::move(target);
    action_ = std::move(action);
}

void RefreshComponent::setState(RefreshState state)
{
    state_ = state;
    setNeedsLayout();
}

// On screen the state goes straight to Refreshing. Without a window it waits in WillRefresh, which
// drawRect() or didMoveToWindow() later turns into Refreshing, so the callback is held back until
// the component is on screen. A component that is already Refreshing is not set back to
// WillRefresh.
void RefreshComponent::beginRefreshing()
{
    View::animate(kFastAnimation, [this] { setAlpha(1.0); });
    pullingPercent_ = 1.0;
    if (window()) {
        setState(RefreshState::Refreshing);
    } else if (state_ != RefreshState::Refreshing) {
        setState(RefreshState::WillRefresh);
        // The first drawing on screen switches it to refreshing.
        setNeedsDisplay();
    }
}

void RefreshComponent::endRefreshing()
{
    setState(RefreshState::Idle);
}

// The percentage is stored even during a refresh, but the alpha is then left alone so that list
// movements do not fade a working component. setAutomaticallyChangeAlpha() reads the stored value
// when the fading is switched on later.
void RefreshComponent::setPullingPercent(double percent)
{
    pullingPercent_ = percent;
    if (isRefreshing())
        return;
    if (autoAlpha_)
        setAlpha(percent);
}

void RefreshComponent::setAutomaticallyChangeAlpha(bool change)
{
    autoAlpha_ = change;
    if (isRefreshing())
        return;
    setAlpha(change ? pullingPercent_ : 1.0);
}

void RefreshComponent::setTitle(const std::string& title, RefreshState state)
{
    titles_[state] = title;
    titlesChanged();
}

std::string RefreshComponent::titleForState(RefreshState state) const
{
    auto it = titles_.find(state);
    return it == titles_.end() ? std::string() : it->second;
}

// Being drawn proves the component is on screen, so a waiting refresh can start. The turn posted
// by didMoveToWindow() may get there first; whichever comes second no longer finds WillRefresh and
// does nothing.
void RefreshComponent::drawRect(gfx::Painter&, const ui::Rect&)
{
    if (state_ == RefreshState::WillRefresh)
        setState(RefreshState::Refreshing);
}

void RefreshComponent::didMoveToWindow()
{
    // Drawing comes with the next frame; off-screen components are never drawn, so do not wait for it.
    if (state_ != RefreshState::WillRefresh || !window())
        return;
    // The switch is put off to the next main-loop turn, by which time the component may be
    // destroyed, drawn or out of its window again. Hence the weak reference and the second look at
    // both state and window.
    std::weak_ptr<ui::View> self = sharedView();
    base::RunLoop::main().post([self] {
        auto alive = self.lock();
        if (!alive)
            return;
        auto& component = static_cast<RefreshComponent&>(*alive);
        if (component.state_ == RefreshState::WillRefresh && component.window())
            component.setState(RefreshState::Refreshing);
    });
}

// Handles attaching and detaching: a null superview ends the watching and goes no further. For a
// list, the component takes its full width, makes it bounce vertically so that short content can
// be pulled too, and records the inset before adding any room of its own.
void RefreshComponent::willMoveToSuperview(ui::View* newSuperview)
{
    ensurePrepared();
    auto* list = dynamic_cast<ui::ScrollView*>(newSuperview);
    if (newSuperview && !list)
        return;
    stopObserving();
    if (!list)
        return;
    auto shared = std::static_pointer_cast<ui::ScrollView>(list->sharedView());
    ui::Rect f = frame();
    f.origin.x = 0;
    f.size.width = list->bounds().width();
    setFrame(f);
    scrollView_ = shared;
    list->alwaysBounceVertical = true;
    originalInset_ = list->contentInset();
    observe(shared);
}

void RefreshComponent::observe(const std::shared_ptr<ui::ScrollView>& scrollView)
{
    std::weak_ptr<ui::View> self = sharedView();
    listObservation_ = scrollView->addObserver([self](ui::ScrollView&, ui::ScrollView::Change change) {
        if (auto alive = self.lock())
            static_cast<RefreshComponent&>(*alive).listChanged(change);
    });
    auto pan = scrollView->panGestureRecognizer();
    if (!pan)
        return;
    // The pan recogniser's target is not removed on detaching, so this token stands for the
    // subscription. The closure holds it weakly, and stopObserving() drops the one strong
    // reference, which turns the closure into a no-op. The number inside has no meaning.
    panObservation_ = std::make_shared<int>(0);
    // Starting from the recogniser's present state means that panChanged() reports the next real
    // change, not the state the list was attached in.
    lastPanState_ = pan->state();
    std::weak_ptr<int> token = panObservation_;
    pan->addTarget([token, self](ui::GestureRecognizer&) {
        auto alive = self.lock();
        if (alive && token.lock())
            static_cast<RefreshComponent&>(*alive).panChanged();
    });
}

void RefreshComponent::stopObserving()
{
    listObservation_.reset();
    panObservation_.reset();
    scrollView_.reset();
}

void RefreshComponent::listChanged(ui::ScrollView::Change change)
{
    if (!isUserInteractionEnabled())
        return;
    // The size is followed even while hidden, so a footer shown again sits under the content.
    if (change == ui::ScrollView::Change::ContentSize)
        scrollViewContentSizeDidChange();
    else if (!isHidden())
        scrollViewContentOffsetDidChange();
}

void RefreshComponent::panChanged()
{
    auto list = scrollView_.lock();
    if (!list || !isUserInteractionEnabled() || isHidden())
        return;
    auto state = list->panGestureRecognizer()->state();
    if (state != lastPanState_) {
        lastPanState_ = state;
        scrollViewPanStateDidChange();
    }
}

// The callback runs on a later main-loop turn, outside the setState() that asked for it, so a
// block that calls endRefreshing() straight away does not re-enter an unfinished transition. The
// locked pointer keeps the component alive even if the block takes it off the list. When both are
// set, the block runs before the action.
void RefreshComponent::executeRefreshingCallback()
{
    std::weak_ptr<ui::View> self = sharedView();
    base::RunLoop::main().post([self] {
        auto alive = self.lock();
        if (!alive)
            return;
        auto& component = static_cast<RefreshComponent&>(*alive);
        if (component.refreshingBlock)
            component.refreshingBlock();
        if (component.action_ && component.target_.lock())
            component.action_(component);
    });
}

// Header.

std::shared_ptr<RefreshHeader> RefreshHeader::headerWithRefreshingBlock(RefreshingBlock block)
{
    auto header = std::make_shared<RefreshHeader>();
    header->ensurePrepared();
    header->refreshingBlock = std::move(block);
    return header;
}

void RefreshHeader::prepare()
{
    RefreshComponent::prepare();
    ui::Rect f = frame();
    f.size.height = kHeight;
    setFrame(f);
}

// Sits just above the content, out of sight until the list is pulled down. With a height of 60 and
// 20 points of ignored inset, for example, y becomes -80.
void RefreshHeader::placeSubviews()
{
    ui::Rect f = frame();
    f.origin.y = -f.height() - ignoredScrollViewContentInsetTop;
    setFrame(f);
}

void RefreshHeader::setLastUpdatedTimeKey(const std::string& key)
{
    lastUpdatedTimeKey_ = key;
}

std::optional<double> RefreshHeader::lastUpdatedTime() const
{
    if (lastUpdatedTimeKey_.empty())
        return std::nullopt;
    // The presence check keeps "no refresh recorded under this key" apart from a stored time. The
    // value is in seconds since 1970, written by setState() when a refresh ends.
    auto& defaults = base::UserDefaults::standard();
    if (!defaults.objectForKey(lastUpdatedTimeKey_))
        return std::nullopt;
    return defaults.doubleForKey(lastUpdatedTimeKey_);
}

void RefreshHeader::scrollViewContentOffsetDidChange()
{
    auto list = scrollView();
    if (!list)
        return;
    if (state() == RefreshState::Refreshing) {
        if (!window())
            return;
        // While refreshing, the top inset follows the offset between the original top and that top
        // plus the header's height. With an original top of 64 and a height of 60, an offset of
        // -100 gives 100, -300 gives 124 and 0 gives 64. The delta (-36, -60 and 0 here) is what
        // ending the refresh adds to take the room back.
        double insetT = std::max(-list->contentOffset().y, scrollViewOriginalInset().top);
        insetT = std::min(insetT, kHeight + scrollViewOriginalInset().top);
        ui::EdgeInsets inset = list->contentInset();
        inset.top = insetT;
        list->setContentInset(inset);
        insetTDelta_ = scrollViewOriginalInset().top - insetT;
        return;
    }
    // A pushed screen may have changed the list's inset since it was attached.
    setOriginalInset(list->contentInset());
    double offsetY = list->contentOffset().y;
    double happen = -scrollViewOriginalInset().top;
    // Pulling outlives the finger, so the first offset change without a drag is the release. This
    // has to come before the check below: the list may already have moved back past its resting
    // offset, and that return would swallow the refresh.
    if (!list->isDragging() && state() == RefreshState::Pulling && refreshesOnRelease) {
        beginRefreshing();
        return;
    }
    if (offsetY > happen)
        return;
    // Pulling down makes the offset more negative, so the threshold lies below the resting offset.
    // With a top inset of 64 and a height of 60, rest is -64 and the threshold -124; an offset of
    // -94 is 0.5. Going back to the threshold before release returns the header to Idle.
    double threshold = happen - kHeight;
    double percent = (happen - offsetY) / kHeight;
    if (list->isDragging()) {
        setPullingPercent(percent);
        if (state() == RefreshState::Idle && offsetY < threshold)
            setState(RefreshState::Pulling);
        else if (state() == RefreshState::Pulling && offsetY >= threshold)
            setState(RefreshState::Idle);
    } else if (state() != RefreshState::Pulling && percent < 1) {
        setPullingPercent(percent);
    }
}

void RefreshHeader::setState(RefreshState state)
{
    // Setting the same state again must do nothing, or the inset animation and the callback would
    // run twice for one refresh.
    RefreshState old = this->state();
    if (state == old)
        return;
    RefreshComponent::setState(state);
    arrowAndSpinnerFollow(state, old);
    auto list = scrollView();
    if (state == RefreshState::Refreshing) {
        // A refresh from the top starts the list over, so a footer that had reported the end may
        // load pages again.
        if (auto footer = list ? refreshFooter(*list) : nullptr)
            footer->resetNoMoreData();
        std::weak_ptr<ui::View> self = sharedView();
        View::animate(
            kFastAnimation,
            [this, list] {
                if (!list)
                    return;
                // Room for the header is opened above the original inset, and the list is scrolled
                // to show it whole, which also covers a refresh begun from code with the list at
                // rest. The callback is asked for in the completion, once this animation is over.
                double top = scrollViewOriginalInset().top + kHeight;
                insetTDelta_ = scrollViewOriginalInset().top - top;
                ui::EdgeInsets inset = list->contentInset();
                inset.top = top;
                list->setContentInset(inset);
                list->setContentOffset({list->contentOffset().x, -top});
            },
            [self](bool) {
                if (auto alive = self.lock())
                    static_cast<RefreshHeader&>(*alive).executeRefreshingCallback();
            });
    } else if (state == RefreshState::Idle && old == RefreshState::Refreshing) {
        // The time is stamped whenever a refresh goes from Refreshing to Idle, since
        // endRefreshing() carries no word of success or failure. One cancelled while still in
        // WillRefresh leaves the stored time as it was.
        if (!lastUpdatedTimeKey_.empty()) {
            base::UserDefaults::standard().setDouble(lastUpdatedTimeKey_, base::secondsSince1970());
            base::UserDefaults::standard().synchronize();
        }
        std::weak_ptr<ui::View> self = sharedView();
        View::animate(
            kSlowAnimation,
            [this, list] {
                if (list) {
                    ui::EdgeInsets inset = list->contentInset();
                    // The delta is negative or zero, so adding it closes the gap: 124 with a delta
                    // of -60 goes back to 64.
                    inset.top += insetTDelta_;
                    list->setContentInset(inset);
                    // The list scrolls back over the room the header gave up, as the phone's does.
                    if (list->contentOffset().y < -inset.top)
                        list->setContentOffset({list->contentOffset().x, -inset.top});
                }
                if (isAutomaticallyChangeAlpha())
                    setAlpha(0);
            },
            [self](bool) {
                if (auto alive = self.lock())
                    static_cast<RefreshHeader&>(*alive).setPullingPercent(0);
            });
    }
}

namespace {
constexpr double kArrowTextGap = 25;

// The shaft stands at x 7.5, the middle of the 15-point width, so the half turn that makes the
// arrow point up keeps it in line.
gfx::Image downArrow()
{
    gfx::BitmapCanvas canvas({15, 40}, 2.0);
    auto& painter = canvas.painter();
    painter.setStrokeColor(ui::Color::rgb(90, 90, 90));
    painter.setLineWidth(2);
    painter.setLineCap(gfx::LineCap::Round);
    painter.setLineJoin(gfx::LineJoin::Round);
    gfx::Path shaft;
    shaft.moveTo({7.5, 2});
    shaft.lineTo({7.5, 37});
    painter.strokePath(shaft);
    gfx::Path head;
    head.moveTo({2, 31});
    head.lineTo({7.5, 37});
    head.lineTo({13, 31});
    painter.strokePath(head);
    return canvas.image();
}
} // namespace

// Created on first request, so a header that does not ask for an arrow has none, and the other
// methods check for null. An arrow made during a refresh starts hidden, because the spinner has
// its place.
std::shared_ptr<ui::ImageView> RefreshHeader::arrowView()
{
    if (!arrowView_) {
        static const gfx::Image arrow = downArrow();
        arrowView_ = std::make_shared<ui::ImageView>(arrow);
        arrowView_->setHidden(isRefreshing());
        addSubview(arrowView_);
        setNeedsLayout();
    }
    return arrowView_;
}

std::shared_ptr<ui::ActivityIndicatorView> RefreshHeader::loadingView()
{
    if (!loadingView_) {
        loadingView_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
        loadingView_->sizeToFit();
        // State changes are what normally start the spinner; one created in the middle of a
        // refresh has missed that change and must be started here.
        if (isRefreshing())
            loadingView_->startAnimating();
        addSubview(loadingView_);
        setNeedsLayout();
    }
    return loadingView_;
}

void RefreshHeader::placeArrowAndSpinner(double textWidth)
{
    // Both views share one centre, left of a text centred in the header. For a width of 320 and a
    // text of 100 that is 160 - 50 - 25 = 85.
    ui::Point center{bounds().width() / 2 - textWidth / 2 - kArrowTextGap, bounds().height() / 2};
    if (arrowView_) {
        // The frame follows the image; the turn is a transform, so centre rather than set a frame.
        ui::Size size = arrowView_->image().size();
        arrowView_->setBounds({0, 0, size.width, size.height});
        arrowView_->setCenter(center);
    }
    if (loadingView_)
        loadingView_->setCenter(center);
}

// Shows the spinner while refreshing and the arrow otherwise, the arrow turned up once letting go
// would refresh. WillRefresh counts as refreshing on both sides, so moving on from it to
// Refreshing brings no arrow back.
void RefreshHeader::arrowAndSpinnerFollow(RefreshState state, RefreshState old)
{
    const bool refreshing = state == RefreshState::Refreshing || state == RefreshState::WillRefresh;
    const bool wasRefreshing = old == RefreshState::Refreshing || old == RefreshState::WillRefresh;
    if (refreshing) {
        if (arrowView_)
            arrowView_->setHidden(true);
        if (loadingView_) {
            // An earlier fade-out may have left the alpha at 0, since its completion returns early
            // when the header is no longer Idle.
            loadingView_->setAlpha(1);
            loadingView_->startAnimating();
        }
        return;
    }
    if (state == RefreshState::Idle && wasRefreshing) {
        if (arrowView_)
            arrowView_->setTransform(ui::AffineTransform::identity());
        if (!loadingView_) {
            if (arrowView_)
                arrowView_->setHidden(false);
            return;
        }
        // The spinner fades out before the arrow comes back, unless a new refresh began meanwhile.
        std::weak_ptr<ui::View> self = sharedView();
        View::animate(
            kSlowAnimation, [this] { loadingView_->setAlpha(0); },
            [self](bool) {
                auto alive = self.lock();
                if (!alive)
                    return;
                auto& header = static_cast<RefreshHeader&>(*alive);
                if (header.state() != RefreshState::Idle)
                    return;
                header.loadingView_->setAlpha(1);
                header.loadingView_->stopAnimating();
                if (header.arrowView_)
                    header.arrowView_->setHidden(false);
            });
        return;
    }
    if (loadingView_)
        loadingView_->stopAnimating();
    if (!arrowView_)
        return;
    arrowView_->setHidden(false);
    const bool up = state == RefreshState::Pulling;
    View::animate(kFastAnimation, [this, up] {
        arrowView_->setTransform(
            up ? ui::AffineTransform::rotation(std::numbers::pi) : ui::AffineTransform::identity());
    });
}

// Footers.

void RefreshFooter::prepare()
{
    // The base part comes first, then the height and the default captions. The factories run this
    // before handing the footer out, so titles a caller sets afterwards replace these and are not
    // overwritten by a late preparation.
    RefreshComponent::prepare();
    ui::Rect f = frame();
    f.size.height = kHeight;
    setFrame(f);
    // The kit's own captions, the same in every language.
    setTitle(wire("点击或上拉加载更多"), RefreshState::Idle);
    setTitle(wire("正在加载更多的数据..."), RefreshState::Refreshing);
    setTitle(wire("已经全部加载完毕"), RefreshState::NoMoreData);
    // Its words say "tap or pull up": a tap on an idle footer loads the next page as a pull would. The
    // recogniser lives in the footer, so the footer outlives every call of it.
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) {
        // While a page is loading, or after the end was reported, the state is not Idle and the
        // tap is ignored, so repeated taps ask for one page.
        if (state() == RefreshState::Idle && !isHidden() && scrollView())
            beginRefreshing();
    }));
}

// Created on first use, which setTitle() already triggers through titlesChanged(). A state without
// a title shows an empty label.
std::shared_ptr<ui::Label> RefreshFooter::stateLabel()
{
    if (!stateLabel_) {
        stateLabel_ = std::make_shared<ui::Label>();
        stateLabel_->setFont(gfx::Font::boldSystemFont(14));
        stateLabel_->setTextColor(ui::Color::rgb(90, 90, 90));
        stateLabel_->setTextAlignment(gfx::TextAlignment::Center);
        stateLabel_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        stateLabel_->setText(titleForState(state()));
        addSubview(stateLabel_);
    }
    return stateLabel_;
}

void RefreshFooter::titlesChanged()
{
    stateLabel()->setText(titleForState(state()));
}

// Unlike the header, the footer asks for its callback at once, without waiting for an animation.
// As the callback is posted, a derived setState() still finishes moving the list before it runs.
void RefreshFooter::setState(RefreshState state)
{
    if (state == this->state())
        return;
    RefreshComponent::setState(state);
    stateLabel()->setText(titleForState(state));
    if (state == RefreshState::Refreshing)
        executeRefreshingCallback();
}

void RefreshFooter::placeSubviews()
{
    stateLabel()->setFrame(bounds());
}

void RefreshFooter::endRefreshingWithNoMoreData()
{
    setState(RefreshState::NoMoreData);
}

void RefreshFooter::resetNoMoreData()
{
    // Restricted to the ended state so that a header refresh, which calls this, does not break off
    // a page the footer is loading.
    if (state() == RefreshState::NoMoreData)
        setState(RefreshState::Idle);
}

std::shared_ptr<RefreshAutoFooter> RefreshAutoFooter::footerWithRefreshingBlock(RefreshingBlock block)
{
    auto footer = std::make_shared<RefreshAutoFooter>();
    footer->ensurePrepared();
    footer->refreshingBlock = std::move(block);
    return footer;
}

void RefreshAutoFooter::willMoveToSuperview(ui::View* newSuperview)
{
    // The footer's room under the content belongs to the list while it is attached.
    auto old = scrollView();
    // This must come before the base call, which drops the reference to the old list. The footer's
    // height is taken from the bottom inset here and added to the new list's below: an inset of 0
    // becomes 44 with a 44-point footer and 0 again on leaving. A hidden footer takes no room.
    if (old && !isHidden()) {
        ui::EdgeInsets inset = old->contentInset();
        inset.bottom -= frame().height();
        old->setContentInset(inset);
    }
    RefreshFooter::willMoveToSuperview(newSuperview);
    if (auto list = dynamic_cast<ui::ScrollView*>(newSuperview); list && !isHidden()) {
        ui::EdgeInsets inset = list->contentInset();
        inset.bottom += frame().height();
        list->setContentInset(inset);
        ui::Rect f = frame();
        f.origin.y = list->contentSize().height;
        setFrame(f);
    }
}

void RefreshAutoFooter::placeSubviews()
{
    RefreshFooter::placeSubviews();
    if (auto list = scrollView()) {
        ui::Rect f = frame();
        f.origin.y = list->contentSize().height;
        setFrame(f);
    }
}

void RefreshAutoFooter::scrollViewContentSizeDidChange()
{
    setNeedsLayout();
    placeSubviews();
}

void RefreshAutoFooter::scrollViewContentOffsetDidChange()
{
    auto list = scrollView();
    // Offset changes keep arriving while a page loads; accepting them in Idle alone gives one
    // request per page. An empty list has nothing to continue from and asks for nothing.
    if (!list || state() != RefreshState::Idle || list->contentSize().height <= 0)
        return;
    ui::EdgeInsets inset = list->contentInset();
    double offsetY = list->contentOffset().y;
    // Only once the list was scrolled away from its top, so a short list does not load at rest.
    if (offsetY + inset.top <= 0)
        return;
    // The bottom inset includes the footer's own height, so loading starts when the footer is
    // wholly in view. With content of 1200, an inset of 44 and a list 500 high, that is from an
    // offset of 744.
    double visibleBottom = offsetY + list->bounds().height();
    if (visibleBottom >= list->contentSize().height + inset.bottom)
        beginRefreshing();
}

std::shared_ptr<RefreshBackFooter> RefreshBackFooter::footerWithRefreshingBlock(RefreshingBlock block)
{
    auto footer = std::make_shared<RefreshBackFooter>();
    footer->ensurePrepared();
    footer->refreshingBlock = std::move(block);
    return footer;
}

// The offset at which the end of the content meets the bottom of the visible area; pulling beyond
// it uncovers the footer. With a height of 600 and insets of 64 and 36, 500 points are visible, so
// content of 1200 gives 700 - 64 = 636. Content shorter than that gives the resting offset, -64.
double RefreshBackFooter::happenOffsetY() const
{
    auto list = scrollView();
    if (!list)
        return 0;
    const ui::EdgeInsets& inset = scrollViewOriginalInset();
    double visible = list->bounds().height() - inset.top - inset.bottom;
    double beyond = list->contentSize().height - visible;
    return beyond > 0 ? beyond - inset.top : -inset.top;
}

void RefreshBackFooter::placeSubviews()
{
    RefreshFooter::placeSubviews();
    if (auto list = scrollView()) {
        const ui::EdgeInsets& inset = scrollViewOriginalInset();
        ui::Rect f = frame();
        // A list that has ended has nothing to pull: its footer says so right under a short list.
        f.origin.y = state() == RefreshState::NoMoreData
            ? list->contentSize().height
            : std::max(list->contentSize().height, list->bounds().height() - inset.top - inset.bottom);
        setFrame(f);
    }
}

void RefreshBackFooter::scrollViewContentSizeDidChange()
{
    placeSubviews();
}

void RefreshBackFooter::scrollViewContentOffsetDidChange()
{
    auto list = scrollView();
    if (!list)
        return;
    const double offsetY = list->contentOffset().y;
    // Recorded before the return below, so that the wheel check after a refresh compares with
    // where the list really was, not with an offset from before it.
    const double previousY = std::exchange(lastOffsetY_, offsetY);
    if (state() == RefreshState::Refreshing || state() == RefreshState::NoMoreData)
        return;
    // Reached only when the footer holds no room in the list. Taking the inset during Refreshing
    // or NoMoreData would count the footer's own height as part of the original, and
    // happenOffsetY() would be off by it.
    setOriginalInset(list->contentInset());
    double happen = happenOffsetY();
    // Released past the threshold: the list has already bounced back by the time we hear of it.
    if (!list->isDragging() && state() == RefreshState::Pulling) {
        beginRefreshing();
        return;
    }
    // Brought to its end by the wheel: nothing can pull the footer into view, so arriving there asks
    // for more. Only an arrival from above counts, so a wheel turning on at the end asks nothing more.
    const bool scrolledAway = offsetY + scrollViewOriginalInset().top > kEndSlack;
    // A list too short to scroll rests exactly at its end offset, so without scrolledAway a small
    // wheel bounce there could pass for an arrival.
    if (ui::WheelScrolling::isActive() && state() == RefreshState::Idle && scrolledAway
        && previousY < happen - kEndSlack && offsetY >= happen - kEndSlack) {
        beginRefreshing();
        return;
    }
    if (offsetY <= happen)
        return;
    // With an end offset of 636 and a 44-point footer, 658 is 0.5, and a drag beyond 680 turns to
    // Pulling. Exactly 680 still counts as Idle, in both directions.
    double percent = (offsetY - happen) / frame().height();
    double threshold = happen + frame().height();
    if (list->isDragging()) {
        setPullingPercent(percent);
        if (state() == RefreshState::Idle && offsetY > threshold)
            setState(RefreshState::Pulling);
        else if (state() == RefreshState::Pulling && offsetY <= threshold)
            setState(RefreshState::Idle);
    } else if (percent < 1) {
        setPullingPercent(percent);
    }
}

void RefreshBackFooter::setState(RefreshState state)
{
    RefreshState old = this->state();
    if (state == old)
        return;
    // Stored first: moving the list below is heard as an offset change, which must see the new state.
    RefreshFooter::setState(state);
    // placeSubviews() puts an ended footer elsewhere than the others, so entering or leaving that
    // state moves it at once.
    if (state == RefreshState::NoMoreData || old == RefreshState::NoMoreData)
        placeSubviews();
    auto list = scrollView();
    if (!list)
        return;
    // Refreshing, and once the list has ended, the footer keeps its room under the content: the list
    // scrolls far enough to show it whole, a short list's end note too.
    const double room
        = state == RefreshState::Refreshing || state == RefreshState::NoMoreData ? frame().height() : 0;
    // The inset changes by the difference from the room already held. For a 44-point footer, Idle
    // to Refreshing adds 44, Refreshing to NoMoreData adds nothing, and going back to Idle takes
    // the 44 off again.
    if (room != lastBottomDelta_) {
        ui::EdgeInsets inset = list->contentInset();
        inset.bottom += room - lastBottomDelta_;
        lastBottomDelta_ = room;
        list->setContentInset(inset);
    }
    if (state == RefreshState::Refreshing)
        list->setContentOffset({list->contentOffset().x, happenOffsetY() + lastBottomDelta_});
}

// Installing.

namespace {
// The subviews are the only record of which header or footer a list has, so the first one of the
// type counts; null when there is none.
template <typename T> std::shared_ptr<T> findComponent(const ui::ScrollView& scrollView)
{
    for (const auto& view : scrollView.subviews())
        if (auto component = std::dynamic_pointer_cast<T>(view))
            return component;
    return nullptr;
}
} // namespace

// Passing null just removes the present header. Passing the one already installed returns early,
// which spares a running refresh from being detached. The new header goes in at index 0, behind
// the list's other subviews.
void setRefreshHeader(ui::ScrollView& scrollView, const std::shared_ptr<RefreshHeader>& header)
{
    auto old = refreshHeader(scrollView);
    if (old == header)
        return;
    if (old)
        old->removeFromSuperview();
    if (header)
        scrollView.insertSubview(header, 0);
}

std::shared_ptr<RefreshHeader> refreshHeader(const ui::ScrollView& scrollView)
{
    return findComponent<RefreshHeader>(scrollView);
}

void setRefreshFooter(ui::ScrollView& scrollView, const std::shared_ptr<RefreshFooter>& footer)
{
    auto old = refreshFooter(scrollView);
    if (old == footer)
        return;
    // The old footer leaves first, so the room it gives back is out of the inset before the new
    // footer records that inset as the original.
    if (old)
        old->removeFromSuperview();
    if (footer)
        scrollView.addSubview(footer);
}

std::shared_ptr<RefreshFooter> refreshFooter(const ui::ScrollView& scrollView)
{
    return findComponent<RefreshFooter>(scrollView);
}

} // namespace kits
