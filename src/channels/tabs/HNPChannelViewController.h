#pragma once

#include "channels/follow/HNPNoFollowView.h"
#include "uikit/controls/PostManagerView.h"
#include "uikit/screens/ScanViewControllerDelegate.h"

#include "base/NotificationCenter.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class HNPFollowViewController;
class HNPMsgLeftTopBtn;
class HNPTitleButton;
class ShequPindaoKindVC;

// The channel tab: the followed channels (page 0) and the featured categories (page 1) side by side in
// a paged container, switched by two titles in the navigation bar. Every change of page sends the
// followed-channel record to the service and asks the followed page for the service's list a little
// later. A visitor, or a member who follows nothing, lands on the featured page.
class HNPChannelViewController : public ui::ViewController,
                                 public ui::ScrollViewDelegate,
                                 public PostManagerViewDelegate,
                                 public ScanViewControllerDelegate,
                                 public HNPNoFollowViewDelegate {
public:
    // userPm before the service has been asked (again) since the tab was shown.
    static constexpr int kPmNotAsked = -10;
    // After a page change: the followed page's local reload, then its request for the service's list.
    static constexpr double kLocalReloadDelay = 0.01;
    static constexpr double kListRequestDelay = 10;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::View>& titlesView() const { return titlesView_; }
    const std::shared_ptr<ui::View>& titleBottomView() const { return titleBottomView_; }
    const std::vector<std::shared_ptr<HNPTitleButton>>& titleButtons() const { return titleButtons_; }
    std::shared_ptr<HNPTitleButton> selectedTitleButton() const { return selectedTitleButton_.lock(); }
    const std::shared_ptr<HNPFollowViewController>& followView() const { return followView_; }
    const std::shared_ptr<ShequPindaoKindVC>& shequKindVc() const { return shequKindVc_; }
    const std::shared_ptr<HNPMsgLeftTopBtn>& msgBtn() const { return msgBtn_; }
    long preIndex() const { return preIndex_; }
    int userPm() const { return userPm_; }

    void titleClick(HNPTitleButton& button);
    void clickFollowView() override;
    void clickFollowViewNoAnimate();
    void tagClick();
    void searchClick();
    void creatChannel();
    void setupDidLoginVc();
    void updateRedLabel();

    void postManagerView(PostManagerView& view, const std::string& selectedButtonTitle) override;
    void scanViewController(ScanScreen& scanner, const std::string& text) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

private:
    std::shared_ptr<HNPChannelViewController> self();
    void setupNav();
    void setupChildVcs();
    void setupScrollView();
    void setupTitlesView();
    void addNotify();
    void selectTitle(HNPTitleButton& button, bool animated);
    void showPlaceholders();
    void scan();
    void create();
    // The usage collector's name for a page.
    static std::string pageName(long index);

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> titlesView_;
    std::weak_ptr<HNPTitleButton> selectedTitleButton_;
    std::shared_ptr<ui::View> titleBottomView_;
    std::vector<std::shared_ptr<HNPTitleButton>> titleButtons_;
    std::shared_ptr<HNPFollowViewController> followView_;
    std::shared_ptr<ShequPindaoKindVC> shequKindVc_;
    std::shared_ptr<HNPMsgLeftTopBtn> msgBtn_;
    long preIndex_ = 0;
    long offsetX_ = 0;
    int userPm_ = kPmNotAsked;
    base::ObserverToken loginObserver_;
    base::ObserverToken msgObserver_;
};
