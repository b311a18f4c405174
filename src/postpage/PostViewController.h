#pragma once

#include "postpage/public/PostViewControllerDelegate.h"
#include "uikit/screens/KRViewController.h"

#include <memory>
#include <string>

// The post page. A first version: a titled page with what its openers set.
class PostViewController : public KRViewController {
public:
    const std::string& postID() const { return postID_; }
    void setPostID(std::string value) { postID_ = std::move(value); }
    bool isHideShare() const { return hideShare_; }
    void setHideShare(bool value) { hideShare_ = value; }

    // From lists: whom to hand the post's changes back to, and the row it came from.
    std::weak_ptr<PostViewControllerDelegate> delegate;
    long index = 0;
    // The channel the list showed.
    std::string kindId;
    // The channel sells posts for currency, for points, or is an audio channel.
    bool buyMoneyPostChannel = false;
    bool buyGiftPostChannel = false;
    bool fmChannel = false;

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
