#pragma once

#include "channeladmin/public/NaviPindao.h"
#include "discover/DiscoverActions.h"
#include "discover/navigation/KRVSlideSegmentController.h"
#include "uikit/screens/ScanViewControllerDelegate.h"

#include "ui/NavigationController.h"

#include <memory>
#include <string>

// The navigation page, a tab of the older tab bar: a navigation controller whose only screen is a
// pager over the member's navigation channels (the community's list merged into the stored ones),
// with the member's avatar on the left and the composer and scanner buttons on the right.
class HotNavigationController : public ui::NavigationController, public ScanViewControllerDelegate {
public:
    HotNavigationController();
    // Titles the pager page too.
    void setTitle(std::string title) override;
    void viewDidLoad() override;

    const NaviPindao::List& dataList() const { return dataList_; }
    const std::shared_ptr<KRVSlideSegmentController>& slideSegmentController() const { return slideSegment_; }

    // Reads the community's list from the settings, merges it and builds the pager once.
    void getCacheData();
    void clickedCreatePostBtn();
    void clickedScanBtn();
    void scanViewController(ScanScreen& scanner, const std::string& text) override;
    // Asks the service for the navigation list and applies a successful reply as the settings' list.
    // kept-uncalled: the screen never sends its own request; its list comes with the settings
    void requestNavigationPindao();
    // Applies the navigation list request's result (its completion, tests).
    void handleNavigationReply(const ActionResult<discoveractions::FetchNavigationChannels::Data>& result);

private:
    // Stores the list and builds the root screen from the stored lists.
    void setDataList(NaviPindao::List list);
    void mergeAndApply(const base::Json& list);
    void installBarItems(ui::ViewController& page);

    NaviPindao::List dataList_;
    bool hasDataList_ = false;
    std::shared_ptr<KRVSlideSegmentController> slideSegment_;
};
