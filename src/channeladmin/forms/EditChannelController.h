#pragma once

#include "channeladmin/certification/CeritfyFlagEditView.h"
#include "channeladmin/create/channelPowerVc.h"

#include "web/routes/ChanneladminRoutes.h"

#include "base/NotificationCenter.h"
#include "kits/MultiImagePicker.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Pindao;

// A channel's edit page: picture, name and description (each locked until its pencil is tapped), the
// posting power of the paid-reading kinds and the certification label, saved by one request. Its
// container gives the channel and the mode and lays out its view.
class EditChannelController : public ui::ViewController,
                              public ui::TextFieldDelegate,
                              public ui::TextViewDelegate,
                              public channelPowerVcDelegate,
                              public kits::MultiImagePickerDelegate {
public:
    static constexpr size_t kLongestName = 12;
    static constexpr size_t kLongestDescription = 140;
    static constexpr size_t kShortestDescription = 10;

    explicit EditChannelController(channeladmin::EditChannelFormParams params);

    const std::shared_ptr<Pindao>& pindao() const { return pindao_; }
    // Where the container was opened from; the page looks the same for every mode.
    int32_t pindaoMode() const { return pindaoMode_; }
    // The picture id shown and sent; 0 for none.
    long pindaoImageID() const { return pindaoImageID_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

    void channelDesContantViewTap();
    void selectedChannelPowerWithPm(const std::string& power) override;
    void StartEditingPDName();
    void StartEditingPDDescribe();
    void SelectIcon();
    void DoneEdited();
    // The revenue area's button: the division of this kind, as an editor.
    void channelIntoTag();

    // What an upload ended with: its tag, none for a failure.
    void uploadFinished(const std::optional<std::string>& tag);

    bool shouldChangeCharactersInRange(
        ui::TextField& field, base::Utf16Range range, const std::string& replacement) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool shouldChangeTextInRange(
        ui::TextView& view, base::Utf16Range range, const std::string& replacement) override;
    void textViewDidEndEditing(ui::TextView& view) override;
    void textViewDidChange(ui::TextView& view) override;
    void imagePickerDidSelectAsset(kits::MultiImagePicker& picker, const kits::PhotoAsset& asset) override;
    void imagePickerDidSelectAssets(
        kits::MultiImagePicker& picker, const std::vector<kits::PhotoAsset>& assets) override;
    void imagePickerDidCancel(kits::MultiImagePicker& picker) override;

    const std::shared_ptr<ui::ImageView>& PDIconImageView() const { return icon_; }
    const std::shared_ptr<ui::TextField>& PDNameTextField() const { return nameField_; }
    const std::shared_ptr<ui::TextView>& PdDescribeTextview() const { return descView_; }
    const std::shared_ptr<ui::Label>& PdTypeLab() const { return typeLabel_; }
    // Null without a posting-power row.
    const std::shared_ptr<ui::Label>& pmLabel() const { return pmLabel_; }
    const std::shared_ptr<ui::View>& channelDesContantView() const { return powerRow_; }
    const std::shared_ptr<ui::View>& PDIntoView() const { return intoView_; }
    // Null but for certification channels.
    const std::shared_ptr<CeritfyFlagEditView>& editView() const { return editView_; }
    const std::shared_ptr<ui::Button>& saveButton() const { return saveButton_; }
    const std::shared_ptr<ui::Button>& namePencil() const { return namePencil_; }
    bool isSaving() const { return saving_; }

private:
    void Getdata();
    void setPindaoImageWithImageID(long imageId);
    void placeNamePencil();
    void addPowerRow();
    void uploadImg(const gfx::Image& image);
    void dismissPicker(ui::ViewController& picker);
    void toast(const std::string& text);
    bool certification() const;
    bool paidKind() const;

    std::shared_ptr<Pindao> pindao_;
    int32_t pindaoMode_ = 0;
    long pindaoImageID_ = 0;
    bool saving_ = false;

    std::shared_ptr<ui::View> iconBack_;
    std::shared_ptr<ui::View> shadowView_;
    std::shared_ptr<ui::ImageView> icon_;
    std::shared_ptr<ui::Button> iconButton_;
    std::shared_ptr<ui::Label> typeCaption_;
    std::shared_ptr<ui::Label> typeLabel_;
    std::shared_ptr<ui::View> nameBack_;
    std::shared_ptr<ui::Label> nameCaption_;
    std::shared_ptr<ui::TextField> nameField_;
    std::shared_ptr<ui::Button> namePencil_;
    std::shared_ptr<ui::View> descBack_;
    std::shared_ptr<ui::Label> descCaption_;
    std::shared_ptr<ui::TextView> descView_;
    std::shared_ptr<ui::Button> descPencil_;
    std::shared_ptr<ui::View> powerRow_;
    std::shared_ptr<ui::Label> pmLabel_;
    // The posting power as the power page names it; the label shows it looked up.
    std::string power_;
    std::shared_ptr<ui::View> intoView_;
    std::shared_ptr<CeritfyFlagEditView> editView_;
    std::shared_ptr<ui::Button> saveButton_;
    base::ObserverToken textChange_;
    base::ObserverToken keyboardShown_;
    base::ObserverToken keyboardHidden_;
};
