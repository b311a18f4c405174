#pragma once

#include <string>

class NewPostBoxView;
class PostingCellTableViewCell;
class PostTextview;

namespace gfx {
class Image;
}
namespace ui {
class Button;
}

// What the composer's own views tell the screens that host them. The views stay inside the
// composer; the screens that implement these are in its public face.

// The owner's side of the composer tool bar (NewPostBoxView). Every call is optional: the bar asks the
// matching responds... question first and skips the call when it is false.
class NewPostBoxViewDelegate {
public:
    virtual ~NewPostBoxViewDelegate() = default;

    // A finished drawing from the drawing panel.
    virtual bool respondsToNewPostBoxViewDrawImage() const { return false; }
    virtual void NewPostBoxViewDrawImage(NewPostBoxView& /*box*/, const gfx::Image& /*drawImage*/) { }
    virtual bool respondsToJumpIntoThePhoto() const { return false; }
    virtual void JumpIntoThePhoto() { }
    virtual bool respondsToPhotoGraphic() const { return false; }
    virtual void PhotoGraphic() { }
    // The location button was tapped; the owner decides whether it shows as selected.
    virtual bool respondsToPositioning() const { return false; }
    virtual void Positioning(ui::Button& /*button*/) { }
    // The anonymity button was tapped; the owner decides whether it shows as selected.
    virtual bool respondsToAnonymousPosting() const { return false; }
    virtual void AnonymousPosting(ui::Button& /*button*/) { }
    virtual bool respondsToAttachmentUpload() const { return false; }
    virtual void AttachmentUpload() { }
};

// What a text-block row (PostingCellTableViewCell) tells the composer about its editing.
class PostingCellTableViewCellDelegate {
public:
    virtual ~PostingCellTableViewCellDelegate() = default;
    virtual void postingCellTableViewCell(
        PostingCellTableViewCell& cell, const std::string& didChangeText, PostTextview& contentView)
        = 0;
    // Before editing begins.
    virtual void ListeningToEditWithCell(PostingCellTableViewCell& cell, PostTextview& Textview) = 0;
    virtual void BeginEditing(PostTextview& textView) = 0;
    virtual void TextviewEndEdting(PostTextview& textView) = 0;
    // A backspace or a cut: an edit with an empty replacement.
    virtual void DelegateCellWithContents(PostingCellTableViewCell& cell, const std::string& texts) = 0;
    virtual void iSChangeSelection(PostTextview& textView) = 0;
};

// The picture grid's (KRWaitUploadImageView) add and remove buttons.
class KRWaitUploadImageViewDelegate {
public:
    virtual ~KRWaitUploadImageViewDelegate() = default;
    virtual void waitUploadImageviewDidClickedAddPhotoBtn() { }
    virtual void waitUploadImageviewDidRemovedPhotoBtn() { }
};

// The picture composer's bar over the keyboard (KRWaterfallNewPostBoxView).
class KRWaterfallNewPostBoxViewDelegate {
public:
    virtual ~KRWaterfallNewPostBoxViewDelegate() = default;
    virtual void waterfallNewPostBoxViewClickKeyboardBtn() { }
};
