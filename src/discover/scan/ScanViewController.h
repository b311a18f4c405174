#pragma once

#include "uikit/screens/ScanViewControllerDelegate.h"

#include "kits/CodeCaptureSession.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

#include <memory>
#include <string>
#include <vector>

class BoxView;

// The full-screen QR-code scanner the tab screens and the web bridge open: the camera's picture under
// the scan frame. It closes itself at the first code read and only then hands the text to its
// delegate; cancel closes it without a result. It does not ask for camera access: its openers check
// the authorisation first. Without a camera it shows the frame over black until cancelled.
class ScanViewController : public ScanScreen {
public:
    using ScanScreen::ScanScreen;

    // Where codes are read, normalised over the camera's picture.
    static inline const gfx::Rect kRectOfInterest{0.1359, 0.0483, 0.7282, 0.9034};

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    const std::shared_ptr<BoxView>& boxView() const { return boxView_; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
    // The camera's picture; null once a result has been taken.
    const std::shared_ptr<ui::ImageView>& layer() const { return layer_; }
    // Whether the camera runs.
    bool isScanning() const { return session_.isRunning(); }

    // The codes the camera read, in the order reported: the last one is the result. Nothing happens
    // for none, or once a result has been taken.
    void didReadCodes(const std::vector<std::string>& codes);
    void goCancel();

    void showResult(const std::string& text, const std::shared_ptr<ui::ViewController>& vc) const override
    {
        resultDispalyByString(text, vc);
    }

    // The text begins with "http://" or "https://".
    static bool isHttpPrefixUrlStr(const std::string& text);
    // What an opener does with a scanned text: a web address opens from `vc` (a channel or post page
    // of the community site as that page, any other in the in-app browser); anything else is shown in
    // an alert.
    static void resultDispalyByString(const std::string& text, const std::shared_ptr<ui::ViewController>& vc);

private:
    void startScan();
    void stopScan();

    std::shared_ptr<ui::ImageView> layer_;
    std::shared_ptr<BoxView> boxView_;
    std::shared_ptr<ui::Button> cancelButton_;
    kits::CodeCaptureSession session_;
    bool finished_ = false;
};
