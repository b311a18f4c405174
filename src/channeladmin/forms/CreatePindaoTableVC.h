#pragma once

#include "channeladmin/forms/PindaoSettingTableVC.h"

#include "uikit/screens/KRTableViewController.h"
#include "uikit/support/KeyboardAvoidance.h"

#include "kits/MultiImagePicker.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Pindao;

// A channel to show or edit; none for an application.
struct CreatePindaoParams {
    std::shared_ptr<Pindao> pindao;
    // 1 shows the channel, 2 edits it.
    int32_t pindaoMode = 0;
};

// The one form on which a member applies for a channel: icon, name, posting rule, description and
// place, sent by one request. With a channel it shows it (mode 1) or edits it (mode 2).
class CreatePindaoTableVC : public KRTableViewController,
                            public PindaoSettingDelegate,
                            public ui::TextViewDelegate,
                            public kits::MultiImagePickerDelegate {
public:
    static constexpr double kCreatePopDelay = 1.5;
    static constexpr double kSavePopDelay = 1.0;

    explicit CreatePindaoTableVC(CreatePindaoParams params = {});

    // The chosen posting rules, one bit each.
    int32_t settingValue() const { return settingValue_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView&, long) override { return 8; }
    double heightForFooterInSection(ui::TableView&, long) override { return 0.1; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void textViewDidChange(ui::TextView& textView) override;

    void pindaoSettingTableVC(PindaoSettingTableVC& screen, const std::string& title, int32_t value) override;
    // The place picked: its name, or none for "no place".
    void selectedLocation(const std::optional<std::string>& place);
    void pickPhoto();
    void imagePickerDidSelectAsset(kits::MultiImagePicker& picker, const kits::PhotoAsset& asset) override;
    void imagePickerDidSelectAssets(
        kits::MultiImagePicker& picker, const std::vector<kits::PhotoAsset>& assets) override;
    void imagePickerDidCancel(kits::MultiImagePicker& picker) override;
    // What an upload ended with: its tag, none for a failure.
    void uploadFinished(const std::optional<std::string>& tag);
    void setPindaoImageWithImageID(long imageId);
    void showPindaoInfo();
    void hideKeyboard();
    void requestCreatePindao();
    void requestEditPindao();

    const std::shared_ptr<ui::ImageView>& pindaoImage() const { return pindaoImage_; }
    const std::shared_ptr<ui::TextField>& pindaoName() const { return pindaoName_; }
    const std::shared_ptr<ui::TextView>& pindaoDesc() const { return pindaoDesc_; }
    const std::shared_ptr<ui::Label>& pindaoDescHite() const { return pindaoDescHite_; }
    const std::shared_ptr<ui::Label>& pindaoSettingLabel() const { return pindaoSettingLabel_; }
    const std::shared_ptr<ui::Label>& pindaoAddr() const { return pindaoAddr_; }
    const std::shared_ptr<ui::Button>& createPindaoBtn() const { return createPindaoBtn_; }
    const std::shared_ptr<ui::TableViewCell>& settingCell() const { return settingCell_; }
    const std::shared_ptr<ui::TableViewCell>& localCell() const { return localCell_; }
    bool isSending() const { return sending_; }

private:
    bool viewMode() const { return pindao_ && pindaoMode_ == 1; }
    bool editMode() const { return pindao_ && pindaoMode_ == 2; }
    void buildCells();
    // Widens the captions' column to its longest caption on a screen `width` wide.
    void placeCaptionColumn(double width);
    void toast(const std::string& text);
    // After a success the form closes, when it was pushed; as a page of another screen it stays.
    void closeLater(double delay);
    std::string descPlaceholder() const;
    std::string channelWord() const;

    std::shared_ptr<Pindao> pindao_;
    int32_t pindaoMode_ = 0;
    long pindaoImageID_ = 0;
    int32_t settingValue_ = 0;
    bool sending_ = false;
    std::shared_ptr<ui::TableViewCell> iconCell_;
    std::shared_ptr<ui::TableViewCell> nameCell_;
    std::shared_ptr<ui::TableViewCell> settingCell_;
    std::shared_ptr<ui::TableViewCell> descCell_;
    std::shared_ptr<ui::TableViewCell> localCell_;
    std::shared_ptr<ui::ImageView> pindaoImage_;
    std::shared_ptr<ui::TextField> pindaoName_;
    std::shared_ptr<ui::TextView> pindaoDesc_;
    std::shared_ptr<ui::Label> pindaoDescHite_;
    std::shared_ptr<ui::Label> pindaoSettingLabel_;
    std::shared_ptr<ui::Label> pindaoAddr_;
    std::shared_ptr<ui::Label> pindaoIcoLab_;
    std::shared_ptr<ui::Label> pindaoNameLab_;
    std::shared_ptr<ui::Label> pindaoSettingLab_;
    std::shared_ptr<ui::Label> pindaoDescHiteLab_;
    std::shared_ptr<ui::Label> pindaoAddrLabel_;
    std::shared_ptr<ui::Button> createPindaoBtn_;
    // The place row and the create button come out from under the keyboard with the field edited.
    std::unique_ptr<uikit::KeyboardAvoidance> keyboardAvoidance_;
};
