#pragma once

#include "composer/public/ComposerViewDelegates.h"
#include "composer/tools/SelectLocationTVC.h"

#include "gfx/Image.h"
#include "kits/CameraPicker.h"
#include "kits/MultiImagePicker.h"
#include "ui/AlertView.h"
#include "ui/Button.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NewPostBoxView;
class PostingBlocks;

namespace ui {
class ViewController;
}

// What the parts of the long-post composer ask of the screen they serve. A part is made and owned by
// its screen and reaches it through a weak pointer given when the view loads: a part a picker or an
// alert still holds for a moment after the screen went does nothing.
class PostingHost {
public:
    virtual ui::ViewController& postingScreen() = 0;
    // The channel sells its posts: no place, no anonymity.
    virtual bool postingPaid() const = 0;
    virtual void postingReload() = 0;
    // The tool bar over the keyboard, once the view has loaded.
    virtual NewPostBoxView* postingBoxView() = 0;
    virtual void postingSaveDraft() = 0;
    virtual void postingClose() = 0;

protected:
    ~PostingHost() = default;
};

// The place the post is sent from, chosen with the tool bar's place button.
class PostingPlace : public SelectLocationDelegate, public std::enable_shared_from_this<PostingPlace> {
public:
    void attach(std::weak_ptr<PostingHost> host) { host_ = std::move(host); }

    const std::optional<std::string>& location() const { return location_; }
    // The picker, pushed on `screen`'s navigation; `button` shows whether a place is chosen.
    void openPicker(ui::ViewController& screen, ui::Button& button);
    void refreshButton();

    using SelectLocationDelegate::selectLocationTVC;
    void selectLocationTVC(SelectLocationTVC& picker, const std::optional<std::string>& selectedLocation) override;
    bool respondsToSelectLocationTVCSelectedLocation() const override { return true; }

private:
    std::weak_ptr<PostingHost> host_;
    std::optional<std::string> location_;
    std::weak_ptr<ui::Button> button_;
};

// The tool bar's operations: pictures from the album, the camera and the drawing pad, attached files,
// the place (handed to the place part) and anonymity.
class PostingToolBar : public NewPostBoxViewDelegate,
                       public kits::MultiImagePickerDelegate,
                       public kits::CameraPickerDelegate,
                       public std::enable_shared_from_this<PostingToolBar> {
public:
    PostingToolBar(std::shared_ptr<PostingBlocks> blocks, std::shared_ptr<PostingPlace> place);
    void attach(std::weak_ptr<PostingHost> host) { host_ = std::move(host); }

    // The anonymity button, once tapped; selected: anonymous.
    const std::shared_ptr<ui::Button>& AnonymousBt() const { return anonymousBt_; }
    bool anonymous() const { return anonymousBt_ && anonymousBt_->isSelected(); }

    void JumpIntoThePhoto() override;
    void PhotoGraphic() override;
    void NewPostBoxViewDrawImage(NewPostBoxView& box, const gfx::Image& drawImage) override;
    void Positioning(ui::Button& button) override;
    void AnonymousPosting(ui::Button& button) override;
    void AttachmentUpload() override;
    bool respondsToNewPostBoxViewDrawImage() const override { return true; }
    bool respondsToJumpIntoThePhoto() const override { return true; }
    bool respondsToPhotoGraphic() const override { return true; }
    bool respondsToPositioning() const override { return true; }
    bool respondsToAnonymousPosting() const override { return true; }
    bool respondsToAttachmentUpload() const override { return true; }

    void imagePickerDidSelectAssets(
        kits::MultiImagePicker&, const std::vector<kits::PhotoAsset>& assets) override;
    void imagePickerDidSelectAsset(kits::MultiImagePicker&, const kits::PhotoAsset&) override;
    void imagePickerDidCancel(kits::MultiImagePicker&) override;
    void cameraPickerDidFinishPicking(kits::CameraPicker& picker, const kits::PickedMedia& media) override;
    void cameraPickerDidCancel(kits::CameraPicker&) override;

private:
    bool refuseMorePictures(PostingHost& host) const;
    void closePicker();
    void savePictureToAlbum(const gfx::Image& picture, double scrollDelay);
    void insertSavedPicture(const gfx::Image& picture, double scrollDelay);
    // Scrolls to the block after the first picture put in at `first`, once `delay` has passed.
    void scrollLater(long first, double delay);

    std::weak_ptr<PostingHost> host_;
    std::shared_ptr<PostingBlocks> blocks_;
    std::shared_ptr<PostingPlace> place_;
    std::shared_ptr<ui::Button> anonymousBt_;
};

// The questions: log in before a send, give up an edit, keep a draft on leaving.
class PostingQuestions : public ui::AlertViewDelegate, public std::enable_shared_from_this<PostingQuestions> {
public:
    void attach(std::weak_ptr<PostingHost> host) { host_ = std::move(host); }

    void askToLogIn();
    void askToLeaveEdit();
    // Nothing written leaves a draft saved earlier as it is, and the screen closes at once.
    void askToLeave(bool nothingWritten);
    void clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

private:
    std::weak_ptr<PostingHost> host_;
    enum class Asking { None, Leave, LeaveEdit, Login } asking_ = Asking::None;
};
