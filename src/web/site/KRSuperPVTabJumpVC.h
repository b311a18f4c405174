#pragma once

#include "web/site/KRVSuperPVWebVC.h"

// The community-site page of a list entry's web address: the link page with the navigation bar always
// shown and no screenshot comment (there is no post to comment on).
class KRSuperPVTabJumpVC : public KRVSuperPVWebVC {
public:
    using KRVSuperPVWebVC::KRVSuperPVWebVC;

    base::Json menuStr() const override;
    void viewWillAppear(bool animated) override;
};
