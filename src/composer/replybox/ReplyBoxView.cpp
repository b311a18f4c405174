/*
 * Runs a reply bar that gathers text, faces, pictures and a voice clip and posts them as replies.
 * One text field hosts the keyboard, the add panel, the faces and the drawing board by swapping
 * its inputView, and the panels report back through panels_. Both sendMessage forms fill content_
 * and outgoingImages_ and then call replyPost, which takes the pictures along with the request.
 * While a reply is under way its pictures sit in sendingImages_, and after a success in
 * sentImages_, so that none goes out twice. A success empties the bar through updateView; a
 * failure leaves its contents for another send.
 */
#include "composer/public/ReplyBoxView.h"

#include "audio/public/AudioRecordView.h"
#include "audio/public/GZRecordButton.h"
#include "composer/ComposerRequests.h"
#include "composer/public/AlbumSelectionRule.h"
#include "composer/public/KRVFaceImage.h"
#include "composer/public/KRVFaceScrollView.h"
#include "composer/replybox/GZRecordView.h"
#include "composer/replybox/ReplyBarTools.h"
#include "composer/replybox/ReplyToolPanels.h"
#include "composer/replybox/ReplyVoiceFields.h"
#include "composer/replybox/WaitUploadImageView.h"
#include "composer/tools/DrawPictureView.h"

#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/HNPNavigationController.h"
#include "uikit/screens/HNPTopWindowViewController.h"
#include "uikit/support/Tint.h"

#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "kits/CameraPicker.h"
#include "kits/MultiImagePicker.h"
#include "ui/AlertView.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The "+" panel's tiles keep this far from the screen's edges.
constexpr double kPanelMargin = 15;

// A picture that can't be found becomes an empty image, so the button is still built, just without
// it.
gfx::Image replyBoxImage(const char* name)
{
    return gfx::Image::named(name).value_or(gfx::Image());
}

double boxScreenWidth()
{
    return ui::Screen::main().size().width;
}

const char* const kTalkTitle = "按住 说话";
const char* const kReleaseTitle = "松开 结束";
const char* const kSlideUpTitle = "手指上滑，取消发送";
const char* const kLetGoTitle = "松开手指，取消发送";

} // namespace

// The upload callback holds a bare `this`, so its registration, kept in uploadSuccess_, must not
// outlive the box. It names no sender: the handler looks through the box's own strip to see what
// is ready.
ReplyBoxView::ReplyBoxView(ui::Rect frame)
    : KRKeyboardToolView(frame)
{
    panels_ = std::make_shared<ReplyToolPanels<ReplyBoxView>>(*this);
    initSubviews();
    uploadSuccess_
        = base::NotificationCenter::defaultCenter().addObserver(WaitUploadImageView::kImageUploadSuccess,
            [this](const base::Notification&) { changeImageNumLabelValue(); });
}

ReplyBoxView::~ReplyBoxView() = default;

std::shared_ptr<ReplyBoxView> ReplyBoxView::self()
{
    return sharedAs<ReplyBoxView>();
}

void ReplyBoxView::initSubviews()
{
    // The row is laid out from the left, and the field takes what the buttons leave. At a width of
    // 320 the voice button covers 0 to 40, the field 40 to 240, the face button 245 to 275 and the
    // add button 275 to 315.
    const double width = bounds().size.width;

    voiceBtn_ = ui::Button::make(ui::ButtonType::Custom, {0, 0, 40, 44});
    voiceBtn_->setImage(replyBoxImage(wire("语音_回复.png")));
    voiceBtn_->setImage(replyBoxImage("3.0_keyboard.png"), ui::StateSelected);
    voiceBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { voiceDidClick(); });
    addSubview(voiceBtn_);

    audioNumLabel_ = makeVoiceDot();
    voiceBtn_->addSubview(audioNumLabel_);

    const ui::Rect inputFrame{40, 5, width - 120, kInputHeight};
    inputTV_ = std::make_shared<ui::TextView>(inputFrame);
    inputTV_->returnKeyType = ui::ReturnKeyType::Send;
    inputTV_->setFont(gfx::Font::systemFont(15));
    inputTV_->setCornerRadius(5);
    inputTV_->setBorderWidth(1);
    inputTV_->setBorderColor(ui::Color::rgb(233, 233, 233));
    inputTV_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { clickedInputView(); }));
    addSubview(inputTV_);

    // Shares the field's frame: the two take the same place, and the button handlers show one
    // while hiding the other.
    recordBtn_ = GZRecordButton::make(inputFrame);
    recordBtn_->setBorderWidth(1);
    recordBtn_->setBorderColor(ui::Color::rgb(128, 128, 128));
    recordBtn_->setTitle(localized(kTalkTitle));
    recordBtn_->setTitleColor(ui::Color::rgb(128, 128, 128));
    recordBtn_->setHidden(true);
    // One hold runs from pressBtn to either finish or cannel, depending on whether the finger
    // lifts inside or outside. Dragging out and back in between changes the display through
    // change1 and change2 while the recording goes on.
    recordBtn_->addTarget(ui::TouchDown, [this](ui::Control&) { pressBtn(); });
    recordBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { finish(); });
    recordBtn_->addTarget(ui::TouchUpOutside, [this](ui::Control&) { cannel(); });
    recordBtn_->addTarget(ui::TouchDragExit, [this](ui::Control&) { change1(); });
    recordBtn_->addTarget(ui::TouchDragEnter, [this](ui::Control&) { change2(); });
    addSubview(recordBtn_);

    faceBtn_ = ui::Button::make(ui::ButtonType::Custom, {inputFrame.maxX() + 5, 7, 30, 30});
    faceBtn_->setImage(replyBoxImage("smile_unpress.png"));
    faceBtn_->setImage(replyBoxImage("smile_press.png"), ui::StateHighlighted);
    faceBtn_->setImage(Tint::imageWithDodurThemeColor(replyBoxImage("smile_press.png")), ui::StateSelected);
    faceBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickedFaceBtn(); });
    addSubview(faceBtn_);

    addBtn_ = ui::Button::make(ui::ButtonType::Custom, {faceBtn_->frame().maxX(), 0, 40, 44});
    addBtn_->setImage(replyBoxImage(wire("添加_回复.png")));
    addBtn_->setImage(replyBoxImage(wire("添加_回复_h.png")), ui::StateHighlighted);
    addBtn_->setImage(
        Tint::imageWithDodurThemeColor(replyBoxImage(wire("添加_回复_s.png"))), ui::StateSelected);
    addBtn_->accessibilityIdentifier = "reply-add";
    addBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickedAddBtn(); });
    addSubview(addBtn_);
}

// Builds the strip on first use, and again after dropSentPictures has let go of an empty one. Code
// that merely asks whether there are pictures tests imageView_ itself, since calling this would
// create a strip.
const std::shared_ptr<WaitUploadImageView>& ReplyBoxView::imageView()
{
    if (!imageView_) {
        imageView_ = WaitUploadImageView::make({0, 0, boxScreenWidth(), 200});
        imageView_->setBackgroundColor(ui::Color::rgb(251, 251, 251));
        imageView_->delegate = std::static_pointer_cast<WaitUploadImageDelegate>(panels_);
    }
    return imageView_;
}

const std::shared_ptr<GZRecordView>& ReplyBoxView::recordView()
{
    if (!recordView_) {
        const double screenHeight = ui::Screen::main().size().height;
        recordView_ = GZRecordView::make();
        // The frame is in the box's coordinates, so the box's own x is taken off to centre the
        // display on the screen. The negative y lifts it above the bar: on a screen 568 high it
        // runs from -388 to -208, outside the box's bounds, so the box must not clip its subviews.
        recordView_->setFrame({(boxScreenWidth() - 160) / 2 - frame().x(), 180 - screenHeight, 160, 180});
        recordView_->setBackgroundColor(ui::Color::black());
        recordView_->setAlpha(0.6);
        recordView_->titleLabel()->setFont(gfx::Font::systemFont(13));
        recordView_->setHidden(true);
        addSubview(recordView_);
    }
    return recordView_;
}

const std::shared_ptr<ui::View>& ReplyBoxView::addView()
{
    if (!addView_) {
        addView_ = std::make_shared<ui::View>(ui::Rect{0, 0, bounds().size.width, kPanelHeight});
        addView_->setBackgroundColor(ui::Color::rgb(251, 251, 251));
        struct Tool {
            const char* title;
            const char* image;
            const char* pressed;
        };
        // clickedAddViewInBtn tells the tiles apart by their translated titles, so a title changed
        // here must be changed there too, or the tile does nothing.
        const Tool tools[] = {{textKey("图片"), wire("图片_添加.png"), wire("图片_添加_h.png")},
            {textKey("拍照"), wire("拍照_添加.png"), wire("拍照_添加_h.png")},
            {textKey("画板"), wire("画板_添加.png"), wire("画板_添加_h.png")}};
        // Three columns within the panel's margins, each tile its column's width: the picture above
        // its word, both centred, however long the word is in the member's language.
        const double column = (boxScreenWidth() - 2 * kPanelMargin) / static_cast<double>(std::size(tools));
        for (size_t i = 0; i < std::size(tools); ++i) {
            auto button = ui::Button::make(
                ui::ButtonType::Custom, {kPanelMargin + static_cast<double>(i) * column, 15, column, 75});
            const gfx::Image picture = replyBoxImage(tools[i].image);
            button->setImage(picture);
            button->setImage(replyBoxImage(tools[i].pressed), ui::StateHighlighted);
            button->setTitle(QLLocalizable::localizedString(tools[i].title));
            button->titleLabel()->setFont(gfx::Font::systemFont(12));
            button->setTitleColor(ui::Color::rgb(107, 113, 120));
            button->setBackgroundColor(ui::Color::clear());
            // The button sets picture and word side by side within its content: the content is widened
            // by the picture so the word keeps its width, then each is moved to the middle.
            const double image = picture.size().width;
            // The cap keeps a long translation within its tile: on a screen 320 wide a column is
            // about 96.7, so the word gets at most about 92.7.
            const double word = std::min(column - 4, std::ceil(button->titleLabel()->sizeThatFits({}).width));
            button->setContentEdgeInsets({0, -image / 2, 0, -image / 2});
            // A one-sided inset moves a centred item by half its size. Beside a word 24 wide the
            // picture sits 12 left of the middle, and a left inset of 24 brings it back by 12; the
            // title's negative inset does the same the other way.
            button->setImageEdgeInsets({-15, word, 0, 0});
            button->setTitleEdgeInsets({55, -image, 0, 0});
            button->addTarget(ui::TouchUpInside,
                [this](ui::Control& sender) { clickedAddViewInBtn(static_cast<ui::Button&>(sender)); });
            addView_->addSubview(button);
        }
    }
    return addView_;
}

// Callers pass the untranslated key; the translation happens here, so an already translated text
// should not be handed in.
void ReplyBoxView::showToast(const std::string& text)
{
    Praise::hudShowTextOnly(QLLocalizable::localizedString(text), delegate.lock());
}

// Switches between talking and typing. The field is hidden and loses focus while the record button
// stands in its place, and gets focus again on the way back. Together with clickedAddBtn and
// clickedFaceBtn this keeps at most one of the three buttons selected.
void ReplyBoxView::voiceDidClick()
{
    voiceBtn_->setSelected(!voiceBtn_->isSelected());
    if (voiceBtn_->isSelected()) {
        addBtn_->setSelected(false);
        faceBtn_->setSelected(false);
        recordBtn_->setHidden(false);
        inputTV_->setHidden(true);
        inputTV_->setUserInteractionEnabled(false);
        inputTV_->endEditing(true);
        inputTV_->resignFirstResponder();
    } else {
        recordBtn_->setHidden(true);
        inputTV_->setHidden(false);
        inputTV_->setUserInteractionEnabled(true);
        inputTV_->becomeFirstResponder();
    }
}

void ReplyBoxView::clickedAddBtn()
{
    // Decided before the field takes focus, and selected after: a host that deselects the buttons when
    // editing begins (the conversation does) made the first tap open the keyboard.
    const bool open = !addBtn_->isSelected();
    faceBtn_->setSelected(false);
    voiceBtn_->setSelected(false);
    recordBtn_->setHidden(true);
    inputTV_->setHidden(false);
    inputTV_->setUserInteractionEnabled(true);
    // A second tap on the selected button sets no input view, which brings the ordinary keyboard
    // back instead of closing everything.
    inputTV_->inputView = open ? addView() : nullptr;
    // The field may already have focus, and then becomeFirstResponder alone would not swap the
    // keyboard for the panel.
    inputTV_->reloadInputViews();
    inputTV_->becomeFirstResponder();
    addBtn_->setSelected(open);
}

void ReplyBoxView::clickedFaceBtn()
{
    const bool open = !faceBtn_->isSelected();
    addBtn_->setSelected(false);
    voiceBtn_->setSelected(false);
    recordBtn_->setHidden(true);
    inputTV_->setHidden(false);
    inputTV_->setUserInteractionEnabled(true);
    if (open) {
        // The face panel is built anew for each opening and held by the field, unlike the add
        // panel and the drawing board, which the box keeps.
        auto faces = KRVFaceScrollView::make({0, 0, boxScreenWidth(), KRVFaceScrollView::kHeight});
        faces->delegate = std::static_pointer_cast<KRVFaceScrollViewDelegate>(panels_);
        inputTV_->inputView = faces;
    } else {
        inputTV_->inputView = nullptr;
    }
    inputTV_->reloadInputViews();
    inputTV_->becomeFirstResponder();
    faceBtn_->setSelected(open);
}

// A tap into the field while a panel is up brings the ordinary keyboard back.
void ReplyBoxView::clickedInputView()
{
    inputTV_->inputView = nullptr;
    inputTV_->reloadInputViews();
    inputTV_->becomeFirstResponder();
}

void ReplyBoxView::clickedAddViewInBtn(ui::Button& button)
{
    const std::string title = button.titleForState(ui::StateNormal);
    if (title == QLLocalizable::localizedString("表情"))
        clickedFaceBtn();
    else if (title == QLLocalizable::localizedString("图片"))
        clickedImageBtn();
    else if (title == QLLocalizable::localizedString("拍照"))
        clickedCameraBtn();
    else if (title == QLLocalizable::localizedString("画板"))
        clickedDrawBtn();
}

void ReplyBoxView::clickedImageBtn()
{
    auto host = delegate.lock();
    if (!host)
        return;
    presentAlbumPicker(*host, std::static_pointer_cast<kits::MultiImagePickerDelegate>(panels_));
}

void ReplyBoxView::clickedCameraBtn()
{
    auto host = delegate.lock();
    // On a device without a camera the tile does nothing, since a picker with that source could
    // not be shown.
    if (!host || !kits::CameraPicker::isSourceTypeAvailable(kits::ImagePickerSourceType::Camera))
        return;
    presentCameraPicker(*host, std::static_pointer_cast<kits::CameraPickerDelegate>(panels_));
}

void ReplyBoxView::clickedDrawBtn()
{
    // The board is kept in drawView_, so opening it again shows the same view rather than a fresh
    // one.
    if (!drawView_) {
        drawView_ = DrawPictureView::make({0, 0, boxScreenWidth(), DrawPictureView::kHeight});
        drawView_->delegate = std::static_pointer_cast<DrawPictureDelegate>(panels_);
    }
    // The tile sits in the add panel, which shows as the field's input view. The field therefore
    // has focus already, and reloading is enough to put the board in the panel's place.
    inputTV_->inputView = drawView_;
    inputTV_->reloadInputViews();
}

// Album pictures, camera photos and drawings all come through here. Calling imageView() creates
// the strip if this is the first picture.
void ReplyBoxView::addPicture(const gfx::Image& smallImage, const gfx::Image& fullImage)
{
    addWaitingPicture(*imageView(), smallImage, fullImage);
}

void ReplyBoxView::imagePickerDidSelectAssets(const std::vector<kits::PhotoAsset>& assets)
{
    for (const auto& asset : assets)
        addPicture(asset.thumbnail, asset.fullScreenImage);
    // After a choice of pictures the keyboard stays down; a cancel or a camera shot passes true
    // and returns to typing.
    dismissPresented(false);
}

void ReplyBoxView::imagePickerDidSelectAsset()
{
    dismissPresented(true);
}

void ReplyBoxView::imagePickerDidCancel()
{
    // The camera's cancel and the album's both end here. For the camera this undoes the hiding
    // done in presentCameraPicker.
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    dismissPresented(true);
}

void ReplyBoxView::imagePickerDidFinishPickingMedia(const kits::PickedMedia& media)
{
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    // The album answers later, perhaps after the box is gone, so the callback holds it weakly and
    // locks it just for the call.
    const std::weak_ptr<ReplyBoxView> weak = self();
    keepCameraPhoto(media, weak, [weak](const kits::PhotoAsset& asset) {
        if (auto box = weak.lock())
            box->addPicture(asset.thumbnail, asset.fullScreenImage);
    });
    // Closing does not wait for the album: the photo joins the strip whenever the album has
    // answered.
    dismissPresented(true);
}

// Closes whatever the host has presented and then runs returnToHost. With the host gone nothing
// happens at all, not even the return to typing.
void ReplyBoxView::dismissPresented(bool typing)
{
    auto host = delegate.lock();
    if (!host)
        return;
    const std::weak_ptr<ReplyBoxView> weak = self();
    auto back = [weak, typing] {
        if (auto box = weak.lock())
            box->returnToHost(typing);
    };
    // A picker may be presented by a container around the host, such as a navigation controller,
    // so the check is made on the outermost parent. If nothing is presented there, no completion
    // would come, and `back` is run directly.
    std::shared_ptr<ui::ViewController> presenter = host;
    while (auto parent = presenter->parentViewController())
        presenter = parent;
    if (presenter->presentedViewController())
        host->dismissViewController(true, back);
    else
        back();
}

void ReplyBoxView::returnToHost(bool typing)
{
    auto host = delegate.lock();
    // The bar may have left the host's view while a picker was up. It is put back before it asks
    // for focus, because a view outside the window can't take it.
    if (host && superview() != host->view())
        host->view()->addSubview(sharedView());
    if (typing)
        inputTV_->becomeFirstResponder();
}

void ReplyBoxView::drawPictureViewUploadImage(const gfx::Image& image)
{
    addPicture(image, image);
}

// Starts a recording and shows the display. The clip itself comes back later through panels_ to
// audioRecordViewCreatedAudio.
void ReplyBoxView::pressBtn()
{
    recordBtn_->setTitle(localized(kReleaseTitle));
    auto display = recordView();
    display->setHidden(false);
    display->titleLabel()->setText(localized(kSlideUpTitle));
    display->titleLabel()->setTextColor(ui::Color::white(1));
    display->titleLabel()->setTextAlignment(gfx::TextAlignment::Center);
    display->animatImageView()->startAnimating();
    // The recorder is made on the first press and kept for later ones, until dropVoiceClip resets
    // it after a reply has gone out; the next press then makes a new one.
    if (!audioView_) {
        audioView_ = AudioRecordView::make({0, 0, boxScreenWidth(), AudioRecordView::kHeight});
        audioView_->setDelegate(std::static_pointer_cast<AudioRecordDelegate>(panels_));
        audioView_->setHiddenSendBtn(true);
    }
    audioView_->record();
}

// Only the display changes here. The recording runs on, and the choice between keeping and
// cancelling falls when the finger lifts.
void ReplyBoxView::change1()
{
    auto display = recordView();
    display->cancelView()->setHidden(false);
    display->imageView()->setHidden(true);
    display->animatImageView()->setHidden(true);
    display->titleLabel()->setText(localized(kLetGoTitle));
    display->titleLabel()->setBackgroundColor(ui::Color::rgb(255, 0, 0));
}

void ReplyBoxView::change2()
{
    auto display = recordView();
    display->cancelView()->setHidden(true);
    display->imageView()->setHidden(false);
    display->animatImageView()->setHidden(false);
    display->titleLabel()->setText(localized(kSlideUpTitle));
    display->titleLabel()->setBackgroundColor(ui::Color::clear());
}

// A lift inside the button after dragging out has passed through change2, so the cancel picture is
// already hidden again and need not be handled here.
void ReplyBoxView::finish()
{
    recordBtn_->setTitle(localized(kTalkTitle));
    auto display = recordView();
    display->setHidden(true);
    display->titleLabel()->setText(localized(kSlideUpTitle));
    display->titleLabel()->setBackgroundColor(ui::Color::clear());
    display->animatImageView()->stopAnimating();
    // audioView_ can be empty, because the answer to an earlier reply may reset it at any moment.
    if (audioView_)
        audioView_->recordFinished();
}

// Undoes what pressBtn and change1 did to the display, since a lift outside follows a drag out.
// Without this the next press would open with the cancel picture and the red label.
void ReplyBoxView::cannel()
{
    recordBtn_->setTitle(localized(kTalkTitle));
    auto display = recordView();
    display->setHidden(true);
    display->cancelView()->setHidden(true);
    display->imageView()->setHidden(false);
    display->animatImageView()->setHidden(false);
    display->titleLabel()->setBackgroundColor(ui::Color::clear());
    display->animatImageView()->stopAnimating();
    if (audioView_)
        audioView_->recordCancel();
}

// takeVoiceClip uploads the clip and calls back only if it is still the box's current one. The
// full sendMessage then runs, so typed text and waiting pictures go out with the clip, and a
// picture still uploading holds the reply back with a toast.
void ReplyBoxView::audioRecordViewCreatedAudio(const std::string& path, long /*audioLen*/)
{
    // A clip goes out as soon as it is up.
    ReplyToolPanels<ReplyBoxView>::takeVoiceClip(*this, path, [](ReplyBoxView& box) { box.sendMessage(); });
}

// Unlike the box's own dropVoiceClip, this leaves audioView_ in place: the recorder is the caller
// here and must not be destroyed during its own callback.
void ReplyBoxView::audioRecordViewWithCancelAudio()
{
    ReplyToolPanels<ReplyBoxView>::dropVoiceClip(*this);
}

void ReplyBoxView::faceScrollViewSelectedFaceName(const std::string& faceName)
{
    // A picture without a word inserts nothing. Otherwise the height is measured at once, as the
    // text was set by code and not typed.
    if (const auto word = faceWordOfPicture(faceName)) {
        inputToInputTV(*word);
        heightChanged();
    }
}

void ReplyBoxView::faceScrollViewSelectedDeleteButton()
{
    inputTV_->deleteBackward();
}

void ReplyBoxView::inputToInputTV(const std::string& text)
{
    insertAtCaret(*inputTV_, text);
}

void ReplyBoxView::textViewDidChange()
{
    heightChanged();
}

// Measures the text at the field's present width with practically no limit on height, then rounds
// down, so 36.8 becomes 36.
void ReplyBoxView::heightChanged()
{
    changReplyBoxViewHeightWithHeight(
        std::floor(inputTV_->sizeThatFits({inputTV_->bounds().size.width, 1e9}).height));
}

void ReplyBoxView::changReplyBoxViewHeightWithHeight(double /*height*/)
{
}

// Sends each uploaded picture as a reply of its own. Pictures still uploading are passed over
// until their own notice arrives, while one whose reply failed carries no mark any more and is
// tried again here.
void ReplyBoxView::changeImageNumLabelValue()
{
    if (!imageView_)
        return;
    // Walk a copy: a send may reach a reset that edits the list.
    const WaitUploadImageList pictures = *imageView_->imageList();
    for (size_t index = 0; index < pictures.size(); ++index) {
        const auto& picture = pictures[index];
        if (!picture->isUploadSuccess || sendingImages_.contains(picture) || sentImages_.contains(picture))
            continue;
        // The index in the copy may be out of date, so the picture is looked up afresh. If the
        // copy is A, B and sending A has removed it, B now stands at 0, not 1; a picture no longer
        // in the list is skipped.
        const auto& list = *imageView_->imageList();
        const auto at = std::find(list.begin(), list.end(), picture);
        if (at != list.end())
            sendMessage(static_cast<size_t>(at - list.begin()));
    }
}

// Sends one picture's id without the field's text. With no strip, or an index past its end,
// nothing is posted, though the buttons are deselected by then.
void ReplyBoxView::sendMessage(size_t index)
{
    voiceBtn_->setSelected(false);
    addBtn_->setSelected(false);
    if (!imageView_ || index >= imageView_->imageList()->size())
        return;
    const auto& picture = (*imageView_->imageList())[index];
    content_ = KRVFaceImage::wordToFace("") + picture->imageId.value_or("");
    // Must be set before replyPost, which takes the pictures from here to mark them as being sent.
    outgoingImages_ = {picture};
    replyPost(content_);
}

// Sends the text, the pictures not yet out and the voice clip as one reply. A single picture or
// clip still uploading stops the whole send with a toast, and outgoingImages_ is not touched until
// these checks have passed.
void ReplyBoxView::sendMessage()
{
    voiceBtn_->setSelected(false);
    addBtn_->setSelected(false);
    std::string tags;
    std::vector<std::shared_ptr<WaitUploadImage>> taken;
    if (imageView_) {
        for (const auto& image : *imageView_->imageList()) {
            // Already out, or on its way, as a reply of its own.
            if (sendingImages_.contains(image) || sentImages_.contains(image))
                continue;
            if (!image->isUploadSuccess) {
                showToast("图片还未上传完");
                return;
            }
            tags += image->imageId.value_or("");
            taken.push_back(image);
        }
    }
    content_ = KRVFaceImage::wordToFace(inputTV_->text());
    // An empty path means there is no clip, so a reply without voice passes.
    if (!waitUploadAudio_->filePath.empty() && !waitUploadAudio_->isUploadSuccess) {
        showToast("语音未上传完,请稍后重试！");
        return;
    }
    // The ids follow the converted text in the strip's order and do not go through wordToFace:
    // "hi" with the ids A and B gives "hiAB" if the text converts to itself.
    content_ += tags;
    outgoingImages_ = std::move(taken);
    replyPost(content_);
}

// Empties outgoingImages_ while handing its pictures over, so a later reply can't claim them too.
// From here on both ways of sending skip them, until outgoingImagesEnded lifts the mark.
std::vector<std::shared_ptr<WaitUploadImage>> ReplyBoxView::takeOutgoingImages()
{
    std::vector<std::shared_ptr<WaitUploadImage>> pictures = std::exchange(outgoingImages_, {});
    sendingImages_.insert(pictures.begin(), pictures.end());
    return pictures;
}

// A failed picture ends up in neither set and so may be sent again. A sent one stays in
// sentImages_ until dropSentPictures takes it off the strip.
void ReplyBoxView::outgoingImagesEnded(
    const std::vector<std::shared_ptr<WaitUploadImage>>& pictures, bool sent)
{
    for (const auto& picture : pictures) {
        sendingImages_.erase(picture);
        if (sent)
            sentImages_.insert(picture);
    }
}

void ReplyBoxView::replyPost(const std::string& content)
{
    const ReplyVoiceFields voice = ReplyVoiceFields::fromVoiceTag(waitUploadAudio_->audioId);
    // Text or picture ids alone will do, and so will a voice clip alone, which travels in its own
    // fields and leaves the content empty.
    if (content.empty() && voice.xlen.empty()) {
        // Nothing is being sent, so the list is emptied lest these pictures be counted with a
        // later reply. They stay in the strip.
        outgoingImages_.clear();
        ui::AlertView::make(
            "", QLLocalizable::localizedString("输入内容为空!"), {}, QLLocalizable::localizedString("确定"))
            ->show();
        return;
    }
    const LastPosition& setting = LastPosition::shared();
    const base::Json parameters = {{"post_id", postId_}, {"content", content},
        {"uid", BrintUtil::getUdidStr()}, {"xid", voice.xid}, {"xkind", voice.xkind}, {"xlen", voice.xlen},
        {"gps_lng", setting.longitudeStr()}, {"gps_lat", setting.latitudeStr()}, {"addr", setting.address}};
    // The scope is the box's own, so `this` is alive whenever the answer arrives.
    requests_.add(publish_requests::sendReply(ApiUrl::replyPlusUrlStr(), parameters,
        [this, pictures = takeOutgoingImages()](const publish_requests::ReplyAnswer& answer) {
            // The listener is looked up when the answer arrives and may be gone; the box does its
            // own bookkeeping either way.
            auto target = replyDelegate.lock();
            // A failed reply's pictures stay in the box and go out with the next send.
            outgoingImagesEnded(pictures, answer.sent);
            // After a failure updateView is not reached, so text and clip stay as they are for
            // another try.
            if (!answer.sent) {
                if (target)
                    target->failedReplyWithReplyBoxView(*this, answer.msg);
                return;
            }
            // Runs after outgoingImagesEnded, because dropSentPictures relies on the marks set
            // there, and before the listener is told, so that the listener finds the box already
            // cleared.
            updateView();
            if (target)
                target->finishedReplyWithReplyBoxView(*this, answer.msg, answer.point, answer.exp);
        }));
}

// Returns the box to its empty state after a successful reply: ordinary keyboard, no text, the
// starting height and no clip. Pictures are the exception, since some may still be uploading or
// belong to another reply.
void ReplyBoxView::updateView()
{
    inputTV_->inputView = nullptr;
    inputTV_->reloadInputViews();
    dropSentPictures();
    content_.clear();
    inputTV_->setText("");
    changReplyBoxViewHeightWithHeight(kInputHeight);
    dropVoiceClip();
}

void ReplyBoxView::dropSentPictures()
{
    // Pictures already sent leave; those still uploading stay and go out when they finish.
    if (imageView_) {
        auto& list = *imageView_->imageList();
        // The marks are cleared only after the list has been filtered by them. With A sent and B
        // still uploading, A leaves and the strip stays with B; once the list is empty the strip
        // is let go and imageView() makes a new one when needed.
        std::erase_if(list, [this](const auto& picture) { return sentImages_.contains(picture); });
        sentImages_.clear();
        if (list.empty())
            imageView_.reset();
    }
}

// The clip is replaced by a blank one rather than by null, because sendMessage and replyPost read
// waitUploadAudio_ without a check. An upload still running for the old clip no longer matches the
// current one, so its end sends nothing.
void ReplyBoxView::dropVoiceClip()
{
    audioNumLabel_->setHidden(true);
    audioView_.reset();
    waitUploadAudio_ = std::make_shared<WaitUploadAudio>();
}
