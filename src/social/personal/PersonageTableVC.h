#pragma once

#include "uikit/refresh/PageLoader.h"
#include "uikit/screens/KRTableViewController.h"

#include <string>

// The base of a personal page's tabs: a table whose drags tell the page to slide its tab bar up over
// the header or back down below it. A tab posts "PersonageTableVCUp" or "PersonageTableVCDown" with
// itself as the notification's object, so only the page that holds it moves.
class PersonageTableVC : public KRTableViewController {
public:
    static constexpr const char* kUpNotification = "PersonageTableVCUp";
    static constexpr const char* kDownNotification = "PersonageTableVCDown";
    // The offset from which a drag into the content moves the bar up, and to which a drag back
    // brings it down.
    static constexpr double kThreshold = 10;

    // `userId`: the member whose page the tab belongs to.
    PersonageTableVC(std::string userId, ui::TableViewStyle style)
        : KRTableViewController(style)
        , userId_(std::move(userId))
    {
    }

    const std::string& userId() const { return userId_; }
    double lastContentOffset() const { return lastContentOffset_; }

    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // How the topics, dynamics and visitors tabs page: a back footer that says all is loaded after
    // any failed pull-up, no placeholder, "begin" 0 again after a failed pull-down.
    static PageLoaderOptions listCycleOptions();

private:
    std::string userId_;
    double lastContentOffset_ = 0;
};
