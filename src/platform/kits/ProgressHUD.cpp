/*
 * Draws and drives a status box in two ways: as a view that a caller adds to a parent, and as one
 * shared instance behind the static calls. Setters that can change the box's size ask for layout;
 * layoutSubviews then picks the top piece for the mode, measures the texts, and sizes and centres
 * the box. Showing and hiding work through alpha, showing_ and hideTimer_, and a hide ends in
 * finishHide, which may remove the view and runs the completion block. The static status calls go
 * through showShared, which finds the shared HUD again by a weak pointer and needs a window to
 * hold it.
 */
#include "kits/ProgressHUD.h"

#include "base/Log.h"
#include "base/Singleton.h"
#include "gfx/TextMeasure.h"
#include "ui/Application.h"
#include "ui/Window.h"

#include <algorithm>
#include <cmath>

namespace kits {

namespace {

constexpr double kIndicatorSide = 37;
constexpr double kBarWidth = 120;
constexpr double kBarHeight = 10;
// Vertical gap between stacked pieces; the space around them is margin_.
constexpr double kPadding = 4;

// Twelve spokes, brighter toward the head.
class SpinnerView : public ui::View {
public:
    SpinnerView()
        : ui::View({0, 0, kIndicatorSide, kIndicatorSide})
    {
    }
    ui::Color color = ui::Color::white(1);
    void drawRect(gfx::Painter& painter, const ui::Rect&) override
    {
        // The centre is 18.5 and a spoke ends 16 from it. The round cap adds 1.5, half the line
        // width, so the drawing reaches 17.5 and stays inside the 37-point square.
        const double c = kIndicatorSide / 2;
        painter.setStrokeColor(color);
        painter.setLineWidth(3);
        painter.setLineCap(gfx::LineCap::Round);
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            gfx::Path spoke;
            spoke.moveTo({c + 9 * std::cos(a), c + 9 * std::sin(a)});
            spoke.lineTo({c + 16 * std::cos(a), c + 16 * std::sin(a)});
            painter.save();
            // Alpha climbs from 0.25 at i = 0 to 1 at i = 11; save and restore keep one spoke's
            // alpha from carrying over to the next.
            painter.setAlpha(0.25 + 0.75 * i / 11.0);
            painter.strokePath(spoke);
            painter.restore();
        }
    }
};

// A capsule outline with a fill that grows from the left. Assigning the fields does not redraw, so
// setProgress and applyStyle call setNeedsDisplay after writing them.
class BarView : public ui::View {
public:
    BarView()
        : ui::View({0, 0, kBarWidth, kBarHeight})
    {
    }
    double progress = 0;
    ui::Color color = ui::Color::white(1);
    void drawRect(gfx::Painter& painter, const ui::Rect&) override
    {
        const ui::Rect b = bounds();
        painter.setStrokeColor(color);
        painter.setLineWidth(2);
        // Inset by 1, half the line width, so the outline is not cut at the view's edges.
        painter.strokeRoundedRect({1, 1, b.size.width - 2, b.size.height - 2}, (b.size.height - 2) / 2);
        const double inner = b.size.width - 8;
        // Clamped here because setProgress stores its value as given. The fill keeps 4 points free
        // at either end: 120 - 8 = 112, so 0.5 fills 56 and 1.7 is drawn as the full 112.
        const double w = inner * std::clamp(progress, 0.0, 1.0);
        if (w > 0) {
            painter.setFillColor(color);
            painter.fillRoundedRect({4, 4, w, b.size.height - 8}, (b.size.height - 8) / 2);
        }
    }
};

// State behind the static calls; HUDs placed by showHUDAddedTo are not tracked here.
struct SharedProgressHUD {
    ProgressHUD::Style defaultStyle = ProgressHUD::Style::Dark;
    ProgressHUD::MaskType defaultMask = ProgressHUD::MaskType::None;
    // The clear window of the masked HUD, kept while it shows.
    std::shared_ptr<ui::Window> maskWindow;
    // The window owns the shared HUD; this only finds it again.
    std::weak_ptr<ProgressHUD> hud;
};

SharedProgressHUD& sharedHudState()
{
    return base::Singleton<SharedProgressHUD>::instance();
}

} // namespace

// Builds the pieces once; layoutSubviews later hides those the mode does not use. applyStyle comes
// last because it recolours pieces that must exist by then. Alpha starts at 0, so nothing is seen
// until show runs.
ProgressHUD::ProgressHUD(ui::Rect frame)
    : ui::View(frame)
{
    bezel_ = std::make_shared<ui::View>();
    bezel_->setCornerRadius(5);
    bezel_->setClipsToBounds(true);
    addSubview(bezel_);
    indicator_ = std::make_shared<SpinnerView>();
    bezel_->addSubview(indicator_);
    bar_ = std::make_shared<BarView>();
    bar_->setHidden(true);
    bezel_->addSubview(bar_);
    label_ = std::make_shared<ui::Label>();
    label_->setFont(gfx::Font::boldSystemFont(16));
    label_->setTextAlignment(gfx::TextAlignment::Center);
    bezel_->addSubview(label_);
    details_ = std::make_shared<ui::Label>();
    details_->setFont(gfx::Font::boldSystemFont(12));
    details_->setTextAlignment(gfx::TextAlignment::Center);
    details_->setNumberOfLines(0);
    // The box is measured for wrapped lines; the label draws them so.
    details_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    // Statuses come from the service: a huge one must not hold up the screen.
    details_->setCharacterLimit(ui::Label::kNoticeCharacters);
    bezel_->addSubview(details_);
    setAlpha(0);
    applyStyle();
}

std::shared_ptr<ProgressHUD> ProgressHUD::make(const std::shared_ptr<ui::View>& view)
{
    // A null view gives an empty frame; didMoveToSuperview sizes the HUD once it gets a parent.
    auto hud = std::make_shared<ProgressHUD>(view ? view->bounds() : ui::Rect{});
    hud->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    return hud;
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<ui::View>& view, bool animated)
{
    auto hud = make(view);
    if (view)
        view->addSubview(hud);
    hud->show(animated);
    return hud;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const std::shared_ptr<ui::View>& view)
{
    if (!view)
        return nullptr;
    // Walks from the end of the list, where the frontmost subview lies. It looks at direct
    // children only, so a HUD deeper in the tree is not found.
    const auto& subs = view->subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it))
            return hud;
    return nullptr;
}

bool ProgressHUD::hideHUDForView(const std::shared_ptr<ui::View>& view, bool animated)
{
    auto hud = HUDForView(view);
    if (!hud)
        return false;
    // Set before hide, since an unanimated hide runs finishHide at once and the flag is read
    // there. The result is true for any HUD found, even one already fading out.
    hud->removeFromSuperViewOnHide = true;
    hud->hide(animated);
    return true;
}

void ProgressHUD::setMode(Mode mode)
{
    // Which piece is visible is settled in layoutSubviews, not here.
    mode_ = mode;
    setNeedsLayout();
}

void ProgressHUD::setLabelText(const std::string& text)
{
    label_->setText(text);
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelText(const std::string& text)
{
    details_->setText(text);
    setNeedsLayout();
}

void ProgressHUD::setLabelFont(const gfx::Font& font)
{
    label_->setFont(font);
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelFont(const gfx::Font& font)
{
    details_->setFont(font);
    setNeedsLayout();
}

void ProgressHUD::setMargin(double margin)
{
    margin_ = margin;
    setNeedsLayout();
}

void ProgressHUD::setProgress(double progress)
{
    progress_ = progress;
    // The bar's size does not depend on the progress, so a redraw is enough and no layout is asked
    // for. The cast relies on the constructor having put a BarView in bar_.
    static_cast<BarView&>(*bar_).progress = progress;
    bar_->setNeedsDisplay();
}

void ProgressHUD::setCustomView(std::shared_ptr<ui::View> view)
{
    // The old view leaves the bezel before the new one enters; passing null just clears it.
    if (customView_)
        customView_->removeFromSuperview();
    customView_ = std::move(view);
    if (customView_)
        bezel_->addSubview(customView_);
    setNeedsLayout();
}

void ProgressHUD::setStyle(Style style)
{
    style_ = style;
    applyStyle();
}

// Recolours the built-in pieces in place. A custom view is left alone, which is why showShared
// colours its mark itself.
void ProgressHUD::applyStyle()
{
    // Light and the custom style's untouched colours look alike.
    const bool dark = style_ == Style::Dark;
    const ui::Color content = dark ? ui::Color::white(1) : ui::Color::black();
    bezel_->setBackgroundColor(dark ? ui::Color::black().withAlpha(0.8) : ui::Color::white(0.95));
    label_->setTextColor(content);
    details_->setTextColor(content);
    static_cast<SpinnerView&>(*indicator_).color = dark ? ui::Color::white(1) : ui::Color::white(0.3);
    static_cast<BarView&>(*bar_).color = content;
    indicator_->setNeedsDisplay();
    bar_->setNeedsDisplay();
}

std::shared_ptr<ui::View> ProgressHUD::hitTest(ui::Point point)
{
    // A text-only HUD is a toast: the screen under it keeps its taps.
    if (mode_ == Mode::Text)
        return nullptr;
    return ui::View::hitTest(point);
}

void ProgressHUD::didMoveToSuperview()
{
    // Covers the parent whatever frame the HUD was made with. After a removal there is no parent
    // and the frame stays as it was.
    if (auto parent = superview())
        setFrame(parent->bounds());
}

// Measures first, then sizes the box, then stacks the pieces from the top: indicator, label,
// details. For example, in a 320 x 480 view with margin 20, a 37-point spinner over a 100 x 20
// label gives a content height of 37 + 20 + 4 = 61 and a box of 140 x 101 at (90, 190). Inside it
// the spinner sits at y = 20 and the label at y = 61.
void ProgressHUD::layoutSubviews()
{
    const ui::Rect b = bounds();
    // Two margins lie inside the box and two are kept outside it, so a 320-point view with margin
    // 20 leaves 240 for text. The max stops a narrow view from giving a negative width.
    const double maxWidth = std::max(0.0, b.size.width - 4 * margin_);

    std::shared_ptr<ui::View> top;
    indicator_->setHidden(mode_ != Mode::Indeterminate);
    bar_->setHidden(mode_ != Mode::DeterminateHorizontalBar);
    if (customView_)
        customView_->setHidden(mode_ != Mode::CustomView);
    if (mode_ == Mode::Indeterminate)
        top = indicator_;
    else if (mode_ == Mode::DeterminateHorizontalBar)
        top = bar_;
    else if (mode_ == Mode::CustomView)
        top = customView_;

    // CustomView mode with no view set, like Text mode, leaves top null, and the box then holds
    // the texts alone.
    ui::Size topSize = top ? top->frame().size : ui::Size{};
    ui::Size labelSize;
    if (!label_->text().empty()) {
        labelSize = gfx::measureText(label_->laidOutText(), label_->font(), {maxWidth, 0},
            gfx::TextOptions{gfx::LineBreakMode::TruncateTail, 1});
        // Rounded up so a fractional measure does not cut the text, then held to maxWidth, which
        // the rounding could pass.
        labelSize = {std::min(std::ceil(labelSize.width), maxWidth), std::ceil(labelSize.height)};
    }
    ui::Size detailsSize;
    if (!details_->text().empty()) {
        // The box stays inside the view, so a long text shows its start: lines past it are left out.
        const double room = std::max(details_->font().lineHeight(),
            b.size.height - 4 * margin_ - topSize.height - labelSize.height - 2 * kPadding);
        detailsSize = gfx::measureText(details_->laidOutText(), details_->font(), {maxWidth, room});
        detailsSize = {std::min(std::ceil(detailsSize.width), maxWidth), std::ceil(detailsSize.height)};
    }
    label_->setHidden(labelSize.height == 0);
    details_->setHidden(detailsSize.height == 0);

    double contentWidth = std::max({topSize.width, labelSize.width, detailsSize.width});
    double contentHeight = 0;
    int pieces = 0;
    // A piece of zero height adds neither height nor a gap; place skips the same pieces, so the
    // stack fills the box exactly.
    for (double h : {topSize.height, labelSize.height, detailsSize.height})
        if (h > 0) {
            contentHeight += h;
            ++pieces;
        }
    if (pieces > 1)
        contentHeight += kPadding * (pieces - 1);

    const ui::Size box{contentWidth + 2 * margin_, contentHeight + 2 * margin_};
    bezel_->setFrame({std::round((b.size.width - box.width) / 2),
        std::round((b.size.height - box.height) / 2), box.width, box.height});

    double y = margin_;
    auto place = [&](const std::shared_ptr<ui::View>& view, ui::Size size) {
        if (!view || size.height <= 0)
            return;
        view->setFrame({std::round((box.width - size.width) / 2), y, size.width, size.height});
        y += size.height + kPadding;
    };
    place(top, topSize);
    place(label_, labelSize);
    place(details_, detailsSize);
}

void ProgressHUD::show(bool animated)
{
    // Cancels a pending delayed hide, so a dismissal timed for an earlier status cannot take down
    // this one.
    hideTimer_.invalidate();
    showing_ = true;
    setNeedsLayout();
    if (animated)
        ui::View::animate(0.3, [this] { setAlpha(1); });
    else
        setAlpha(1);
}

void ProgressHUD::hide(bool animated)
{
    // The timer is cancelled even when nothing is showing. The early return then keeps a second
    // hide from starting another fade.
    hideTimer_.invalidate();
    if (!showing_)
        return;
    showing_ = false;
    if (!animated) {
        setAlpha(0);
        finishHide();
        return;
    }
    std::weak_ptr<ProgressHUD> weak = sharedAs<ProgressHUD>();
    ui::View::animate(
        0.3, [this] { setAlpha(0); },
        [weak](bool) {
            // If show ran during the fade, showing_ is true again: the HUD then stays in place and
            // its completion block waits for a later hide.
            if (auto self = weak.lock(); self && !self->showing_)
                self->finishHide();
        });
}

void ProgressHUD::hide(bool animated, double delay)
{
    std::weak_ptr<ProgressHUD> weak = sharedAs<ProgressHUD>();
    // The time counts from the next turn of the loop: work that holds up the turn that showed the
    // status (a page reloading after a payment) must not use up the time it is on screen.
    hideTimer_ = base::RunLoop::main().schedule(0, false, [weak, animated, delay] {
        // The second timer takes the first one's place in hideTimer_, so show or hide can cancel
        // the wait at either stage. The weak pointers let the HUD be destroyed meanwhile.
        if (auto self = weak.lock())
            self->hideTimer_ = base::RunLoop::main().schedule(delay, false, [weak, animated] {
                if (auto alive = weak.lock())
                    alive->hide(animated);
            });
    });
}

void ProgressHUD::finishHide()
{
    // Removing may drop the last owner.
    auto keep = sharedView();
    if (removeFromSuperViewOnHide)
        removeFromSuperview();
    // The block is taken out and the member cleared before the call, so it runs once and may
    // itself install a new block. The removal above has already happened when it runs.
    if (auto done = std::move(completionBlock)) {
        completionBlock = nullptr;
        done();
    }
}

void ProgressHUD::setDefaultStyle(Style style)
{
    sharedHudState().defaultStyle = style;
}

// Shows the status in the shared HUD, building one if needed. An empty mark means the spinner;
// otherwise the mark becomes a custom view. With a Clear mask the HUD goes into the mask window,
// so no key window is needed; without either window the call logs and shows nothing.
void ProgressHUD::showShared(const std::string& status, const std::string& mark, bool autoDismiss)
{
    std::shared_ptr<ui::Window> window = ui::Application::shared().keyWindow();
    auto& state = sharedHudState();
    if (state.defaultMask == MaskType::Clear) {
        if (!state.maskWindow) {
            state.maskWindow = std::make_shared<ui::Window>();
            state.maskWindow->setWindowLevel(ui::Window::kLevelAlert - 1);
            state.maskWindow->setBackgroundColor(ui::Color::clear());
        }
        state.maskWindow->setVisible(true);
        window = state.maskWindow;
    }
    if (!window) {
        base::log(base::LogLevel::Debug, "progress HUD: no key window");
        return;
    }
    auto hud = sharedHudState().hud.lock();
    // A live HUD is reused only while it sits in the wanted window. After a change of window it is
    // taken out of the old one and a new one is made, which keeps the shared HUD single.
    if (!hud || hud->superviewPointer() != window.get()) {
        if (hud)
            hud->removeFromSuperview();
        hud = make(window);
        hud->removeFromSuperViewOnHide = true;
        window->addSubview(hud);
        sharedHudState().hud = hud;
    }
    window->bringSubviewToFront(hud);
    hud->setStyle(sharedHudState().defaultStyle);
    hud->setLabelText(status);
    // A role given to an earlier status (words the service wrote) is not this one's.
    hud->label()->accessibilityIdentifier.clear();
    if (mark.empty()) {
        hud->setCustomView(nullptr);
        hud->setMode(Mode::Indeterminate);
    } else {
        // Takes the spinner's size, so the box keeps its measure when the mark replaces the
        // spinner under the same text.
        auto markLabel = std::make_shared<ui::Label>(ui::Rect{0, 0, kIndicatorSide, kIndicatorSide});
        markLabel->setText(mark);
        markLabel->setFont(gfx::Font::boldSystemFont(28));
        markLabel->setTextAlignment(gfx::TextAlignment::Center);
        // Reads the colour that setStyle gave the label above, so the style has to be applied
        // first.
        markLabel->setTextColor(hud->label()->textColor());
        hud->setCustomView(markLabel);
        hud->setMode(Mode::CustomView);
    }
    hud->show(true);
    if (window == state.maskWindow) {
        // finishHide uses the block up, so it is set again at each masked show. The window is just
        // made invisible and stays stored for the next one.
        hud->completionBlock = [] {
            if (auto& mask = sharedHudState().maskWindow)
                mask->setVisible(false);
        };
    }
    // Must come after show, which cancels hideTimer_ and would undo the dismissal.
    if (autoDismiss)
        hud->hide(true, displayDurationForString(status));
}

void ProgressHUD::show()
{
    showShared({}, {}, false);
}
void ProgressHUD::showWithStatus(const std::string& status)
{
    showShared(status, {}, false);
}
void ProgressHUD::showInfoWithStatus(const std::string& status)
{
    showShared(status, "!", true);
}
void ProgressHUD::showErrorWithStatus(const std::string& status)
{
    showShared(status, "\u2715", true);
}
void ProgressHUD::showSuccessWithStatus(const std::string& status)
{
    showShared(status, "\u2713", true);
}

void ProgressHUD::dismiss()
{
    auto& state = sharedHudState();
    if (auto hud = state.hud.lock())
        hud->hide(true);
    // Forgetting the HUD now makes a status shown during the fade get a new HUD; the old one stays
    // in its window until finishHide removes it.
    state.hud.reset();
    // The mask goes at once: the screens under it take touches again.
    if (state.maskWindow)
        state.maskWindow->setVisible(false);
}

void ProgressHUD::setDefaultMaskType(MaskType mask)
{
    sharedHudState().defaultMask = mask;
}

ProgressHUD::MaskType ProgressHUD::defaultMaskType()
{
    return sharedHudState().defaultMask;
}

bool ProgressHUD::isVisible()
{
    // showing_ drops when a hide begins, so a HUD that is still fading out already counts as not
    // visible.
    auto hud = sharedHudState().hud.lock();
    return hud && hud->isShowing();
}

std::shared_ptr<ProgressHUD> ProgressHUD::sharedHUD()
{
    auto hud = sharedHudState().hud.lock();
    return hud && hud->isShowing() ? hud : nullptr;
}

double ProgressHUD::displayDurationForString(const std::string& status)
{
    size_t characters = 0;
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so a three-byte Chinese
    // character counts once and not three times.
    for (unsigned char c : status)
        if ((c & 0xC0) != 0x80)
            ++characters;
    // Half a second plus 0.06 per character, held between 1.5 and 5: 10 characters give 1.1,
    // raised to 1.5; 50 give 3.5; from 75 on it stays at 5.
    return std::min(std::max(0.5 + 0.06 * static_cast<double>(characters), 1.5), 5.0);
}

} // namespace kits
