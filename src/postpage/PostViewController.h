#pragma once

#include "uikit/screens/KRViewController.h"

#include <string>

// The post page. A first version: a titled page with what its openers set.
class PostViewController : public KRViewController {
public:
    const std::string& postID() const { return postID_; }
    void setPostID(std::string value) { postID_ = std::move(value); }
    bool isHideShare() const { return hideShare_; }
    void setHideShare(bool value) { hideShare_ = value; }

    // Hides the share row when the hide-share flag is set; nothing otherwise.
    void hideShareCell();
    bool isShareCellHidden() const { return shareCellHidden_; }
    // Pops this page, or closes it when it is the root of what was presented.
    void back();
    void viewDidLoad() override;

private:
    std::string postID_;
    bool hideShare_ = false;
    bool shareCellHidden_ = false;
};
