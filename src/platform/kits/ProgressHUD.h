#pragma once

#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace kits {

// A progress HUD over a view: a rounded box centred in the view with an optional indicator (spinner,
// custom view or horizontal bar), a label and a multi-line details label. Each instance covers its
// superview; the class-level calls drive one shared HUD on the key window.
class ProgressHUD : public ui::View {
public:
    enum class Mode {
        Indeterminate, // spinner
        DeterminateHorizontalBar,
        CustomView,
        Text,
    };
    // Custom draws in the HUD's own colours, a white box with black content as nobody changes them.
    enum class Style { Dark, Light, Custom };

    explicit ProgressHUD(ui::Rect frame = {});
    // A HUD covering the view's bounds, not yet added.
    static std::shared_ptr<ProgressHUD> make(const std::shared_ptr<ui::View>& view);
    // Adds a HUD to the view and shows it.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<ui::View>& view, bool animated);
    // The topmost HUD among the view's subviews, or null.
    static std::shared_ptr<ProgressHUD> HUDForView(const std::shared_ptr<ui::View>& view);
    // Hides the topmost HUD of the view (removing it); false when there is none.
    static bool hideHUDForView(const std::shared_ptr<ui::View>& view, bool animated);

    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    const std::string& labelText() const { return label_->text(); }
    void setLabelText(const std::string& text);
    const std::string& detailsLabelText() const { return details_->text(); }
    void setDetailsLabelText(const std::string& text);
    const gfx::Font& labelFont() const { return label_->font(); }
    void setLabelFont(const gfx::Font& font);
    const gfx::Font& detailsLabelFont() const { return details_->font(); }
    void setDetailsLabelFont(const gfx::Font& font);
    // Space between the box's edge and its content, and between the pieces.
    double margin() const { return margin_; }
    void setMargin(double margin);
    // 0…1, for the bar.
    double progress() const { return progress_; }
    void setProgress(double progress);
    // Shown in CustomView mode; none shows only the texts.
    const std::shared_ptr<ui::View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<ui::View> view);
    Style style() const { return style_; }
    void setStyle(Style style);
    bool removeFromSuperViewOnHide = false;
    // Runs once the HUD is hidden.
    std::function<void()> completionBlock;

    void show(bool animated);
    void hide(bool animated);
    // Hides after `delay` seconds of the main loop's clock; a later show or hide cancels it.
    void hide(bool animated, double delay);
    bool isShowing() const { return showing_; }

    // The rounded box holding the content (tests read its frame).
    const std::shared_ptr<ui::View>& bezel() const { return bezel_; }
    const std::shared_ptr<ui::Label>& label() const { return label_; }
    const std::shared_ptr<ui::Label>& detailsLabel() const { return details_; }

    void layoutSubviews() override;
    void didMoveToSuperview() override;
    // Null in text mode: a toast never takes a tap from the screen under it. Otherwise the HUD holds
    // taps off the view it covers.
    std::shared_ptr<ui::View> hitTest(ui::Point point) override;

    // Class-level HUD on the key window (at most one at a time), in the default style (dark until set).
    static void setDefaultStyle(Style style);
    // Clear: the class-level HUD lies in a clear window over every other window but the alerts, so
    // no touch reaches the screens under it while it shows.
    enum class MaskType { None, Clear };
    static void setDefaultMaskType(MaskType mask);
    static MaskType defaultMaskType();
    static void show();
    static void showWithStatus(const std::string& status);
    // Shown with a mark and dismissed by themselves after a time that grows with the text.
    static void showInfoWithStatus(const std::string& status);
    static void showErrorWithStatus(const std::string& status);
    static void showSuccessWithStatus(const std::string& status);
    static void dismiss();
    static bool isVisible();
    // The shared HUD while it is on screen, else null.
    static std::shared_ptr<ProgressHUD> sharedHUD();
    // Seconds a status stays up.
    static double displayDurationForString(const std::string& status);

private:
    void applyStyle();
    void finishHide();
    static void showShared(const std::string& status, const std::string& mark, bool autoDismiss);

    Mode mode_ = Mode::Indeterminate;
    Style style_ = Style::Dark;
    double margin_ = 20;
    double progress_ = 0;
    bool showing_ = false;
    std::shared_ptr<ui::View> bezel_;
    std::shared_ptr<ui::View> indicator_;
    std::shared_ptr<ui::View> bar_;
    std::shared_ptr<ui::View> customView_;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::Label> details_;
    base::Timer hideTimer_;
};

} // namespace kits
