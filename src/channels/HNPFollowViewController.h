#pragma once

#include "uikit/screens/KRTableViewController.h"

#include <memory>

class HNPNoFollowView;
class HNPNoLoginView;

// Page 0 of the channel tab: the channels the member follows, pinned ones first. A first version.
class HNPFollowViewController : public KRTableViewController {
public:
    // Rows from the local record.
    void loadLoaclData();
    // Rows from the service's list.
    void requestData();

    const std::shared_ptr<HNPNoLoginView>& noLoginView() const { return noLoginView_; }
    const std::shared_ptr<HNPNoFollowView>& noFollowView() const { return noFollowView_; }

private:
    std::shared_ptr<HNPNoLoginView> noLoginView_;
    std::shared_ptr<HNPNoFollowView> noFollowView_;
};
