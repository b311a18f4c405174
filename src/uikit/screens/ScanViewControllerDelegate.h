#pragma once

#include "ui/ViewController.h"

#include <memory>
#include <string>

class ScanScreen;

// Hears the text of the first code a scanner read, once the scanner has left the screen.
class ScanViewControllerDelegate {
public:
    virtual ~ScanViewControllerDelegate() = default;
    virtual void scanViewController(ScanScreen& scanner, const std::string& text) = 0;
};

// The QR-code scanner as its openers see it without including its class (the web bridge makes it by
// its route name): what it keeps for the delegate and how a result is shown. The scanner itself is
// discover's ScanViewController.
class ScanScreen : public ui::ViewController {
public:
    std::weak_ptr<ScanViewControllerDelegate> delegate;
    // Kept for the delegate: how the opener means to treat the result.
    std::string handleCode;

    // Shows a scanned text from `vc` the way every opener does (a web address opens, anything else is
    // shown in an alert).
    virtual void showResult(const std::string& text, const std::shared_ptr<ui::ViewController>& vc) const = 0;
};
