#pragma once

#include "channeladmin/public/NaviPindao.h"
#include "discover/navigation/ManagerHotDotPindaoView.h"
#include "uikit/controls/NaviButton.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

#include <climits>
#include <memory>
#include <vector>

class KRVSlideSegmentController;

class KRVSlideSegmentDelegate {
public:
    virtual ~KRVSlideSegmentDelegate() = default;
    // A title was tapped, before its page shows.
    virtual void slideSegment(ui::ScrollView& /*segmentBar*/, ui::ViewController& /*page*/) { }
};

// The navigation page's pager: a row of channel titles over horizontally paged lists, one per shown
// navigation channel, and an expand button at the bar's end that lays the channel editor over the
// pages and, pressed again, builds the pages anew from the edited list. A page's view loads the first
// time it is selected.
class KRVSlideSegmentController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    static constexpr int kNoSelection = INT_MAX;
    static constexpr double kBarHeight = 32;

    explicit KRVSlideSegmentController(std::vector<std::shared_ptr<ui::ViewController>> viewControllers,
        ui::EdgeInsets indicatorInsets = {}, std::weak_ptr<KRVSlideSegmentDelegate> delegate = {});

    // The page screens of the items, in order, by the page rule of their ids; skipped items get none.
    static std::vector<std::shared_ptr<ui::ViewController>> vcArrByArr(const NaviPindao::List& items);

    std::vector<std::shared_ptr<ui::ViewController>> viewControllers() const { return viewControllers_; }
    void setViewControllers(std::vector<std::shared_ptr<ui::ViewController>> viewControllers);
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);
    // kept-uncalled: part of the container's face; its screens go by selectedIndex
    std::shared_ptr<ui::ViewController> selectedViewController() const;
    void reset();
    void scrollToViewWithIndex(int index, bool animated);

    std::shared_ptr<ui::ScrollView> segmentBar();
    std::shared_ptr<ui::ScrollView> slideView();
    const std::vector<std::shared_ptr<NaviButton>>& titles() const { return titles_; }
    const std::shared_ptr<ui::Button>& selectPindaoBtn() const { return selectPindaoBtn_; }
    const std::shared_ptr<ManagerHotDotPindaoView>& managerView() const { return managerView_; }
    ui::EdgeInsets indicatorInsets() const { return indicatorInsets_; }

    void hudShowTextOnly(const std::string& text);
    void clickedBtn(int tag);
    void clickedSelectPindaoBtn();
    void setSegmentBarTitle();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

private:
    void setupSubviews();
    void colourTitle(NaviButton& button, bool selected) const;

    std::vector<std::shared_ptr<ui::ViewController>> viewControllers_;
    std::weak_ptr<KRVSlideSegmentDelegate> delegate_;
    int selectedIndex_ = kNoSelection;
    std::shared_ptr<ui::ScrollView> segmentBar_;
    std::shared_ptr<ui::ScrollView> slideView_;
    std::vector<std::shared_ptr<NaviButton>> titles_;
    std::shared_ptr<ui::Button> selectPindaoBtn_;
    std::shared_ptr<ui::ImageView> selectPindaoBtnBg_;
    std::shared_ptr<ManagerHotDotPindaoView> managerView_;
    ui::EdgeInsets indicatorInsets_;
};
