#pragma once

#include "channeladmin/create/ChannelModel.h"
#include "channeladmin/create/channelDetialView.h"

#include "ui/Button.h"
#include "ui/PageControl.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// The first screen of channel creation: one button per kind. A button lays the kinds out as a row of
// swipeable cards over the dimmed screen, opened at the tapped kind; a card's create button asks the
// service whether the member may create that kind and opens the set-up wizard when allowed.
class CreatChannelViewController : public ui::ViewController,
                                   public channelDetialViewDelegate,
                                   public ui::ScrollViewDelegate {
public:
    CreatChannelViewController();

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

    // The card size on a screen `screenHeight` points high.
    static ui::Size cardSize(double screenHeight);

    const std::vector<ChannelModel>& btnModelArray();
    // Opens the card overlay at the kind named by the button's title (the first when none is).
    void btnClick(ui::Button& button);
    void bgBtnClick();
    // Opens the overlay at the certification kind.
    void clickOpproveBtn();
    void creatBtnClick(ui::Button& button, channelDetialView& card) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    const std::array<std::shared_ptr<ui::Button>, 8>& kindButtons() const { return buttons_; }
    std::shared_ptr<ui::View> bgView() const { return bgView_.lock(); }
    // kept-uncalled: the overlay's card row; nothing outside the picker reads it yet
    std::shared_ptr<ui::ScrollView> detailScView() const { return detailScView_.lock(); }
    std::shared_ptr<ui::PageControl> pageControl() const { return pageControl_.lock(); }
    // The cards of the overlay on show, in catalogue order.
    std::vector<std::shared_ptr<channelDetialView>> cardsForTesting() const;

private:
    void openWizard(int32_t flag);

    std::vector<ChannelModel> btnModelArray_;
    std::array<std::shared_ptr<ui::Button>, 8> buttons_;
    std::weak_ptr<ui::View> bgView_;
    std::weak_ptr<ui::ScrollView> detailScView_;
    std::weak_ptr<ui::PageControl> pageControl_;
};
