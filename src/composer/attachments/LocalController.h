#pragma once

#include "composer/attachments/DownloadController.h"
#include "composer/attachments/LocalView.h"
#include "uikit/screens/KRViewController.h"

#include <memory>
#include <string>
#include <vector>

class AttachmentViewController;

// The downloaded files grouped by kind into six tiles; a tile opens the list of its kind, browsing or
// picking as the attachments page does.
class LocalController : public KRViewController, public LocalViewDelegate, public DownloadDelegate {
public:
    // The tiles' kinds, in tile order.
    static const std::vector<std::string>& kindTexts();

    // Browsing from the member's tab rather than picking.
    explicit LocalController(bool push)
        : push_(push)
    {
    }

    bool isPush() const { return push_; }

    const std::vector<std::shared_ptr<localAttachment>>& DataArray() const { return DataArray_; }
    const std::vector<std::shared_ptr<LocalView>>& LocalViewArr() const { return LocalViewArr_; }
    const std::vector<std::string>& GroupNameArr() const { return GroupNameArr_; }

    std::shared_ptr<DownloadController> GetDownloadController() const;
    std::shared_ptr<AttachmentViewController> GetAttachmentViewController() const;
    void DidSelectLocalViewIndext(long index) override;
    void PassAttachmentModel(std::shared_ptr<localAttachment> model) override;

    void viewDidLoad() override;

private:
    bool push_ = false;
    std::vector<std::shared_ptr<localAttachment>> DataArray_;
    std::vector<std::shared_ptr<LocalView>> LocalViewArr_;
    std::vector<std::string> GroupNameArr_;
};
