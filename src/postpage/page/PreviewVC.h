#pragma once

#include "ui/PreviewController.h"

#include <memory>
#include <string>

// Shows one downloaded attachment file. While it is on screen the swipe from the edge does not go
// back (it would fight the previewer's own gestures).
class PreviewVC : public ui::PreviewController, public ui::PreviewControllerDataSource {
public:
    // The local path of the file; set before the screen is shown.
    std::string url;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    long numberOfPreviewItems(ui::PreviewController& controller) override;
    std::string previewItemAt(ui::PreviewController& controller, long index) override;

private:
    void setSwipeBackEnabled(bool enabled);
};
