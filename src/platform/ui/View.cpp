/*
 * Keeps a tree of rectangles and handles their geometry, order, layout, redraw requests, hit
 * testing and coordinate conversion. A view's place is stored as centre, bounds and transform; its
 * frame and the mapping to its superview are derived from these. Requests travel up the raw parent
 * pointers: a layout request marks the ancestors, and a redraw request climbs to the root to learn
 * whether a shown window holds the view. Layout then travels down, entering only marked branches.
 * Insertions and reorderings share one routine, which runs the move hooks in a fixed order around
 * the change of parent.
 */
#include "ui/View.h"

#include "base/RunLoop.h"
#include "ui/GestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

View::View(Rect frame)
{
    // Virtual calls made during construction stop at this class, so a subclass's boundsSizeChanged
    // does not see the initial size.
    View::setFrame(frame);
}

View::~View()
{
    // A child held elsewhere outlives this view and becomes the root of its own tree; its move
    // hooks are not called.
    for (auto& child : subviews_)
        child->parent_ = nullptr;
}

std::shared_ptr<View> View::superview() const
{
    if (!parent_)
        return nullptr;
    // Null also while the parent is not yet, or no longer, owned by a shared_ptr; code that must
    // work then uses the raw pointer.
    return std::static_pointer_cast<View>(parent_->weak_from_this().lock());
}

// Frame and bounds.

void View::setFrame(const Rect& frame)
{
    // Only the centre and the size are taken from the frame, so a scrolled bounds origin survives.
    // A frame at (10, 20) sized 100 x 50 gives the centre (60, 45).
    Rect f = frame.standardized();
    Size old = bounds_.size;
    if (transform_.isIdentity()) {
        center_ = f.center();
        bounds_.size = f.size;
    } else {
        // A transformed view keeps its transform; the frame moves its centre only.
        center_ = f.center();
    }
    if (!(old == bounds_.size))
        boundsSizeChanged(old);
    setNeedsDisplay();
}

Rect View::frame() const
{
    // The bounds' size is laid around zero so that the transform acts about the view's centre.
    // With size 100 x 50, centre (60, 45) and a scale of 2, the local rectangle (-50, -25, 100,
    // 50) becomes (-100, -50, 200, 100), and the frame is (-40, -5, 200, 100).
    Rect local(-bounds_.size.width / 2, -bounds_.size.height / 2, bounds_.size.width, bounds_.size.height);
    if (transform_.isIdentity())
        return local.offsetBy(center_.x, center_.y);
    return transform_.apply(local).offsetBy(center_.x, center_.y);
}

void View::setBounds(const Rect& bounds)
{
    // The centre stays put, so a new size grows or shrinks the frame evenly on both sides. A
    // change of origin alone, as in scrolling, asks for a redraw but not for layout.
    Size old = bounds_.size;
    if (bounds_ == bounds)
        return;
    bounds_ = bounds;
    if (!(old == bounds_.size))
        boundsSizeChanged(old);
    setNeedsDisplay();
}

void View::boundsSizeChanged(Size oldSize)
{
    // Autoresizing runs at once, layoutSubviews only in the next layout pass, so frames set there
    // override what the masks gave. An override that does not call this version loses both.
    setNeedsLayout();
    if (autoresizesSubviews)
        resizeSubviews(oldSize);
}

void View::setCenter(Point center)
{
    center_ = center;
    setNeedsDisplay();
}

void View::setTransform(const AffineTransform& transform)
{
    transform_ = transform;
    setNeedsDisplay();
}

AffineTransform View::transformToSuperview() const
{
    // Moves the middle of the bounds to zero, where the transform applies, and then to the centre.
    // Subtracting the bounds origin is what scrolls: with origin (0, 30), size 100 x 200 and
    // centre (50, 100), the offset is (0, -30), so content at y = 30 shows at the top edge.
    AffineTransform toCenter = AffineTransform::translation(
        -bounds_.origin.x - bounds_.size.width / 2, -bounds_.origin.y - bounds_.size.height / 2);
    if (transform_.isIdentity()) {
        toCenter.tx += center_.x;
        toCenter.ty += center_.y;
        return toCenter;
    }
    return toCenter.concat(transform_).concat(AffineTransform::translation(center_.x, center_.y));
}

void View::resizeSubviews(Size oldSize)
{
    // Each axis is split on its own. When a superview grows from 100 to 140 wide, a child at x =
    // 20, 60 wide, with flexible width and right margin has parts 60 and 20: the width gains 30
    // and the margin 10, which gives x = 20, width 90 and a right margin of 30.
    double dw = bounds_.size.width - oldSize.width;
    double dh = bounds_.size.height - oldSize.height;
    for (auto& child : subviews_) {
        unsigned mask = child->autoresizingMask_;
        if (mask == AutoresizingNone)
            continue;
        Rect f = child->frame();
        auto share = [](double delta, bool a, double va, bool b, double vb, bool c, double vc, double* outs) {
            // Splits `delta` among the flexible parts in proportion to their sizes (evenly when all 0).
            double total = (a ? va : 0) + (b ? vb : 0) + (c ? vc : 0);
            int count = int(a) + int(b) + int(c);
            outs[0] = outs[1] = outs[2] = 0;
            // With nothing flexible on this axis, the child keeps its leading edge and size, and
            // the far margin takes up the whole change.
            if (count == 0)
                return;
            double parts[3] = {va, vb, vc};
            bool flex[3] = {a, b, c};
            for (int i = 0; i < 3; ++i) {
                if (flex[i])
                    outs[i] = total > 0 ? delta * parts[i] / total : delta / count;
            }
        };
        double h[3], v[3];
        share(dw, mask & FlexibleLeftMargin, f.x(), mask & FlexibleWidth, f.width(),
            mask & FlexibleRightMargin, oldSize.width - f.x() - f.width(), h);
        share(dh, mask & FlexibleTopMargin, f.y(), mask & FlexibleHeight, f.height(),
            mask & FlexibleBottomMargin, oldSize.height - f.y() - f.height(), v);
        // The far margins' shares (h[2], v[2]) need no storing, as they follow from the rest. A
        // child whose size changes here autoresizes its own subviews in turn.
        child->setFrame({f.x() + h[0], f.y() + v[0], f.width() + h[1], f.height() + v[1]});
    }
}

// Appearance.

void View::setHidden(bool hidden)
{
    if (hidden_ == hidden)
        return;
    hidden_ = hidden;
    setNeedsDisplay();
}

void View::setAlpha(double alpha)
{
    alpha_ = std::clamp(alpha, 0.0, 1.0);
    setNeedsDisplay();
}

void View::setBackgroundColor(const Color& color)
{
    backgroundColor_ = color;
    setNeedsDisplay();
}

void View::setCornerRadius(double radius)
{
    cornerRadius_ = std::max(0.0, radius);
    setNeedsDisplay();
}

void View::setBorderWidth(double width)
{
    borderWidth_ = std::max(0.0, width);
    setNeedsDisplay();
}

void View::setBorderColor(const Color& color)
{
    borderColor_ = color;
    setNeedsDisplay();
}

void View::setClipsToBounds(bool clips)
{
    clipsToBounds_ = clips;
    setNeedsDisplay();
}

void View::setContentMode(ContentMode mode)
{
    contentMode_ = mode;
    setNeedsDisplay();
}

void View::setTintColor(const Color& color)
{
    hasTint_ = true;
    tint_ = color;
    tintColorDidChange();
    setNeedsDisplay();
}

Color View::tintColor() const
{
    // The nearest view with a tint wins, starting with this one. It is looked up on each read, so
    // a view moved under another superview takes that one's colour with nothing to update.
    for (const View* v = this; v; v = v->parent_) {
        if (v->hasTint_)
            return v->tint_;
    }
    return Color::rgb(0, 122, 255);
}

std::shared_ptr<View> View::viewWithTag(int tag)
{
    // Tags start at 0, so a search for 0 matches the first untagged view, often this one.
    if (tag_ == tag)
        return sharedView();
    for (auto& child : subviews_) {
        if (auto found = child->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

// Hierarchy.

void View::attach(const std::shared_ptr<View>& view, size_t index)
{
    // A view already in this list is only reordered: the move hooks, the window notification and
    // the layout request are left out.
    if (!view || view.get() == this)
        return;
    auto keep = view;
    bool sameParent = view->parent_ == this;
    // Read before the view is detached, since the way to its old window is lost with the parent
    // pointer.
    std::shared_ptr<Window> oldWindow = sameParent ? nullptr : view->window();
    if (sameParent) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        size_t from = static_cast<size_t>(it - subviews_.begin());
        subviews_.erase(it);
        // The index was counted with the view still in the list, and erasing it shifts the later
        // entries down. Moving A to index 2 in [A, B, C] leaves [B, C] and index 1, giving [B, A,
        // C].
        if (from < index && index > 0)
            --index;
    } else {
        // A move within one window leaves editing, and so the keyboard, alone.
        if (oldWindow && window() != oldWindow)
            view->endEditing(true);
        view->willMoveToSuperview(this);
        if (View* old = view->parent_)
            old->detachChild(view.get());
    }
    // Clamped after the removal and the hooks, which may have shortened the list; an index past
    // the end puts the view on top.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->parent_ = this;
    if (!sameParent) {
        view->didMoveToSuperview();
        didAddSubview(view.get());
        // Covers entering, leaving and changing windows; a move inside the same window is not
        // reported.
        if (view->window() != oldWindow)
            view->notifyMovedToWindow();
        // Must follow the new parent link: the request marks the new ancestors, without which a
        // layout from the window would pass over this branch.
        view->setNeedsLayout();
    }
    setNeedsDisplay();
}

void View::detachChild(View* child)
{
    // The hook runs while the child is still listed and linked. The caller must hold a reference
    // to the child, as the erase below may drop the list's last one.
    willRemoveSubview(child);
    auto it = std::find_if(
        subviews_.begin(), subviews_.end(), [child](const auto& v) { return v.get() == child; });
    if (it != subviews_.end())
        subviews_.erase(it);
    child->parent_ = nullptr;
    setNeedsDisplay();
}

void View::notifyMovedToWindow()
{
    didMoveToWindow();
    // Goes by index because a hook may add subviews and so reallocate the vector. A view hears of
    // the move before its subviews do.
    for (size_t i = 0; i < subviews_.size(); ++i)
        subviews_[i]->notifyMovedToWindow();
}

void View::addSubview(const std::shared_ptr<View>& view)
{
    attach(view, subviews_.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, size_t index)
{
    attach(view, index);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling)
{
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // The index is the sibling's place before the view is taken out; attach corrects it when both
    // share this superview. An unknown sibling puts the view on top.
    attach(view, it == subviews_.end() ? subviews_.size() : static_cast<size_t>(it - subviews_.begin()));
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling)
{
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    attach(view, it == subviews_.end() ? subviews_.size() : static_cast<size_t>(it - subviews_.begin()) + 1);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view)
{
    if (view && view->parent_ == this)
        attach(view, subviews_.size());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view)
{
    if (view && view->parent_ == this)
        attach(view, 0);
}

void View::removeFromSuperview()
{
    View* parent = parent_;
    if (!parent)
        return;
    // The superview's list may hold the last reference; without this one the view would be
    // destroyed inside detachChild, with hooks still to run.
    auto keep = weak_from_this().lock();
    bool hadWindow = window() != nullptr;
    // A text input leaving the window stops editing, and its keyboard goes with it.
    if (hadWindow)
        endEditing(true);
    willMoveToSuperview(nullptr);
    parent->detachChild(this);
    didMoveToSuperview();
    if (hadWindow)
        notifyMovedToWindow();
}

bool View::isDescendantOf(const View* view) const
{
    // A view counts as its own descendant, and a null argument gives false.
    for (const View* v = this; v; v = v->parent_) {
        if (v == view)
            return true;
    }
    return false;
}

std::shared_ptr<Window> View::window() const
{
    for (const View* v = this; v; v = v->parent_) {
        // Only the root is asked whether it is a window, so a detached tree gives null.
        if (!v->parent_) {
            const Window* w = v->asWindow();
            if (!w)
                return nullptr;
            return std::static_pointer_cast<Window>(
                std::const_pointer_cast<Responder>(w->weak_from_this().lock()));
        }
    }
    return nullptr;
}

std::shared_ptr<Responder> View::naturalNextResponder() const
{
    // For a controller's root view the controller comes next in the chain, ahead of the superview.
    if (auto controller = controller_.lock())
        return controller;
    return superview();
}

// Layout.

void View::setNeedsLayout()
{
    base::assertMainThread("View::setNeedsLayout");
    needsLayout_ = true;
    subtreeNeedsLayout_ = true;
    // Stops at the first marked ancestor, since those above it were marked along with it. Repeated
    // requests from one branch therefore cost little.
    for (View* parent = parent_; parent && !parent->subtreeNeedsLayout_; parent = parent->parent_)
        parent->subtreeNeedsLayout_ = true;
    setNeedsDisplay();
}

void View::layoutIfNeeded()
{
    // A layout may dirty what it lays out (a content size, a subview's frame): a few passes settle it.
    for (int pass = 0; pass < 4 && subtreeNeedsLayout_; ++pass) {
        // Both flags are cleared before the work they stand for, so a request made during layout
        // sets them again and earns another pass. The limit of four ends a layout that keeps
        // dirtying itself.
        subtreeNeedsLayout_ = false;
        if (needsLayout_) {
            needsLayout_ = false;
            // One strong reference spans both calls, so the controller gets the second even if its
            // other owners let go during layout.
            auto controller = controller_.lock();
            if (controller)
                controller->viewWillLayoutSubviews();
            layoutSubviews();
            if (controller)
                controller->viewDidLayoutSubviews();
        }
        // Layout may add subviews; index so that the vector may grow. A subtree with nothing to lay
        // out (most rows of a scrolled list) is passed over without being held.
        for (size_t i = 0; i < subviews_.size(); ++i) {
            if (!subviews_[i]->subtreeNeedsLayout_)
                continue;
            // Held because the child's layout may remove it from this list.
            auto child = subviews_[i];
            child->layoutIfNeeded();
        }
    }
}

Size View::sizeThatFits(Size) const
{
    return bounds_.size;
}

void View::sizeToFit()
{
    // Keeps the frame's origin, so the view grows or shrinks to the right and downwards. Without
    // an override of sizeThatFits the size stays as it is.
    Rect f = frame();
    Size s = sizeThatFits(f.size);
    setFrame({f.origin, s});
}

void View::drawRect(gfx::Painter&, const Rect&)
{
}

void View::setNeedsDisplay()
{
    if (shownRoot())
        Screen::displayChanged();
}

void View::setNeedsDisplayInRect(const Rect& rect)
{
    // The rectangle goes to the root's bounds coordinates first; the root's own transform then
    // places it where the window stands.
    if (const View* root = shownRoot())
        Screen::displayChanged(root->transformToSuperview().apply(convertRectTo(rect, nullptr)));
}

const View* View::shownRoot() const
{
    // Only a change someone can see asks for a frame: not one outside the shown windows (a tab or a
    // page not on screen) nor under a hidden or transparent view. The view's own hidden and alpha do
    // not count: hiding it is a change to show.
    const View* root = this;
    for (const View* v = parent_; v; v = v->parent_) {
        if (v->hidden_ || v->alpha_ <= 0)
            return nullptr;
        root = v;
    }
    const Window* window = root->asWindow();
    return window && window->isVisible() ? root : nullptr;
}

// Hit testing and coordinates.

std::shared_ptr<View> View::hitTest(Point point)
{
    if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01)
        return nullptr;
    // Tested before the subviews, so a part of a subview that sticks out of these bounds takes no
    // touches, even when it is drawn there.
    if (!pointInside(point))
        return nullptr;
    // Later subviews lie on top, so the search runs from the back of the list and the frontmost
    // hit wins.
    for (size_t i = subviews_.size(); i-- > 0;) {
        auto child = subviews_[i];
        Point local = child->transformToSuperview().inverted().apply(point);
        if (auto hit = child->hitTest(local))
            return hit;
    }
    return sharedView();
}

bool View::pointInside(Point point) const
{
    return bounds_.contains(point);
}

namespace {

// Own bounds coordinates → the root's coordinates (the window's when the view is in one).
AffineTransform toRoot(const View* view)
{
    AffineTransform t;
    for (const View* v = view; v; v = v->superviewPointer()) {
        // Stops short of the root's own transform: the result is in the root's bounds coordinates,
        // and for a root it is the identity.
        if (!v->superviewPointer())
            break;
        t = t.concat(v->transformToSuperview());
    }
    return t;
}

} // namespace

Point View::convertPointTo(Point point, const View* view) const
{
    // Goes by way of the root, so both views must be in the same tree for the result to mean
    // anything.
    Point inRoot = toRoot(this).apply(point);
    return view ? toRoot(view).inverted().apply(inRoot) : inRoot;
}

Point View::convertPointFrom(Point point, const View* view) const
{
    Point inRoot = view ? toRoot(view).apply(point) : point;
    return toRoot(this).inverted().apply(inRoot);
}

Rect View::convertRectTo(const Rect& rect, const View* view) const
{
    // Joins both steps into one transform and maps the rectangle once. A Rect cannot hold a tilt,
    // so stopping at the root between rotated views would lose its shape.
    AffineTransform t = toRoot(this);
    if (view)
        t = t.concat(toRoot(view).inverted());
    return t.apply(rect);
}

Rect View::convertRectFrom(const Rect& rect, const View* view) const
{
    AffineTransform t = view ? toRoot(view) : AffineTransform();
    t = t.concat(toRoot(this).inverted());
    return t.apply(rect);
}

// Gestures and editing.

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    if (!recognizer)
        return;
    // A recognizer serves one view at a time. Adding it again to the same view moves it to the end
    // of the list.
    if (auto old = recognizer->view())
        old->removeGestureRecognizer(recognizer);
    recognizers_.push_back(recognizer);
    recognizer->setView(std::static_pointer_cast<View>(shared_from_this()));
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
    // A recognizer that belongs to another view keeps its link to that view.
    if (it == recognizers_.end())
        return;
    (*it)->setView({});
    recognizers_.erase(it);
}

bool View::endEditing(bool force)
{
    auto current = Responder::currentFirstResponder();
    auto view = std::dynamic_pointer_cast<View>(current);
    // Nothing to end counts as success: no first responder, one that is not a view, or one outside
    // this subtree.
    if (!view || !view->isDescendantOf(this))
        return true;
    // Even a forced call asks first and overrides only a refusal. False comes back only when the
    // responder refuses and `force` is not set.
    if (view->resignFirstResponder())
        return true;
    if (!force)
        return false;
    view->resignFirstResponder(true);
    return true;
}

} // namespace ui
