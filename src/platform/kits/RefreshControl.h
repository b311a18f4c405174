#pragma once

#include "ui/ActivityIndicatorView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kits {

// The states of every pull-to-refresh piece; the numbers are what the client stores and compares.
enum class RefreshState { Idle = 1, Pulling = 2, Refreshing = 3, WillRefresh = 4, NoMoreData = 5 };

// What a header or footer shares: attaching to a scroll view (the superview), following its offset and
// content size whatever changes them (a drag, code, a reload) and its pan's state, the state with a
// title per state, the pull percentage and the refresh call-back.
class RefreshComponent : public ui::View {
public:
    using RefreshingBlock = std::function<void()>;
    static constexpr double kFastAnimation = 0.25;
    static constexpr double kSlowAnimation = 0.4;

    explicit RefreshComponent(ui::Rect frame = {});

    RefreshingBlock refreshingBlock;
    // Sent after the block, with the component, while the target lives.
    void setRefreshingTarget(std::weak_ptr<void> target, std::function<void(RefreshComponent&)> action);

    RefreshState state() const { return state_; }
    virtual void setState(RefreshState state);
    void beginRefreshing();
    virtual void endRefreshing();
    bool isRefreshing() const
    {
        return state_ == RefreshState::Refreshing || state_ == RefreshState::WillRefresh;
    }

    double pullingPercent() const { return pullingPercent_; }
    void setPullingPercent(double percent);
    bool isAutomaticallyChangeAlpha() const { return autoAlpha_; }
    void setAutomaticallyChangeAlpha(bool change);

    // A nil-like empty title is stored like any other; the state label shows it.
    void setTitle(const std::string& title, RefreshState state);
    std::string titleForState(RefreshState state) const;
    const std::map<RefreshState, std::string>& stateTitles() const { return titles_; }

    std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_.lock(); }
    const ui::EdgeInsets& scrollViewOriginalInset() const { return originalInset_; }

    void layoutSubviews() override;
    void willMoveToSuperview(ui::View* newSuperview) override;
    void didMoveToWindow() override;
    void drawRect(gfx::Painter& painter, const ui::Rect& rect) override;

    // Queues the block and the target's action for the next turn of the main loop.
    void executeRefreshingCallback();

protected:
    // Called once by the first layout or attachment; subclasses call the base first.
    virtual void prepare();
    void ensurePrepared();
    virtual void placeSubviews() { }
    virtual void scrollViewContentOffsetDidChange() { }
    virtual void scrollViewContentSizeDidChange() { }
    virtual void scrollViewPanStateDidChange() { }
    virtual void titlesChanged() { }
    // The list's inset is written through here so the saved inset stays the reference.
    void setOriginalInset(const ui::EdgeInsets& inset) { originalInset_ = inset; }

private:
    void observe(const std::shared_ptr<ui::ScrollView>& scrollView);
    void stopObserving();
    void listChanged(ui::ScrollView::Change change);
    void panChanged();

    RefreshState state_ = RefreshState::Idle;
    double pullingPercent_ = 0;
    bool autoAlpha_ = false;
    bool prepared_ = false;
    std::map<RefreshState, std::string> titles_;
    std::weak_ptr<ui::ScrollView> scrollView_;
    ui::EdgeInsets originalInset_;
    std::weak_ptr<void> target_;
    std::function<void(RefreshComponent&)> action_;
    base::ObserverToken listObservation_;
    // The pan's action cannot be removed: it checks this token, replaced on every attachment.
    std::shared_ptr<int> panObservation_;
    ui::GestureState lastPanState_ = ui::GestureState::Possible;
};

// The pull-down header: 54 points above the content; pulled past its height it turns pulling, and
// released there it refreshes (unless `refreshesOnRelease` is off). Each completed refresh stores its
// time in the user defaults under `lastUpdatedTimeKey` (nothing is stored with an empty key).
class RefreshHeader : public RefreshComponent {
public:
    static constexpr double kHeight = 54;
    static constexpr const char* kDefaultLastUpdatedTimeKey = "RefreshHeaderLastUpdatedTimeKey";

    static std::shared_ptr<RefreshHeader> headerWithRefreshingBlock(RefreshingBlock block);

    double ignoredScrollViewContentInsetTop = 0;
    double insetTDelta() const { return insetTDelta_; }
    bool refreshesOnRelease = true;

    const std::string& lastUpdatedTimeKey() const { return lastUpdatedTimeKey_; }
    virtual void setLastUpdatedTimeKey(const std::string& key);
    // Seconds since 1970 of the last completed refresh under the key.
    std::optional<double> lastUpdatedTime() const;

    void setState(RefreshState state) override;

    // The standard header's arrow and spinner, made on first use, so a header that never asks shows
    // neither. The arrow points down, turns up once the list is pulled past the header's height and
    // hides while refreshing, when the spinner turns in its place.
    std::shared_ptr<ui::ImageView> arrowView();
    std::shared_ptr<ui::ActivityIndicatorView> loadingView();

protected:
    void prepare() override;
    void placeSubviews() override;
    void scrollViewContentOffsetDidChange() override;
    // Centres the arrow and the spinner vertically, just left of a centred text this wide.
    void placeArrowAndSpinner(double textWidth);

private:
    void arrowAndSpinnerFollow(RefreshState state, RefreshState old);

    double insetTDelta_ = 0;
    std::string lastUpdatedTimeKey_ = kDefaultLastUpdatedTimeKey;
    std::shared_ptr<ui::ImageView> arrowView_;
    std::shared_ptr<ui::ActivityIndicatorView> loadingView_;
};

// The list footer: it shows the title of its state, and in the no-more-data state it stays there
// until reset (a new pull of the header resets it).
class RefreshFooter : public RefreshComponent {
public:
    static constexpr double kHeight = 44;

    void endRefreshingWithNoMoreData();
    void resetNoMoreData();
    std::shared_ptr<ui::Label> stateLabel();
    void setState(RefreshState state) override;

protected:
    void prepare() override;
    void placeSubviews() override;
    void titlesChanged() override;

private:
    std::shared_ptr<ui::Label> stateLabel_;
};

// Right under the content; refreshes by itself once the list is scrolled to show it whole.
class RefreshAutoFooter : public RefreshFooter {
public:
    static std::shared_ptr<RefreshAutoFooter> footerWithRefreshingBlock(RefreshingBlock block);

protected:
    void placeSubviews() override;
    void scrollViewContentOffsetDidChange() override;
    void scrollViewContentSizeDidChange() override;
    void willMoveToSuperview(ui::View* newSuperview) override;
};

// Hidden under the content until the list is pulled up past it; released there it refreshes. A list
// the wheel brings to its end refreshes on arrival. Once the list has ended it says so right under a
// short list, keeping its room under the content so the list scrolls to show it whole.
class RefreshBackFooter : public RefreshFooter {
public:
    static std::shared_ptr<RefreshBackFooter> footerWithRefreshingBlock(RefreshingBlock block);
    void setState(RefreshState state) override;

protected:
    void placeSubviews() override;
    void scrollViewContentOffsetDidChange() override;
    void scrollViewContentSizeDidChange() override;

private:
    double happenOffsetY() const;
    // Half a point: the offset the wheel stops at and the footer's threshold may differ by rounding.
    static constexpr double kEndSlack = 0.5;
    double lastBottomDelta_ = 0;
    double lastOffsetY_ = 0;
};

// Installing on a list: a header goes in as the lowest subview, a footer on top; a new one replaces
// (and removes) the old.
void setRefreshHeader(ui::ScrollView& scrollView, const std::shared_ptr<RefreshHeader>& header);
std::shared_ptr<RefreshHeader> refreshHeader(const ui::ScrollView& scrollView);
void setRefreshFooter(ui::ScrollView& scrollView, const std::shared_ptr<RefreshFooter>& footer);
std::shared_ptr<RefreshFooter> refreshFooter(const ui::ScrollView& scrollView);

} // namespace kits
