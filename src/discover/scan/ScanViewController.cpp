/*
 * Runs the camera under a scan frame and turns the first reported code into a single result for
 * the delegate. Loading the view builds the layers and starts the session, whose handlers feed the
 * picture view and the code reader. A shared finished flag is set by both cancelling and reading,
 * so whichever comes first ends the scan and later codes are ignored.
 */
#include "discover/scan/ScanViewController.h"

#include "core/util/QLLocalizable.h"
#include "uikit/controls/BoxView.h"
#include "uikit/support/HNPExtension.h"
#include "web/routes/KRPostJumpTool.h"

#include "kits/SystemSound.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

void ScanViewController::viewDidLoad()
{
    ScanScreen::viewDidLoad();
    view()->accessibilityIdentifier = "scanner";
    startScan();
}

void ScanViewController::startScan()
{
    view()->setBackgroundColor(ui::Color::rgb(0, 0, 0));
    // Added before the frame and the cancel button, so the camera's picture lies beneath both.
    layer_ = std::make_shared<ui::ImageView>(view()->bounds());
    layer_->setContentMode(ui::ContentMode::ScaleAspectFit);
    layer_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view()->addSubview(layer_);

    const gfx::Size screen = ui::Screen::main().size();
    boxView_ = BoxView::make({0, 0, screen.width, screen.height});
    view()->addSubview(boxView_);

    cancelButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{12, 30, 25, 32});
    cancelButton_->setImageEdgeInsets({5, 5, 8.5, 10});
    if (auto back = gfx::Image::named(wire("3.0-返回.png")))
        cancelButton_->setImage(HNPExtension::imageByTintColor(*back, ui::Color::white(1)), ui::StateNormal);
    // The button and the session belong to this controller, so their handlers hold it weakly; a
    // strong pointer would make a cycle that keeps it alive.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    cancelButton_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto self = std::static_pointer_cast<ScanViewController>(weak.lock()))
            self->goCancel();
    });
    view()->addSubview(cancelButton_);

    // The part of the picture inside the scan frame, in the camera's own coordinates.
    session_.setRectOfInterest(kRectOfInterest);
    // Held weakly so that pictures arriving after the view has been dropped are ignored.
    std::weak_ptr<ui::ImageView> picture = layer_;
    session_.setPictureHandler([picture](const gfx::Image& image) {
        if (auto shown = picture.lock())
            shown->setImage(image);
    });
    session_.setCodesHandler([weak](const std::vector<std::string>& codes) {
        if (auto self = std::static_pointer_cast<ScanViewController>(weak.lock()))
            self->didReadCodes(codes);
    });
    // Started last, once the handlers are in place to receive the first picture or code.
    session_.startRunning();
}

void ScanViewController::stopScan()
{
    session_.stopRunning();
}

void ScanViewController::viewWillDisappear(bool animated)
{
    // Stops the camera however the screen is left, even when neither cancel nor a code caused it.
    ScanScreen::viewWillDisappear(animated);
    stopScan();
}

void ScanViewController::goCancel()
{
    // Set before closing, so a code arriving during the animated dismissal is not reported.
    finished_ = true;
    stopScan();
    dismissViewController(true);
}

void ScanViewController::didReadCodes(const std::vector<std::string>& codes)
{
    if (codes.empty() || finished_)
        return;
    finished_ = true;
    kits::SystemSound::play(kits::SystemSound::kVibrate);
    const std::string text = codes.back();
    if (layer_) {
        layer_->removeFromSuperview();
        layer_.reset();
    }
    stopScan();
    // The strong pointer in the report keeps the controller alive after the navigation stack or
    // the presenter lets go of it, as the delegate is handed a reference to it.
    auto self = sharedAs<ScanViewController>();
    auto report = [self, text] {
        if (auto delegate = self->delegate().lock())
            delegate->scanViewController(*self, text);
    };
    auto nav = navigationController();
    // When pushed, it pops without animation and reports straight after. Otherwise it was
    // presented, and the report waits for the dismissal to complete, so the delegate can open its
    // own screen.
    if (nav && nav->topViewController() == self) {
        nav->popViewController(false);
        report();
        return;
    }
    dismissViewController(false, report);
}

bool ScanViewController::isHttpPrefixUrlStr(const std::string& text)
{
    return text.starts_with("http://") || text.starts_with("https://");
}

void ScanViewController::resultDispalyByString(
    const std::string& text, const std::shared_ptr<ui::ViewController>& vc)
{
    if (isHttpPrefixUrlStr(text)) {
        KRPostJumpTool::intoAdPageWithUrlStr(text, vc);
        return;
    }
    ui::AlertView::make("", text, {}, localized("取消"))->show();
}
