#pragma once

#include "base/NotificationCenter.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) { }
    virtual void scrollViewWillBeginDragging(ScrollView&) { }
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) { }
    virtual void scrollViewWillBeginDecelerating(ScrollView&) { }
    virtual void scrollViewDidEndDecelerating(ScrollView&) { }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) { }
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewDidZoom(ScrollView&) { }
};

// A view whose bounds origin is the content offset. A finger drags the content (the pan cancels the
// touch in the view under it, within the rule below); paging settles on whole pages. Zooming scales the
// delegate's zooming view between the minimum and maximum scale.
class ScrollView : public View {
public:
    explicit ScrollView(Rect frame = {});

    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    // Animated or not, the offset is set at once; an animated change reports its end on the next turn.
    void setContentOffset(Point offset, bool animated = false);
    EdgeInsets contentInset() const { return inset_; }
    void setContentInset(const EdgeInsets& inset);
    // The smallest and largest offsets the content allows.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    void scrollRectToVisible(const Rect& rect, bool animated);

    bool pagingEnabled = false;
    bool bounces = true;
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;
    bool showsVerticalScrollIndicator = true;
    bool showsHorizontalScrollIndicator = true;
    bool scrollsToTop = true;
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    double minimumZoomScale = 1;
    double maximumZoomScale = 1;
    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double scale, bool animated = false);

    // Observers hear of every change of the content offset or size, whatever made it (a drag, code, a
    // reload, layout), right after it; in the order they were added. The token ends the observation.
    enum class Change { ContentOffset, ContentSize };
    using Observer = std::function<void(ScrollView&, Change)>;
    [[nodiscard]] base::ObserverToken addObserver(Observer observer);

    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    std::shared_ptr<PanGestureRecognizer> panGestureRecognizer();

    // The wheel: false when the offset cannot move that way (an outer scroll view may take it).
    bool scrollByWheel(double dx, double dy);

    // Whether a drag may take over a touch already handed to `view` inside a scroll view: the view's
    // touch is cancelled and the content scrolls; otherwise the touch stays with the view and nothing
    // scrolls. One rule for every scroll view of the process; null restores the default, which takes
    // over every touch but a control's.
    using TouchesShouldCancelRule = std::function<bool(const View& view)>;
    static void setTouchesShouldCancelRule(TouchesShouldCancelRule rule);
    static bool touchesShouldCancelInContentView(const View& view);
    // A touch counts as handed to the view under it once the finger has rested this long; a drag that
    // starts sooner always scrolls.
    static constexpr double kContentTouchDelay = 0.15;

    // Called on every reload of a table or collection view with its item count.
    std::function<void(long long totalItems)> reloadDataHook;
    // Rows or items over all sections; 0 for a plain scroll view.
    virtual long long totalDataCount() const { return 0; }

    void setBounds(const Rect& bounds) override;
    void drawRect(gfx::Painter& painter, const Rect& rect) override;

protected:
    void executeReloadDataHook();
    void didMoveToSuperview() override;

private:
    void ensurePan();
    void handlePan(PanGestureRecognizer& pan);
    Point clamped(Point offset) const;
    void scrolled();
    void notifyObservers(Change change);

    Size contentSize_;
    EdgeInsets inset_;
    bool scrollEnabled_ = true;
    bool dragging_ = false;
    bool decelerating_ = false;
    double zoomScale_ = 1;
    Point dragStart_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    struct ObserverEntry {
        std::shared_ptr<std::atomic<bool>> alive;
        std::shared_ptr<Observer> observer;
    };
    std::vector<ObserverEntry> observers_;
};

} // namespace ui
