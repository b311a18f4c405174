/*
 * Runs the reply bar: a text view above a row of tools, where the face, voice and drawing panels
 * take the keyboard's place and the album and camera open from the host screen. Pictures gather in
 * the strip `imageView_` and the voice clip in `waitUploadAudio_`; sendMessage checks that both
 * are uploaded, joins the text with the picture ids and hands the result to replyPost. A
 * successful answer empties the bar through updateView, while a refused one leaves its contents
 * for another try. Panels and pickers report back through `panels_`, and the host is held weakly,
 * so it is locked at each use.
 */
#include "composer/public/PostViewVcReplyBoxView.h"

#include "audio/public/AudioRecordView.h"
#include "composer/ComposerRequests.h"
#include "composer/public/AlbumSelectionRule.h"
#include "composer/public/KRVFaceImage.h"
#include "composer/public/KRVFaceScrollView.h"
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
#include "uikit/screens/ScreenParts.h"
#include "uikit/support/Tint.h"

#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "kits/CameraPicker.h"
#include "kits/MultiImagePicker.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"


namespace {

const ui::Color kUnusableTitle = ui::Color::rgb(120, 120, 120);

gfx::Image replyToolImage(const char* name)
{
    return gfx::Image::named(name).value_or(gfx::Image());
}

double barScreenWidth()
{
    return ui::Screen::main().size().width;
}

// The strip's height, and the text view's height while it shows.
double stripHeight()
{
    // On a screen 320 wide this is 300 / 4 + 15 = 90.
    return (barScreenWidth() - 20) / 4 + 15;
}

double textHeightOverStrip(double barHeight)
{
    // On the same screen this takes 95 from the input area, so a strip of 90 placed right under
    // the text ends 5 above the tool row.
    return (barHeight - PostViewVcReplyBoxView::kToolRowHeight) - (barScreenWidth() - 20) / 4 - 20;
}

} // namespace

class PostViewVcReplyBoxView::InputDelegate : public ui::TextViewDelegate {
public:
    explicit InputDelegate(PostViewVcReplyBoxView& box)
        : box_(box)
    {
    }
    // The bar owns both this and its text view, so it outlives every call.
    void textViewDidChange(ui::TextView&) override { box_.textViewDidChange(); }

private:
    PostViewVcReplyBoxView& box_;
};

PostViewVcReplyBoxView::PostViewVcReplyBoxView(ui::Rect frame)
    : KRKeyboardToolView(frame)
{
    // The height passed in is replaced by one of the two fixed ones. This has to happen before
    // initSubviews, which measures everything from bounds().
    const bool shortScreen = ui::Screen::main().size().height < 600;
    setFrame({frame.origin.x, frame.origin.y, frame.size.width, shortScreen ? kShortHeight : kHeight});
    initSubviews();
}

std::shared_ptr<PostViewVcReplyBoxView> PostViewVcReplyBoxView::self()
{
    return sharedAs<PostViewVcReplyBoxView>();
}

void PostViewVcReplyBoxView::initSubviews()
{
    const double width = bounds().size.width;
    const double height = bounds().size.height;
    // Made before the strip, which takes it as its delegate below.
    panels_ = std::make_shared<ReplyToolPanels<PostViewVcReplyBoxView>>(*this);

    auto band = std::make_shared<ui::View>(ui::Rect{0, -6, width, 12});
    band->setBackgroundColor(ui::Color::white(1));
    addSubview(band);

    inputView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, height - kToolRowHeight});
    inputView_->setBackgroundColor(ui::Color::white(1));
    addSubview(inputView_);

    // changeImageNumLabelValue restores this same height - 60 when the strip empties, so the two
    // must change together.
    inputTV_ = std::make_shared<HNPPlaceholderTextView>(ui::Rect{10, 0, width - 20, height - 60});
    inputTV_->setFont(gfx::Font::systemFont(15));
    inputDelegate_ = std::make_shared<InputDelegate>(*this);
    inputTV_->setDelegate(inputDelegate_);
    inputView_->addSubview(inputTV_);

    // A clear cover added after the text view, so it lies on top. It is shown once a tool is
    // tapped, and a tap on it reaches clickedInputView, which brings the keyboard back.
    inputBtn_ = ui::Button::make(ui::ButtonType::Custom, inputTV_->frame());
    inputBtn_->setBackgroundColor(ui::Color::clear());
    inputBtn_->setHidden(true);
    inputBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickedInputView(); });
    inputView_->addSubview(inputBtn_);

    imageView_ = WaitUploadImageView::make({0, textHeightOverStrip(height), barScreenWidth(), stripHeight()});
    imageView_->setBackgroundColor(ui::Color::white(1));
    imageView_->setPostViewJump(true);
    imageView_->delegate = std::static_pointer_cast<WaitUploadImageDelegate>(panels_);
    imageView_->setHidden(true);
    inputView_->addSubview(imageView_);

    toolView_ = std::make_shared<ui::View>(ui::Rect{0, height - kToolRowHeight, width, kToolRowHeight});
    addSubview(toolView_);

    makeTool(0, kFaceTool, wire("3.0内容系统emio.png"));
    voiceBtn_ = makeTool(1, kVoiceTool, wire("3.0内容系统sound.png"));
    pictureBtn_ = makeTool(2, kPictureTool, wire("3.0内容系统photo.png"));
    takePhotoBtn_ = makeTool(3, kCameraTool, "icons03.png");
    drawBtn_ = makeTool(4, kDrawTool, wire("3.0内容系统draw.png"));

    audioNumLabel_ = makeVoiceDot();
    audioNumLabel_->accessibilityIdentifier = "reply-voice-dot";
    voiceBtn_->addSubview(audioNumLabel_);

    // In the 40 by 44 button the badge starts at 25, 3, which puts its centre 12 right of and 12
    // above the button's middle. The radius of 7 turns the 14 point square into a circle.
    imageNumLabel2_ = std::make_shared<ui::Label>(ui::Rect{40.0 / 2 + 12 - 7, 44.0 / 2 - 12 - 7, 14, 14});
    imageNumLabel2_->setBackgroundColor(ui::Color::rgb(255, 0, 0));
    imageNumLabel2_->setCornerRadius(7);
    imageNumLabel2_->setClipsToBounds(true);
    imageNumLabel2_->setTextColor(ui::Color::white(1));
    imageNumLabel2_->setFont(gfx::Font::systemFont(12));
    imageNumLabel2_->setTextAlignment(gfx::TextAlignment::Center);
    imageNumLabel2_->setHidden(true);
    if (auto picture = pictureBtn_.lock())
        picture->addSubview(imageNumLabel2_);

    sendBtn_ = ui::Button::make(ui::ButtonType::Custom, {width - 63, (kToolRowHeight - 44) / 2, 48, 44});
    sendBtn_->setTitle(QLLocalizable::localizedString("发送"));
    sendBtn_->titleLabel()->setFont(gfx::Font::systemFont(16));
    sendBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { sendMessage(); });
    toolView_->addSubview(sendBtn_);
    setSendUsable(false);

    // The handler captures a bare `this`, so the registration kept in listChange_ must not outlive
    // the bar.
    listChange_ = base::NotificationCenter::defaultCenter().addObserver(WaitUploadImageView::kImageListChange,
        [this](const base::Notification& note) { changeImageNumLabelValue(note); });
}

// Needs toolView_ to exist, since the tool is added to it here. The tag ties the parts together:
// toolButton finds the tool by it and clickedAddViewInBtn picks the action by it.
std::shared_ptr<ui::Button> PostViewVcReplyBoxView::makeTool(int index, int tag, const char* imageName)
{
    // With a step of 50 the fifth tool spans 215 to 255, just clear of the send button, which
    // starts at 257 on a bar 320 wide.
    const double step = ui::Screen::main().size().height < 600 ? 50 : 60;
    auto tool = ui::Button::make(ui::ButtonType::Custom, {15 + index * step, (kToolRowHeight - 44) / 2, 40, 44});
    tool->setBackgroundColor(ui::Color::clear());
    tool->setTag(tag);
    tool->accessibilityIdentifier = "reply-tool-" + std::to_string(tag);
    const gfx::Image image = replyToolImage(imageName);
    tool->setImage(image);
    // The album tool keeps its plain look when chosen: the album opens over the bar at once.
    tool->setImage(tag == kPictureTool ? image : Tint::imageWithDodurThemeColor(image), ui::StateSelected);
    tool->addTarget(ui::TouchUpInside, [this](ui::Control& sender) {
        clickedAddViewInBtn(static_cast<ui::Button&>(sender));
    });
    toolView_->addSubview(tool);
    return tool;
}

// Null when the tag finds no button, so the result has to be tested.
std::shared_ptr<ui::Button> PostViewVcReplyBoxView::toolButton(int tag) const
{
    return std::dynamic_pointer_cast<ui::Button>(toolView_->viewWithTag(tag));
}

// Of the five tools a reply to a reply keeps just the faces. The flag also decides which id and
// address replyPost uses.
void PostViewVcReplyBoxView::setTwoReply(bool twoReply)
{
    twoReply_ = twoReply;
    for (const int tag : {kVoiceTool, kPictureTool, kCameraTool, kDrawTool})
        if (auto tool = toolButton(tag))
            tool->setHidden(twoReply);
}

void PostViewVcReplyBoxView::setPlaceHolderStr(const std::string& placeHolderStr)
{
    placeHolderStr_ = placeHolderStr;
    if (!placeHolderStr.empty()) {
        inputTV_->setPlaceholder(placeHolderStr);
        inputTV_->setPlaceholderColor(ui::Color::rgb(170, 170, 170));
    } else {
        inputTV_->setPlaceholder(QLLocalizable::localizedString("我来说一嘴..."));
    }
}

void PostViewVcReplyBoxView::setSendUsable(bool usable)
{
    // Kept apart from setEnabled, which replyPost switches off while a request runs: typing
    // meanwhile calls this with true but does not make the button work before the answer.
    sendBtn_->setUserInteractionEnabled(usable);
    sendBtn_->setTitleColor(usable ? Tint::themeColorOrDefault() : kUnusableTitle);
}

void PostViewVcReplyBoxView::textViewDidChange()
{
    // Any text is enough to send. Once the text is emptied, the button is left as it was while a
    // picture waits in the strip.
    if (!inputTV_->text().empty())
        setSendUsable(true);
    else if (imageView_->imageList()->empty())
        setSendUsable(false);
}

void PostViewVcReplyBoxView::showToast(const std::string& text)
{
    Praise::hudShowTextOnly(QLLocalizable::localizedString(text), delegate.lock());
}

void PostViewVcReplyBoxView::clickedAddViewInBtn(ui::Button& button)
{
    inputBtn_->setHidden(false);
    const auto previous = preBtn_.lock();
    const auto tapped = std::static_pointer_cast<ui::Button>(button.sharedView());
    // The camera has no panel, so it does not become preBtn_ and the earlier tool keeps its mark.
    // Going from faces to drawing unmarks the faces; a second tap on the same tool leaves its mark
    // alone, because togglePanel reads it to know that the panel is open.
    if (tapped != previous && button.tag() != kCameraTool) {
        if (previous)
            previous->setSelected(false);
        preBtn_ = tapped;
    }
    switch (button.tag()) {
    case kFaceTool:
        clickedFaceBtn(button);
        break;
    case kVoiceTool:
        record(button);
        break;
    case kPictureTool:
        clickedImageBtn();
        break;
    case kCameraTool:
        clickedCameraBtn();
        break;
    case kDrawTool:
        clickedDrawBtn(button);
        break;
    default:
        break;
    }
}

// The tool's selected state is the record of whether its panel is open. An unselected tool puts
// `panel` in the keyboard's place, a selected one sets null so that the keyboard returns. The
// input view has to be set before reloadInputViews for the change to show.
void PostViewVcReplyBoxView::togglePanel(ui::Button& tool, const std::shared_ptr<ui::View>& panel)
{
    const bool open = !tool.isSelected();
    inputTV_->inputView = open ? panel : nullptr;
    inputTV_->reloadInputViews();
    inputTV_->becomeFirstResponder();
    tool.setSelected(open);
}

void PostViewVcReplyBoxView::backToKeyboard()
{
    inputTV_->inputView = nullptr;
    inputTV_->reloadInputViews();
    inputTV_->becomeFirstResponder();
}

void PostViewVcReplyBoxView::clickedFaceBtn(ui::Button& tool)
{
    std::shared_ptr<KRVFaceScrollView> faces;
    // Made anew at each opening, unlike the voice and drawing panels. A closing tap builds
    // nothing, since togglePanel does not use the panel then.
    if (!tool.isSelected()) {
        faces = KRVFaceScrollView::make({0, 0, barScreenWidth(), KRVFaceScrollView::kHeight});
        faces->delegate = std::static_pointer_cast<KRVFaceScrollViewDelegate>(panels_);
    }
    togglePanel(tool, faces);
}

void PostViewVcReplyBoxView::record(ui::Button& tool)
{
    // Kept between openings until updateView drops it after a sent reply. Its own send button is
    // hidden because the clip goes out with the bar's.
    if (!audioView_) {
        audioView_ = AudioRecordView::make({0, 0, barScreenWidth(), AudioRecordView::kHeight});
        audioView_->setDelegate(std::static_pointer_cast<AudioRecordDelegate>(panels_));
        audioView_->setHiddenSendBtn(true);
    }
    togglePanel(tool, audioView_);
}

void PostViewVcReplyBoxView::clickedDrawBtn(ui::Button& tool)
{
    if (!drawView_) {
        drawView_ = DrawPictureView::make({0, 0, barScreenWidth(), DrawPictureView::kHeight});
        drawView_->delegate = std::static_pointer_cast<DrawPictureDelegate>(panels_);
    }
    togglePanel(tool, drawView_);
}

// Takes back what clickedAddViewInBtn and togglePanel did. Unmarking the tool matters: if it
// stayed selected, its next tap would count as closing and the panel would not open.
void PostViewVcReplyBoxView::clickedInputView()
{
    backToKeyboard();
    inputBtn_->setHidden(true);
    if (auto previous = preBtn_.lock())
        previous->setSelected(false);
}

// The text view holds the face's word, which sendMessage passes through wordToFace; a picture
// without a word is passed over.
void PostViewVcReplyBoxView::faceScrollViewSelectedFaceName(const std::string& faceName)
{
    if (const auto word = faceWordOfPicture(faceName))
        inputToInputTV(*word);
}

void PostViewVcReplyBoxView::faceScrollViewSelectedDeleteButton()
{
    inputTV_->deleteBackward();
}

void PostViewVcReplyBoxView::inputToInputTV(const std::string& text)
{
    insertAtCaret(*inputTV_, text);
    // Run by hand so that the send button also follows text inserted by code.
    textViewDidChange();
}

void PostViewVcReplyBoxView::clickedImageBtn()
{
    waitUploadImageViewdidClickedAddPhotoBtn();
}

void PostViewVcReplyBoxView::waitUploadImageViewdidClickedAddPhotoBtn()
{
    pickPhoto();
}

void PostViewVcReplyBoxView::pickPhoto()
{
    auto host = delegate.lock();
    if (!host)
        return;
    presentAlbumPicker(*host, std::static_pointer_cast<kits::MultiImagePickerDelegate>(panels_));
}

// Album, camera and drawing pictures all come through here. The send button is given at once,
// before the upload is done, because sendMessage itself turns back a picture that is still
// uploading.
void PostViewVcReplyBoxView::addPicture(const gfx::Image& smallImage, const gfx::Image& fullImage)
{
    addWaitingPicture(*imageView_, smallImage, fullImage);
    setSendUsable(true);
}

void PostViewVcReplyBoxView::imagePickerDidSelectAssets(const std::vector<kits::PhotoAsset>& assets)
{
    // The pictures are added before the host is looked for, so they are kept even when the host is
    // gone.
    for (const auto& asset : assets)
        addPicture(asset.thumbnail, asset.fullScreenImage);
    auto host = delegate.lock();
    if (!host)
        return;
    // The completion runs after the dismissal, when the bar may be gone, so it holds the bar
    // weakly.
    const std::weak_ptr<PostViewVcReplyBoxView> weak = self();
    host->dismissViewController(true, [weak] {
        if (auto box = weak.lock())
            box->returnToHost();
    });
}

void PostViewVcReplyBoxView::imagePickerDidSelectAsset()
{
    if (auto host = delegate.lock())
        host->dismissViewController(true);
}

void PostViewVcReplyBoxView::imagePickerDidCancel()
{
    dismissImagePickerController();
}

void PostViewVcReplyBoxView::dismissImagePickerController()
{
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    auto host = delegate.lock();
    if (!host)
        return;
    const std::weak_ptr<PostViewVcReplyBoxView> weak = self();
    auto back = [weak] {
        if (auto box = weak.lock())
            box->returnToHost();
    };
    // The navigation controller holding the host does the presenting.
    std::shared_ptr<ui::ViewController> presenter = host;
    while (auto parent = presenter->parentViewController())
        presenter = parent;
    // There are two ways back. With something presented, it is dismissed and returnToHost runs at
    // the end of that; otherwise the navigation pops to the host and, as that call is given no
    // completion, returnToHost follows at once.
    if (presenter->presentedViewController()) {
        host->dismissViewController(true, back);
    } else if (auto navigation = host->navigationController()) {
        navigation->popToViewController(host, true);
        back();
    }
}

void PostViewVcReplyBoxView::returnToHost()
{
    const auto screen = delegate.lock();
    auto* host = screenRole<PostViewVcReplyBoxViewHost>(screen.get());
    // The bar goes back on the host's backdrop, unless it is there already, before the text view
    // asks for the keyboard. Without a backdrop the bar stays where it is.
    if (auto backdrop = host ? host->bgBtn() : nullptr; backdrop && superview() != backdrop)
        backdrop->addSubview(sharedView());
    inputTV_->becomeFirstResponder();
}

void PostViewVcReplyBoxView::clickedCameraBtn()
{
    takePhoto();
}

void PostViewVcReplyBoxView::takePhoto()
{
    auto host = delegate.lock();
    // Without a host or a camera the tap opens nothing.
    if (!host || !kits::CameraPicker::isSourceTypeAvailable(kits::ImagePickerSourceType::Camera))
        return;
    presentCameraPicker(*host, std::static_pointer_cast<kits::CameraPickerDelegate>(panels_));
}

void PostViewVcReplyBoxView::imagePickerDidFinishPickingMedia(const kits::PickedMedia& media)
{
    if (auto previous = preBtn_.lock())
        previous->setSelected(false);
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    const std::weak_ptr<PostViewVcReplyBoxView> weak = self();
    // Nothing here orders this callback against the end of the dismissal below, so each one checks
    // for itself that the bar still lives.
    keepCameraPhoto(media, weak, [weak](const kits::PhotoAsset& asset) {
        if (auto box = weak.lock())
            box->addPicture(asset.thumbnail, asset.fullScreenImage);
    });
    if (auto host = delegate.lock())
        host->dismissViewController(true, [weak] {
            if (auto box = weak.lock())
                box->returnToHost();
        });
}

void PostViewVcReplyBoxView::drawPictureViewUploadImage(const gfx::Image& image)
{
    // A drawing comes without a thumbnail, so the one image serves as both.
    addPicture(image, image);
}

void PostViewVcReplyBoxView::audioRecordViewCreatedAudio(const std::string& path, long /*audioLen*/)
{
    ReplyToolPanels<PostViewVcReplyBoxView>::takeVoiceClip(
        *this, path, [](PostViewVcReplyBoxView& box) { box.setSendUsable(true); });
}

void PostViewVcReplyBoxView::audioRecordViewWithCancelAudio()
{
    ReplyToolPanels<PostViewVcReplyBoxView>::dropVoiceClip(*this);
}

void PostViewVcReplyBoxView::changeImageNumLabelValue(const base::Notification& note)
{
    // A missing or unreadable NumStr counts as 0.
    const long count = std::strtol(base::stringOr(note.userInfo, "NumStr", "0").c_str(), nullptr, 10);
    // Every strip announces its count under the same name: another bar's is not ours.
    if (count != static_cast<long>(imageView_->imageList()->size()))
        return;
    const double height = bounds().size.height;
    ui::Rect text = inputTV_->frame();
    if (count >= 1) {
        imageNumLabel2_->setText(std::to_string(count));
        imageNumLabel2_->setHidden(false);
        // The text shrinks to make room for the strip, which was placed at exactly this height in
        // initSubviews.
        text.size.height = textHeightOverStrip(height);
        imageView_->setHidden(false);
    } else {
        imageNumLabel2_->setHidden(true);
        text.size.height = height - 60;
        imageView_->setHidden(true);
    }
    inputTV_->setFrame(text);
    // The cover takes the text view's new size, so it goes on covering the whole text whether the
    // strip is shown or not.
    ui::Rect cover = inputBtn_->frame();
    cover.size = text.size;
    inputBtn_->setFrame(cover);
}

void PostViewVcReplyBoxView::sendMessage()
{
    for (const auto& tool : {voiceBtn_, preBtn_.lock(), drawBtn_.lock(), pictureBtn_.lock()})
        if (tool)
            tool->setSelected(false);
    std::string tags;
    // The ids are joined in the strip's order. One picture still uploading stops the whole send
    // with a toast, and text and pictures stay for another try; an uploaded picture without an id
    // adds nothing.
    for (const auto& image : *imageView_->imageList()) {
        if (!image->isUploadSuccess) {
            showToast("图片还未上传完");
            return;
        }
        tags += image->imageId.value_or("");
    }
    content_ = KRVFaceImage::wordToFace(inputTV_->text());
    // An empty filePath means no clip was taken, so just a clip still on its way holds the reply
    // back.
    if (!waitUploadAudio_->filePath.empty() && !waitUploadAudio_->isUploadSuccess) {
        showToast("语音未上传完,请稍后重试！");
        return;
    }
    // The picture ids follow the text in the same string, so a reply of pictures without text is
    // not empty for replyPost.
    content_ += tags;
    replyPost(content_);
}

void PostViewVcReplyBoxView::replyPost(const std::string& content)
{
    const ReplyVoiceFields voice = ReplyVoiceFields::fromVoiceTag(waitUploadAudio_->audioId);
    // A voice clip is enough by itself: its xlen lets an empty content through.
    if (content.empty() && voice.xlen.empty()) {
        showToast("输入内容为空!");
        return;
    }
    inputTV_->resignFirstResponder();
    // The backdrop fades for 0.45 seconds and is then taken off the screen together with the bar
    // on it. The request below does not wait for that, and the completion does nothing if the
    // backdrop no longer exists.
    if (auto backdrop = superview()) {
        const std::weak_ptr<ui::View> weakBackdrop = backdrop;
        ui::View::animate(
            0.45, [backdrop] { backdrop->setAlpha(0); },
            [weakBackdrop](bool) {
                if (auto shown = weakBackdrop.lock())
                    shown->removeFromSuperview();
            });
    }
    // Keeps a second tap from sending the reply twice; the answer's handler gives the button back
    // first of all, whether the reply was sent or refused.
    sendBtn_->setEnabled(false);

    const LastPosition& setting = LastPosition::shared();
    base::Json parameters = {{"content", content}, {"uid", BrintUtil::getUdidStr()}, {"xid", voice.xid},
        {"xkind", voice.xkind}, {"xlen", voice.xlen}, {"gps_lng", setting.longitudeStr()},
        {"gps_lat", setting.latitudeStr()}, {"addr", setting.address}};
    // The id and the address go together: reply_id with the sub-reply address, post_id with the
    // plain one. Both follow twoReply_, so change them as a pair.
    if (twoReply_)
        parameters["reply_id"] = replyId_;
    else
        parameters["post_id"] = postId_;
    const std::string action = twoReply_ ? ApiUrl::subReplyPlusUrlStr() : ApiUrl::replyPlusUrlStr();

    // The scope is the bar's own, so `this` is alive whenever the answer arrives.
    requests_.add(publish_requests::sendReply(
        action, parameters, [this, content](const publish_requests::ReplyAnswer& answer) {
            sendBtn_->setEnabled(true);
            // Returning before updateView keeps the text, pictures and voice clip in the bar for
            // another try.
            if (!answer.sent) {
                if (auto target = replyDelegate.lock())
                    target->failedReplyWithPostViewVcReplyBoxView(*this, answer.msg);
                return;
            }
            // This empties content_, so the host is given the lambda's own copy of `content`
            // below. twoReply_ is read when the answer arrives, not as it was at the send.
            updateView();
            auto target = replyDelegate.lock();
            if (twoReply_) {
                Praise::hudShowTextOnly(QLLocalizable::localizedString("回复成功"), sharedView());
                if (target)
                    target->subReplySuccessPostViewVcReplyBoxView(*this, content);
            } else if (target) {
                target->finishedReplyWithPostViewVcReplyBoxView(*this, answer.msg, answer.point, answer.exp);
            }
        }));
}

// Returns the bar to its empty state after a sent reply. Strip, voice panel and clip are replaced
// or dropped rather than cleared in place, so the next reply starts with objects of its own.
void PostViewVcReplyBoxView::updateView()
{
    inputTV_->inputView = nullptr;
    inputTV_->reloadInputViews();
    // No picture waits any more: a fresh strip takes the old one's place.
    const ui::Rect stripFrame = imageView_->frame();
    imageView_->removeFromSuperview();
    imageView_ = WaitUploadImageView::make(stripFrame);
    imageView_->setBackgroundColor(ui::Color::white(1));
    imageView_->setPostViewJump(true);
    imageView_->delegate = std::static_pointer_cast<WaitUploadImageDelegate>(panels_);
    inputView_->addSubview(imageView_);
    // Has to come after the new strip is in place: the handler compares the count with
    // imageView_'s own list and would return early if the old strip still held, say, 3 pictures.
    // With 0 against an empty list it hides the badge and the strip and gives the text its full
    // height back.
    changeImageNumLabelValue(base::Notification{WaitUploadImageView::kImageListChange, {}, base::Json{{"NumStr", "0"}}});
    audioNumLabel_->setHidden(true);
    content_.clear();
    inputTV_->setText("");
    setSendUsable(false);
    audioView_.reset();
    // A new object, so whoever still holds the old clip does not change the next reply's.
    waitUploadAudio_ = std::make_shared<WaitUploadAudio>();
    inputTV_->resignFirstResponder();
}

void PostViewVcReplyBoxView::keyboardWillShow(const base::Notification& note)
{
    KRKeyboardToolView::keyboardWillShow(note);
    // Pictures can be sent without text, so a bar that comes back with some waiting gets its send
    // button when the keyboard rises. A bar without a superview is not on show and is left alone.
    if (superview() && !imageView_->imageList()->empty())
        setSendUsable(true);
}
