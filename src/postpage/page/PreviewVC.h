#pragma once

#include "ui/PreviewController.h"

#include <memory>
#include <string>
#include <utility>

// Shows one downloaded attachment file. While it is on screen the swipe from the edge does not go
// back (it would fight the previewer's own gestures).
class PreviewVC : public ui::PreviewController, public ui::PreviewControllerDataSource {
public:
    // `url`: the local path of the file.
    explicit PreviewVC(std::string url)
        : url_(std::move(url))
    {
    }
    const std::string& url() const { return url_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    long numberOfPreviewItems(ui::PreviewController& controller) override;
    std::string previewItemAt(ui::PreviewController& controller, long index) override;

private:
    void setSwipeBackEnabled(bool enabled);

    std::string url_;
};
