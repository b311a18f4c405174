#pragma once

#include "ui/ViewController.h"

#include <memory>
#include <string>
#include <utility>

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
    explicit ScanScreen(std::weak_ptr<ScanViewControllerDelegate> delegate = {}, std::string handleCode = {})
        : delegate_(std::move(delegate))
        , handleCode_(std::move(handleCode))
    {
    }

    const std::weak_ptr<ScanViewControllerDelegate>& delegate() const { return delegate_; }
    // Kept for the delegate: how the opener means to treat the result.
    const std::string& handleCode() const { return handleCode_; }

    // Shows a scanned text from `vc` the way every opener does (a web address opens, anything else is
    // shown in an alert).
    virtual void showResult(const std::string& text, const std::shared_ptr<ui::ViewController>& vc) const = 0;

private:
    std::weak_ptr<ScanViewControllerDelegate> delegate_;
    std::string handleCode_;
};
