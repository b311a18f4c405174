#pragma once

#include "composer/public/WaitUploadImage.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

#include <array>
#include <memory>
#include <string>

class PostingViewController;

// The step after a composer in a channel that sells its posts, where the member sets what a reader
// pays. A first version: it keeps what the composer hands over and shows the post under the channel's
// name; pricing and sending come later.
class HNPNewPostViewController : public ui::ViewController {
public:
    // Attachment files of the post still uploading.
    int AttachmentCount() const { return attachmentCount_; }
    void setAttachmentCount(int count) { attachmentCount_ = count; }
    const std::string& titleStr() const { return titleStr_; }
    void setTitleStr(std::string title);
    const std::string& kind_id() const { return kindId_; }
    void setKind_id(std::string id) { kindId_ = std::move(id); }
    // The whole post text with its tags.
    const std::string& content() const { return content_; }
    void setContent(std::string content);
    const std::string& gps_lng() const { return gpsLng_; }
    void setGps_lng(std::string longitude) { gpsLng_ = std::move(longitude); }
    const std::string& gps_lat() const { return gpsLat_; }
    void setGps_lat(std::string latitude) { gpsLat_ = std::move(latitude); }
    // The place text, "" when none.
    const std::string& addr() const { return addr_; }
    void setAddr(std::string place);
    // Shown as the screen's title.
    const std::string& channelName() const { return channelName_; }
    void setChannelName(std::string name);
    bool buyMoneyPostChannel() const { return buyMoneyPostChannel_; }
    void setBuyMoneyPostChannel(bool value) { buyMoneyPostChannel_ = value; }
    bool buyGiftPostChannel() const { return buyGiftPostChannel_; }
    void setBuyGiftPostChannel(bool value) { buyGiftPostChannel_ = value; }
    // Up to three pictures offered as previews; only their small and full pictures are used.
    const std::shared_ptr<WaitUploadImage>& showImage1() const { return showImages_[0]; }
    void setShowImage1(std::shared_ptr<WaitUploadImage> image) { setShowImage(0, std::move(image)); }
    const std::shared_ptr<WaitUploadImage>& showImage2() const { return showImages_[1]; }
    void setShowImage2(std::shared_ptr<WaitUploadImage> image) { setShowImage(1, std::move(image)); }
    const std::shared_ptr<WaitUploadImage>& showImage3() const { return showImages_[2]; }
    void setShowImage3(std::shared_ptr<WaitUploadImage> image) { setShowImage(2, std::move(image)); }
    // An existing post is being edited, in `Controller`.
    bool Editingsubject() const { return editingsubject_; }
    void setEditingsubject(bool value) { editingsubject_ = value; }
    std::shared_ptr<PostingViewController> Controller() const { return controller_.lock(); }
    void setController(const std::shared_ptr<PostingViewController>& composer) { controller_ = composer; }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    // Pops this page, or closes it when it is the root of what was presented.
    void back();

    // Once the view has loaded: the channel's name in the bar, the post's title, its text and place, and
    // one picture view per preview given.
    const std::shared_ptr<ui::Label>& channelLabel() const { return channelLabel_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<ui::Label>& addrLabel() const { return addrLabel_; }
    const std::array<std::shared_ptr<ui::ImageView>, 3>& previewViews() const { return previewViews_; }

private:
    void setShowImage(size_t index, std::shared_ptr<WaitUploadImage> image);
    // Puts what the screen holds into its views.
    void showPost();

    int attachmentCount_ = 0;
    std::string titleStr_;
    std::string kindId_;
    std::string content_;
    std::string gpsLng_;
    std::string gpsLat_;
    std::string addr_;
    std::string channelName_;
    bool buyMoneyPostChannel_ = false;
    bool buyGiftPostChannel_ = false;
    bool editingsubject_ = false;
    std::weak_ptr<PostingViewController> controller_;
    std::array<std::shared_ptr<WaitUploadImage>, 3> showImages_;

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::Label> channelLabel_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> contentLabel_;
    std::shared_ptr<ui::Label> addrLabel_;
    std::array<std::shared_ptr<ui::ImageView>, 3> previewViews_;
};
