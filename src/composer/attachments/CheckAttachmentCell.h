#pragma once

#include "composer/public/AttachmentTool.h"
#include "core/store/localAttachment.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

class CheckAttachmentCell;
class DownloadController;

// The size of a byte count as the attachment rows and tiles show it, in 32-bit arithmetic:
// "1024.00KB" up to 1024 KB, then MB up to 999 MB, then GB.
std::string attachmentSizeText(float bytes);

class CheckAttachmentCellDelegate {
public:
    virtual ~CheckAttachmentCellDelegate() = default;
    // The row's button said "查看".
    virtual void ClickdCellBtn(ui::Button& button, CheckAttachmentCell& cell) = 0;
};

// A row of the attachment files list: kind icon, name, size and time, and a button that views the
// file or pauses and continues its running download, with the download's bar over it.
class CheckAttachmentCell : public ui::TableViewCell {
public:
    static constexpr const char* kNibName = "CheckAttachmentCell";
    static constexpr const char* kReuseIdentifier = "CheckAttachmentCellID";
    static constexpr double kHeight = 60;

    explicit CheckAttachmentCell(std::string reuseIdentifier = kReuseIdentifier);
    static std::shared_ptr<CheckAttachmentCell> make();
    static void registerView();
    static std::shared_ptr<CheckAttachmentCell> cellWithTableview(ui::TableView& tableview);

    const std::shared_ptr<localAttachment>& Model() const { return Model_; }
    void setModel(std::shared_ptr<localAttachment> Model);
    std::weak_ptr<CheckAttachmentCellDelegate> delegate;

    std::shared_ptr<ui::ImageView> IconView() const { return IconView_; }
    std::shared_ptr<ui::View> ProgressBackView() const { return ProgressBackView_; }
    std::shared_ptr<ui::View> ProbackView() const { return ProbackView_; }
    std::shared_ptr<ui::Label> AttachmentLab() const { return AttachmentLab_; }
    std::shared_ptr<ui::Label> FileSizeLab() const { return FileSizeLab_; }
    std::shared_ptr<ui::Label> TimeLab() const { return TimeLab_; }
    std::shared_ptr<ui::Button> checkBT() const { return checkBT_; }
    const std::shared_ptr<AttachmentDownloadOperation>& Operation() const { return Operation_; }

    void CheckTheAttachment(ui::Button& button);
    // The files list whose table holds this row; none outside one.
    std::shared_ptr<DownloadController> getDownloadController() const;

    void layoutSubviews() override;

private:
    void setBarFraction(double fraction);
    void progressed(int64_t totalRead);
    void completed();
    // What the button does when tapped, shown as its title.
    enum class ButtonAction { View, Pause, Resume };
    void showAction(ButtonAction action);

    std::shared_ptr<localAttachment> Model_;
    std::string sizeKey_;
    std::shared_ptr<ui::ImageView> IconView_;
    std::shared_ptr<ui::View> ProgressBackView_;
    std::shared_ptr<ui::View> ProbackView_;
    std::shared_ptr<ui::Label> AttachmentLab_;
    std::shared_ptr<ui::Label> FileSizeLab_;
    std::shared_ptr<ui::Label> TimeLab_;
    std::shared_ptr<ui::Button> checkBT_;
    std::shared_ptr<AttachmentDownloadOperation> Operation_;
    double fraction_ = 1;
    ButtonAction action_ = ButtonAction::View;
};
