#pragma once

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Painter.h"
#include "ui/Responder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

using gfx::AffineTransform;
using gfx::Color;
using gfx::EdgeInsets;
using gfx::Point;
using gfx::Rect;
using gfx::Size;

class GestureRecognizer;
class ViewController;
class Window;

// Which margins and sides follow the superview when its size changes.
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// A rectangle on screen with subviews, laid out by frames. The frame lives in the superview's
// coordinates; the bounds are the view's own (their origin scrolls the content). Create views with
// std::make_shared: the tree keeps subviews strongly and superviews weakly.
class View : public Responder {
public:
    explicit View(Rect frame = {});
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry.
    virtual void setFrame(const Rect& frame);
    Rect frame() const;
    virtual void setBounds(const Rect& bounds);
    const Rect& bounds() const { return bounds_; }
    void setCenter(Point center);
    Point center() const { return center_; }
    void setTransform(const AffineTransform& transform);
    const AffineTransform& transform() const { return transform_; }
    // Own bounds coordinates → the superview's bounds coordinates.
    AffineTransform transformToSuperview() const;

    // Appearance.
    void setHidden(bool hidden);
    bool isHidden() const { return hidden_; }
    void setAlpha(double alpha);
    double alpha() const { return alpha_; }
    void setBackgroundColor(const Color& color);
    const Color& backgroundColor() const { return backgroundColor_; }
    void setCornerRadius(double radius);
    double cornerRadius() const { return cornerRadius_; }
    void setBorderWidth(double width);
    double borderWidth() const { return borderWidth_; }
    void setBorderColor(const Color& color);
    const Color& borderColor() const { return borderColor_; }
    void setClipsToBounds(bool clips);
    bool clipsToBounds() const { return clipsToBounds_; }
    void setContentMode(ContentMode mode);
    ContentMode contentMode() const { return contentMode_; }
    // Inherited from the superview when not set.
    void setTintColor(const Color& color);
    Color tintColor() const;
    virtual void tintColorDidChange() { }

    // Identity.
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // The view itself or the first descendant (depth first) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);
    std::string accessibilityIdentifier;
    std::string accessibilityLabel;

    // Interaction.
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    bool exclusiveTouch = false;
    bool multipleTouchEnabled = false;

    // Hierarchy.
    std::shared_ptr<View> superview() const;
    // The superview without taking a reference (for walks up the tree).
    View* superviewPointer() const { return parent_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void removeFromSuperview();
    bool isDescendantOf(const View* view) const;
    // The window holding the view, or null.
    std::shared_ptr<Window> window() const;
    // This view as a window, or null: cheaper than a dynamic_cast on every redraw request.
    virtual const Window* asWindow() const { return nullptr; }
    std::shared_ptr<View> sharedView() { return std::static_pointer_cast<View>(shared_from_this()); }

    // Layout. Main thread only (checked in debug builds).
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view and every descendant that asked for it.
    void layoutIfNeeded();
    virtual void layoutSubviews() { }
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    unsigned autoresizingMask() const { return autoresizingMask_; }
    bool autoresizesSubviews = true;

    // Drawing: the content under the subviews, in bounds coordinates.
    virtual void drawRect(gfx::Painter& painter, const Rect& rect);
    // The text the view draws, for a check of a screen's layout; nullopt when it draws none.
    struct DrawnText {
        std::string text;
        // Where its ink falls, in bounds coordinates.
        Rect ink;
        // Part of it is not shown: an ellipsis, lines left out, letters cut at an edge.
        bool cut = false;
        // The cut shows its mark: an ellipsis, with no line left out and no letter cut at an edge.
        bool ellipsized = false;
    };
    virtual std::optional<DrawnText> drawnText() const { return std::nullopt; }
    // Asks for a redraw; the window shows it on its next frame.
    void setNeedsDisplay();
    // Asks for a redraw of `rect` (bounds coordinates) alone: the window may draw only that part anew.
    void setNeedsDisplayInRect(const Rect& rect);

    // Hit testing, in the view's bounds coordinates.
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;

    // Coordinates. A null view means the window (or the root of the tree).
    Point convertPointTo(Point point, const View* view) const;
    Point convertPointFrom(Point point, const View* view) const;
    Rect convertRectTo(const Rect& rect, const View* view) const;
    Rect convertRectFrom(const Rect& rect, const View* view) const;

    // Gestures.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // Resigns the first responder inside this view; with `force` even when it refuses.
    bool endEditing(bool force);

    // The controller whose root view this is.
    std::shared_ptr<ViewController> viewController() const { return controller_.lock(); }
    void setViewController(std::weak_ptr<ViewController> controller) { controller_ = std::move(controller); }

    // Animations: the final state is applied at once and the completion (finished = true) runs on the
    // next turn of the main loop, so tests stay instant.
    using Animations = std::function<void()>;
    using Completion = std::function<void(bool finished)>;
    enum AnimationOptions : unsigned {
        AnimationNone = 0,
        AllowUserInteraction = 1 << 1,
        BeginFromCurrentState = 1 << 2,
        Repeat = 1 << 3,
        Autoreverse = 1 << 4,
        CurveEaseInOut = 0,
        CurveEaseIn = 1 << 16,
        CurveEaseOut = 2 << 16,
        CurveLinear = 3 << 16,
        TransitionCrossDissolve = 5 << 20,
        TransitionFlipFromLeft = 1 << 20,
        TransitionFlipFromRight = 2 << 20,
    };
    static void animate(double duration, const Animations& changes, Completion completion = nullptr);
    static void animate(double duration, double delay, unsigned options, const Animations& changes,
        Completion completion = nullptr);
    static void animateSpring(double duration, double delay, double damping, double velocity,
        unsigned options, const Animations& changes, Completion completion = nullptr);
    // Keyframes are added with addKeyframe inside `keyframes`; they apply in order.
    static void animateKeyframes(double duration, double delay, unsigned options, const Animations& keyframes,
        Completion completion = nullptr);
    static void addKeyframe(double relativeStart, double relativeDuration, const Animations& changes);
    static void transition(const std::shared_ptr<View>& view, double duration, unsigned options,
        const Animations& changes, Completion completion = nullptr);
    static void performWithoutAnimation(const Animations& changes);
    // Nonzero inside an animation block.
    static int animationDepth();

    // Called by the hierarchy.
    virtual void willMoveToSuperview(View* /*newSuperview*/) { }
    virtual void didMoveToSuperview() { }
    virtual void didMoveToWindow() { }
    virtual void didAddSubview(View* /*subview*/) { }
    virtual void willRemoveSubview(View* /*subview*/) { }

protected:
    std::shared_ptr<Responder> naturalNextResponder() const override;
    // The bounds' size changed (layout is asked for and subviews autoresized).
    virtual void boundsSizeChanged(Size oldSize);

private:
    void attach(const std::shared_ptr<View>& view, size_t index);
    void detachChild(View* child);
    void resizeSubviews(Size oldSize);
    void notifyMovedToWindow();
    // The root of the shown window holding the view, unless a hidden or transparent view lies between.
    const View* shownRoot() const;

    Point center_;
    Rect bounds_;
    AffineTransform transform_;
    bool hidden_ = false;
    double alpha_ = 1;
    Color backgroundColor_ = Color::clear();
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    bool clipsToBounds_ = false;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    bool hasTint_ = false;
    Color tint_;
    int tag_ = 0;
    bool userInteractionEnabled_ = true;
    bool needsLayout_ = true;
    bool subtreeNeedsLayout_ = true;
    unsigned autoresizingMask_ = AutoresizingNone;
    // Not owning: the superview clears it before it goes, so it works during construction too.
    View* parent_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::weak_ptr<ViewController> controller_;
};

} // namespace ui
