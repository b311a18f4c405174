#pragma once

#include "ui/Button.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class ScanViewController;
class BoxView;

class ScanViewControllerDelegate {
public:
    virtual ~ScanViewControllerDelegate() = default;
    virtual void scanViewController(ScanViewController& scanner, const std::string& text) = 0;
};

// The full-screen QR-code scanner the tab screens open. It closes itself at the first code read and
// only then hands the text to its delegate; cancel closes it without a result. It does not ask for
// camera access: its openers check the authorisation first.
class ScanViewController : public ui::ViewController {
public:
    void viewDidLoad() override;

    std::weak_ptr<ScanViewControllerDelegate> delegate;
    // Kept for the delegate (how an opener means to treat the result).
    std::string handleCode;

    const std::shared_ptr<BoxView>& boxView() const { return boxView_; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }

    // The codes the camera read, in the order reported: the last one is the result. Nothing happens
    // for none, or once a result has been taken.
    void didReadCodes(const std::vector<std::string>& codes);
    void goCancel();

    // The text begins with "http://" or "https://".
    static bool isHttpPrefixUrlStr(const std::string& text);
    // What an opener does with a scanned text: a web address opens from `vc` (a channel or post page
    // of the community site as that page, any other in the in-app browser); anything else is shown in
    // an alert.
    static void resultDispalyByString(const std::string& text, const std::shared_ptr<ui::ViewController>& vc);

private:
    std::shared_ptr<BoxView> boxView_;
    std::shared_ptr<ui::Button> cancelButton_;
    bool finished_ = false;
};
