#pragma once

#include "uikit/screens/PXSlideSegmentController.h"

#include <memory>
#include <vector>

// The attachments container: the downloaded, uploaded and local files side by side under "我的文件".
// A first version: the titled pages and their frame.
class AttachmentViewController : public PXSlideSegmentController {
public:
    explicit AttachmentViewController(std::vector<std::shared_ptr<ui::ViewController>> viewControllers);

    // The three pages every opener shows: "下载", "上传" and "本地文件".
    static std::shared_ptr<AttachmentViewController> makeWithFilePages(bool pushFromMyTabVc);

    bool isPushFromMyTabVc() const { return pushFromMyTabVc_; }
    void setPushFromMyTabVc(bool value) { pushFromMyTabVc_ = value; }

    void viewDidLoad() override;

private:
    bool pushFromMyTabVc_ = false;
};
