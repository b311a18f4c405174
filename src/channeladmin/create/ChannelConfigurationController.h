#pragma once

#include "channeladmin/create/ChannelWizardPages.h"

#include "composer/public/SinglePicturePicker.h"
#include "uikit/feedback/IndicatorView.h"

#include "ui/ScrollView.h"
#include "ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The paged set-up of a new channel: the pages of the chosen kind side by side in a pager that only
// their own buttons move, with one mark per page. The icon is uploaded the moment it is picked.
class ChannelConfigurationController : public ui::ViewController,
                                       public ui::ScrollViewDelegate,
                                       public CannelIconViewDelegate {
public:
    // The kind's bits: they choose the pages, and "k_status" is `flag`.
    struct Params {
        int32_t channelType = 0;
        int32_t flag = 0;
    };

    explicit ChannelConfigurationController(Params params);

    int32_t channelType() const { return channelType_; }
    int32_t flag() const { return flag_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::vector<std::shared_ptr<ChannelWizardPage>>& ChildViewArr() const { return pages_; }
    const std::shared_ptr<ui::ScrollView>& ScrollerView() const { return pager_; }
    const std::shared_ptr<IndicatorView>& indicatorView() const { return indicator_; }
    std::shared_ptr<CannelIconView> IconView() const { return iconView_.lock(); }
    std::shared_ptr<ChannelDescView> DescView() const { return descView_.lock(); }
    // The page on show.
    long currentPage() const;

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // The icon: a sheet of album and camera, then the upload.
    void selectIconBtnClick(ui::Button& button, CannelIconView& page) override;
    void pickPhotoWithSource(kits::ImagePickerSourceType source);
    // What an upload of `image` ended with: its tag, none for a failure.
    void uploadFinished(const gfx::Image& image, const std::optional<std::string>& tag);

private:
    void addchileView();
    void setUpSubViews();
    void uploadImage(const gfx::Image& image);

    int32_t channelType_ = 0;
    int32_t flag_ = 0;
    std::vector<std::shared_ptr<ChannelWizardPage>> pages_;
    std::shared_ptr<ui::ScrollView> pager_;
    std::shared_ptr<IndicatorView> indicator_;
    std::weak_ptr<CannelIconView> iconView_;
    std::weak_ptr<ChannelDescView> descView_;
    std::weak_ptr<ui::Button> selectIconBtn_;
    std::shared_ptr<SinglePicturePicker> picturePicker_;
};
