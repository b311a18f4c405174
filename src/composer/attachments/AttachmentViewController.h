#pragma once

#include "core/store/localAttachment.h"
#include "uikit/screens/PXSlideSegmentController.h"

#include "ui/Button.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DownloadController;
class LocalController;

// "我的文件": the downloaded, uploaded and local files side by side. Browsing, an edit button and a delete
// bar act on the list of the current tab; picking (`SelectAttachment`), the file the member picks in
// any tab goes to the opener's handler and a back button closes the picker.
class AttachmentViewController : public PXSlideSegmentController {
public:
    using Picked = std::function<void(std::shared_ptr<localAttachment>)>;

    // Browsing from the member's tab, or picking: then a picked file goes to `picked`.
    AttachmentViewController(std::vector<std::shared_ptr<ui::ViewController>> viewControllers,
        bool pushFromMyTabVc, Picked picked = {});
    ~AttachmentViewController() override;

    // The three pages every opener shows: "下载", "上传" and "本地文件", browsing or picking.
    static std::shared_ptr<AttachmentViewController> makeWithFilePages(
        bool pushFromMyTabVc, Picked picked = {});

    bool isSelectAttachment() const { return selectAttachment_; }
    bool isPushFromMyTabVc() const { return pushFromMyTabVc_; }
    // Hands a picked file to the opener, when it asked for one.
    void passPicked(std::shared_ptr<localAttachment> record) const;

    std::shared_ptr<ui::View> RemoveAttachmentView() const { return RemoveAttachmentView_; }
    const std::map<std::string, std::shared_ptr<ui::ViewController>>& ChilViewDic() const { return ChilViewDic_; }
    std::shared_ptr<DownloadController> DownConVc() const { return DownConVc_.lock(); }
    std::shared_ptr<DownloadController> UploadConVc() const { return UploadConVc_.lock(); }
    std::shared_ptr<LocalController> LocVc() const { return LocVc_.lock(); }
    std::shared_ptr<ui::Button> EditButton() const { return EditButton_; }
    std::shared_ptr<ui::Button> selectAttachmentBt() const { return selectAttachmentBt_.lock(); }
    long indextView() const { return indextView_; }

    void Editor(ui::Button& button);
    void RemoveAttachment(ui::Button& button);
    void back(ui::Button& button);
    // The pager moved: the current tab, and any editing ends.
    void pagerDidScroll(ui::ScrollView& scrollView);

    void viewDidLoad() override;

protected:
    void pagerWillFollowScroll(ui::ScrollView& scrollView) override { pagerDidScroll(scrollView); }

private:
    std::shared_ptr<AttachmentViewController> self();
    std::shared_ptr<DownloadController> listOfTab() const;
    void endEditing();

    bool selectAttachment_ = false;
    bool pushFromMyTabVc_ = false;
    Picked picked_;
    std::shared_ptr<ui::View> RemoveAttachmentView_;
    std::map<std::string, std::shared_ptr<ui::ViewController>> ChilViewDic_;
    std::weak_ptr<DownloadController> DownConVc_;
    std::weak_ptr<DownloadController> UploadConVc_;
    std::weak_ptr<LocalController> LocVc_;
    std::shared_ptr<ui::Button> EditButton_;
    long indextView_ = 0;
    std::weak_ptr<ui::Button> selectAttachmentBt_;
};
