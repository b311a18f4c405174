/*
 * Scrolls by moving the origin of the view's bounds: offset changes go through setBounds, which
 * tells the observers, and then scrolled(), which asks for layout and tells the delegate. Drags
 * come from ContentPan, which may first give the touch up, and reach handlePan, which limits them
 * with clamped(). The offset is set at once even for animation and deceleration; only the report
 * of their end is posted to the main run loop. A process-wide flag marks the time during which the
 * wheel scrolls.
 */
#include "ui/ScrollView.h"

#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "ui/Control.h"
#include "ui/WheelScrolling.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

struct ScrollViewRules {
    ScrollView::TouchesShouldCancelRule touchesShouldCancel;
};

ScrollView::TouchesShouldCancelRule& touchesShouldCancelRule()
{
    return base::Singleton<ScrollViewRules>::instance().touchesShouldCancel;
}

// The content's pan. A drag on a subview that already holds the touch needs the rule's consent.
class ContentPan : public PanGestureRecognizer {
public:
    using PanGestureRecognizer::PanGestureRecognizer;

    void touchesMoved(const Touch& touch) override
    {
        // Asked only while the gesture is still undecided; once the pan has begun it keeps the
        // touch.
        if (state() == GestureState::Possible && (!mayTakeOver(touch) || leavesToOuter(touch))) {
            fail();
            return;
        }
        PanGestureRecognizer::touchesMoved(touch);
    }

private:
    // A scroll view inside another one leaves a drag that it cannot follow (mostly across an axis its
    // content does not scroll on) to the outer one: a picture inside a row of pages lets the pages turn.
    bool leavesToOuter(const Touch& touch) const
    {
        auto* scroll = dynamic_cast<ScrollView*>(view().get());
        if (!scroll)
            return false;
        Point moved = touch.location - touch.startLocation;
        if (std::hypot(moved.x, moved.y) < kHysteresis)
            return false;
        bool nested = false;
        for (View* up = scroll->superviewPointer(); up && !nested; up = up->superviewPointer())
            nested = dynamic_cast<ScrollView*>(up) != nullptr;
        if (!nested)
            return false;
        // Converted to this view's own coordinates, so that the axis is judged as the content
        // lies.
        Point a = scroll->convertPointFrom(touch.startLocation, nullptr);
        Point b = scroll->convertPointFrom(touch.location, nullptr);
        Size content = scroll->contentSize();
        Size size = scroll->bounds().size;
        // A tie counts as horizontal. Content 300 wide in a view 375 wide, without horizontal
        // bounce, leaves a drag of 40 across and 5 down to the outer view.
        bool horizontal = std::fabs(b.x - a.x) >= std::fabs(b.y - a.y);
        return horizontal ? !(content.width > size.width || scroll->alwaysBounceHorizontal)
                          : !(content.height > size.height || scroll->alwaysBounceVertical);
    }

    bool mayTakeOver(const Touch& touch) const
    {
        Point moved = touch.location - touch.startLocation;
        if (std::hypot(moved.x, moved.y) < kHysteresis)
            return true;
        // Counted from the touch's start: at 0.10 s the drag may scroll even over a control, at
        // 0.20 s the rule decides.
        if (touch.timestamp - touch.startTimestamp < ScrollView::kContentTouchDelay)
            return true;
        auto held = touch.view.lock();
        if (!held || held == view())
            return true;
        return ScrollView::touchesShouldCancelInContentView(*held);
    }
};

} // namespace

void ScrollView::setTouchesShouldCancelRule(TouchesShouldCancelRule rule)
{
    touchesShouldCancelRule() = std::move(rule);
}

bool ScrollView::touchesShouldCancelInContentView(const View& view)
{
    if (const auto& rule = touchesShouldCancelRule())
        return rule(view);
    return dynamic_cast<const Control*>(&view) == nullptr;
}

ScrollView::ScrollView(Rect frame)
    : View(frame)
{
    // Content reaches beyond the bounds by design and must not show over the neighbours.
    setClipsToBounds(true);
}

void ScrollView::didMoveToSuperview()
{
    ensurePan();
}

std::shared_ptr<PanGestureRecognizer> ScrollView::panGestureRecognizer()
{
    ensurePan();
    return pan_;
}

void ScrollView::ensurePan()
{
    // Inside the constructor weak_from_this() is still empty, so the pan is made later: on a move
    // to a superview or when first asked for.
    if (pan_ || weak_from_this().expired())
        return;
    std::weak_ptr<Responder> weak = weak_from_this();
    // This view owns the pan, so a shared pointer to the view in the closure would be a cycle that
    // frees neither.
    pan_ = std::make_shared<ContentPan>([this, weak](GestureRecognizer& r) {
        if (weak.lock())
            handlePan(static_cast<PanGestureRecognizer&>(r));
    });
    // setScrollEnabled may have run before the pan existed, when it could only store the value.
    pan_->enabled = scrollEnabled_;
    addGestureRecognizer(pan_);
}

void ScrollView::setScrollEnabled(bool enabled)
{
    scrollEnabled_ = enabled;
    if (pan_)
        pan_->enabled = enabled;
}

void ScrollView::setContentSize(Size size)
{
    if (contentSize_ == size)
        return;
    contentSize_ = size;
    setNeedsLayout();
    notifyObservers(Change::ContentSize);
}

void ScrollView::setBounds(const Rect& bounds)
{
    // The origin is the offset, so a change of size alone is not reported.
    Point old = contentOffset();
    View::setBounds(bounds);
    if (!(contentOffset() == old))
        notifyObservers(Change::ContentOffset);
}

base::ObserverToken ScrollView::addObserver(Observer observer)
{
    auto alive = std::make_shared<std::atomic<bool>>(true);
    // Ended observations are removed only when another is added; until then their flag keeps them
    // silent.
    std::erase_if(observers_, [](const ObserverEntry& e) { return !*e.alive; });
    observers_.push_back({alive, std::make_shared<Observer>(std::move(observer))});
    return base::ObserverToken(alive);
}

void ScrollView::notifyObservers(Change change)
{
    if (observers_.empty())
        return;
    // An observer may add or end observations, or drop the last owner of this view, while it is told.
    auto keep = weak_from_this().lock();
    // With a copy, changes to observers_ cannot upset the loop: an observer added now first hears
    // of the next change, and one ended during the loop is skipped through the shared flag.
    const auto current = observers_;
    for (const auto& entry : current) {
        if (*entry.alive)
            (*entry.observer)(*this, change);
    }
}

void ScrollView::setContentInset(const EdgeInsets& inset)
{
    inset_ = inset;
    setNeedsLayout();
}

Point ScrollView::minimumContentOffset() const
{
    return {-inset_.left, -inset_.top};
}

Point ScrollView::maximumContentOffset() const
{
    Point min = minimumContentOffset();
    // Never below the minimum, as std::clamp needs ordered limits. Content 1000 high in a view 667
    // high, with insets of 64 above and 49 below, may go from -64 to 382.
    return {std::max(min.x, contentSize_.width + inset_.right - bounds().width()),
        std::max(min.y, contentSize_.height + inset_.bottom - bounds().height())};
}

Point ScrollView::clamped(Point offset) const
{
    Point min = minimumContentOffset(), max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

// Call it after the bounds have moved; the observers have then been told already, so the delegate
// hears after them.
void ScrollView::scrolled()
{
    setNeedsLayout();
    if (auto d = delegate_.lock())
        d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset, bool animated)
{
    // The offset is taken as given, even beyond the content; callers that want it limited clamp it
    // first.
    Rect b = bounds();
    bool moved = !(b.origin == offset);
    if (moved) {
        b.origin = offset;
        setBounds(b);
        scrolled();
    }
    // Posted even when nothing moved, so an animated call to the present offset still reports its
    // end.
    if (animated) {
        std::weak_ptr<Responder> weak = weak_from_this();
        base::RunLoop::main().post([this, weak] {
            if (!weak.lock())
                return;
            if (auto d = delegate_.lock())
                d->scrollViewDidEndScrollingAnimation(*this);
        });
    }
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated)
{
    // Visible means inside the insets: what lies under the bars they make room for is not.
    Point offset = contentOffset();
    Size size = bounds().size;
    const double top = offset.y + inset_.top, bottom = offset.y + size.height - inset_.bottom;
    const double left = offset.x + inset_.left, right = offset.x + size.width - inset_.right;
    // A rect reaching past both edges is aligned by its top. Without insets, at offset 0 in a view
    // 667 high, a rect from 700 to 750 gives 750 - 667 = 83.
    if (rect.minY() < top)
        offset.y = rect.minY() - inset_.top;
    else if (rect.maxY() > bottom)
        offset.y = rect.maxY() - size.height + inset_.bottom;
    if (rect.minX() < left)
        offset.x = rect.minX() - inset_.left;
    else if (rect.maxX() > right)
        offset.x = rect.maxX() - size.width + inset_.right;
    setContentOffset(clamped(offset), animated);
}

void ScrollView::setZoomScale(double scale, bool)
{
    auto d = delegate_.lock();
    auto view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!view)
        return;
    // A maximum below the minimum counts as the minimum, which keeps the limits in order for
    // std::clamp.
    scale = std::clamp(scale, minimumZoomScale, std::max(minimumZoomScale, maximumZoomScale));
    // The point of the zoomed view in the middle of the scroll view stays there, as far as the content
    // reaches.
    const Size box = bounds().size;
    // Read before the new transform, which changes the frame.
    const Rect before = view->frame();
    const auto along = [](double middle, double origin, double length) {
        return length > 0 ? std::clamp((middle - origin) / length, 0.0, 1.0) : 0.5;
    };
    // At offset 100 in a box 200 wide, over a frame from 0 to 400, the middle is 200 and the
    // fraction 0.5. For a view 400 wide, scale 2 then gives 0.5 × 800 - 100 = 300. An empty frame
    // counts as centred instead of dividing by zero.
    const double fx = along(contentOffset().x + box.width / 2, before.x(), before.width());
    const double fy = along(contentOffset().y + box.height / 2, before.y(), before.height());
    zoomScale_ = scale;
    Size size = view->bounds().size;
    view->setTransform(AffineTransform::scaling(scale, scale));
    view->setCenter({size.width * scale / 2, size.height * scale / 2});
    // Must come before the new offset is worked out, because clamped() reads the content size.
    setContentSize({size.width * scale, size.height * scale});
    const Point offset
        = clamped({fx * size.width * scale - box.width / 2, fy * size.height * scale - box.height / 2});
    if (offset != contentOffset())
        setContentOffset(offset);
    d->scrollViewDidZoom(*this);
}

bool ScrollView::scrollByWheel(double dx, double dy)
{
    if (!scrollEnabled_)
        return false;
    Point target = clamped({contentOffset().x + dx, contentOffset().y + dy});
    if (target == contentOffset())
        return false;
    // Lives until the return, so observers and the delegate called by setContentOffset can see
    // that the wheel is the cause.
    WheelScrolling wheel;
    setContentOffset(target);
    return true;
}

void ScrollView::handlePan(PanGestureRecognizer& pan)
{
    auto d = delegate_.lock();
    switch (pan.state()) {
    case GestureState::Began:
        dragging_ = true;
        // Also silences a report of the last deceleration's end that is still waiting in the run
        // loop, since it checks this flag.
        decelerating_ = false;
        // Later steps apply the whole translation to this offset, so the halving past an edge does
        // not add up from step to step.
        dragStart_ = contentOffset();
        if (d)
            d->scrollViewWillBeginDragging(*this);
        // The movement that made the pan begin is applied at once.
        [[fallthrough]];
    case GestureState::Changed: {
        Point t = pan.translationInView(this);
        bool horizontal = contentSize_.width > bounds().width() || alwaysBounceHorizontal;
        bool vertical = contentSize_.height > bounds().height() || alwaysBounceVertical;
        // The content moves against the finger: from offset 100, a drag 50 upwards wants 150. An
        // axis that cannot scroll keeps its offset.
        Point wanted{horizontal ? dragStart_.x - t.x : contentOffset().x,
            vertical ? dragStart_.y - t.y : contentOffset().y};
        // With a minimum of 0, a wanted -40 is limited to 0 and shown at -20 when bouncing.
        Point inside = clamped(wanted);
        // Past the edges the content follows the finger at half speed when it bounces.
        Point offset = bounces
            ? Point{inside.x + (wanted.x - inside.x) / 2, inside.y + (wanted.y - inside.y) / 2}
            : inside;
        if (!(offset == contentOffset())) {
            Rect b = bounds();
            b.origin = offset;
            setBounds(b);
            scrolled();
        }
        return;
    }
    case GestureState::Ended:
    case GestureState::Cancelled: {
        dragging_ = false;
        // Content pulled past an edge returns to the nearest allowed offset, even without paging.
        Point target = clamped(contentOffset());
        if (pagingEnabled && !bounds().size.isEmpty()) {
            Size page = bounds().size;
            Point v = pan.velocityInView(this);
            // Settles on the nearest page, but a flick faster than 300 that is still nearest its
            // starting page turns one page. With pages of 375 and a start at 375, release at 450
            // rounds to page 1; a velocity of -400 makes it page 2, offset 750.
            auto settle = [](double offset, double start, double pageSize, double velocity) {
                double from = std::round(start / pageSize);
                double to = std::round(offset / pageSize);
                if (to == from && std::fabs(velocity) > 300)
                    to = from + (velocity < 0 ? 1 : -1);
                return to * pageSize;
            };
            target = clamped({settle(contentOffset().x, dragStart_.x, page.width, v.x),
                settle(contentOffset().y, dragStart_.y, page.height, v.y)});
        }
        bool decelerate = !(target == contentOffset());
        if (d)
            d->scrollViewDidEndDragging(*this, decelerate);
        if (!decelerate)
            return;
        // Stays set until the posted report, though the content reaches the target in this same
        // call.
        decelerating_ = true;
        if (d)
            d->scrollViewWillBeginDecelerating(*this);
        Rect b = bounds();
        b.origin = target;
        setBounds(b);
        scrolled();
        std::weak_ptr<Responder> weak = weak_from_this();
        base::RunLoop::main().post([this, weak] {
            if (!weak.lock() || !decelerating_)
                return;
            decelerating_ = false;
            if (auto del = delegate_.lock())
                del->scrollViewDidEndDecelerating(*this);
        });
        return;
    }
    default:
        return;
    }
}

void ScrollView::executeReloadDataHook()
{
    if (reloadDataHook)
        reloadDataHook(totalDataCount());
}

void ScrollView::drawRect(gfx::Painter&, const Rect&)
{
}

} // namespace ui

namespace ui {

namespace {
bool wheelScrollingNow = false;
} // namespace

// The former value is kept so that an inner scope, when it ends, leaves the flag set for the one
// around it.
WheelScrolling::WheelScrolling()
    : outer_(wheelScrollingNow)
{
    wheelScrollingNow = true;
}

WheelScrolling::~WheelScrolling()
{
    wheelScrollingNow = outer_;
}

bool WheelScrolling::isActive()
{
    return wheelScrollingNow;
}

} // namespace ui
