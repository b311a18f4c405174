#pragma once

#include "uikit/screens/KRTableViewController.h"

// A list of attachment files: the downloaded ones, or with `ReadToUploadFile` the uploaded ones.
// A first version: a titled page with what its openers set.
class DownloadController : public KRTableViewController {
public:
    explicit DownloadController(ui::TableViewStyle style = ui::TableViewStyle::Grouped)
        : KRTableViewController(style)
    {
    }

    bool isPushFromMyTabVc() const { return pushFromMyTabVc_; }
    void setPushFromMyTabVc(bool value) { pushFromMyTabVc_ = value; }
    bool isReadToUploadFile() const { return readToUploadFile_; }
    void setReadToUploadFile(bool value) { readToUploadFile_ = value; }

    void viewDidLoad() override;

private:
    bool pushFromMyTabVc_ = false;
    bool readToUploadFile_ = false;
};
