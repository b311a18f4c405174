/*
 * Lets the member give a recording a cover and a title and publishes it as a topic. The
 * recording's id, name and length arrive through audioIdPublisherTime, while the cover is picked,
 * cut square and uploaded here, its id kept in imageId_. Every change to the title, the cover or
 * the sending state ends in updatePostingBt, which works out the publish button afresh.
 * PostingAudio checks the three pieces, sets publishing_ and sends; either reply handler clears
 * that flag again. Pickers, progress display and request all go through the parent controller, so
 * the view must sit inside one for them to work.
 */
#include "composer/composers/VoicePostingView.h"

#include "composer/composers/VoiceIsStuckController.h"
#include "composer/longpost/PostingSend.h"
#include "composer/publish/PublishReply.h"

#include "uikit/screens/HNPNavigationController.h"
#include "uikit/screens/HNPTopWindowViewController.h"

#include "base/JsonValue.h"
#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"
#include "core/net/UploadImage.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "kits/ProgressHUD.h"
#include "ui/AlertController.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cstdio>

namespace {

const ui::Color kUsableGreen = ui::Color::rgb(61, 191, 36);
const ui::Color kUnusableGrey = ui::Color::rgb(153, 153, 153);
constexpr double kCoverSide = 120;

// Cuts out each ".mp3" it meets, not just one at the end, and searches on from the place of the
// cut. "a.mp3.mp3" is cut at 1 to "a.mp3", then at 1 again to "a". The match is case-sensitive, so
// ".MP3" stays.
std::string withoutMp3(std::string name)
{
    static const std::string kExtension = ".mp3";
    for (size_t at = name.find(kExtension); at != std::string::npos; at = name.find(kExtension, at))
        name.erase(at, kExtension.size());
    return name;
}

// The middle square of a picture, as a picker that lets the member edit hands it over.
gfx::Image squareCut(const gfx::Image& image)
{
    // A picture without pixels comes back unchanged, which leaves it to uploadCover to turn a null
    // image away; a square one needs no cut.
    const int w = image.pixelWidth(), h = image.pixelHeight();
    if (w <= 0 || h <= 0 || w == h)
        return image;
    // The shorter side sets the square and the surplus is split evenly: 400 by 300 gives a side of
    // 300 starting at x 50, y 0.
    const int side = std::min(w, h);
    return image.cropped({static_cast<double>(w - side) / 2, static_cast<double>(h - side) / 2,
        static_cast<double>(side), static_cast<double>(side)});
}

} // namespace

// Builds the subviews without positions, as layoutSubviews places them. Handlers are not attached
// here: they need a weak pointer to this view, and shared_from_this does not work until a
// shared_ptr owns the object.
VoicePostingView::VoicePostingView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::white(1));
    content_ = std::make_shared<ui::View>();
    addSubview(content_);

    iconBackImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, kCoverSide, kCoverSide});
    iconBackImageView_->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    iconBackImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    iconBackImageView_->setClipsToBounds(true);
    iconBackImageView_->setCornerRadius(4);
    content_->addSubview(iconBackImageView_);

    coverHint_ = std::make_shared<ui::Label>(ui::Rect{0, 0, kCoverSide, kCoverSide});
    coverHint_->setTextAlignment(gfx::TextAlignment::Center);
    coverHint_->setFont(gfx::Font::systemFont(14));
    coverHint_->setTextColor(ui::Color::white(0.6));
    coverHint_->setText("+ " + localized("上传封面"));
    content_->addSubview(coverHint_);

    // Added after the cover and its hint and given the same frame, so this button lies on top and
    // takes the taps meant for either.
    selectImageBt_ = ui::Button::make(ui::ButtonType::Custom, {0, 0, kCoverSide, kCoverSide});
    selectImageBt_->accessibilityIdentifier = "voice-cover";
    content_->addSubview(selectImageBt_);

    describeFile_ = std::make_shared<ui::TextField>(ui::Rect{0, 0, 100, 40});
    describeFile_->setFont(gfx::Font::systemFont(16));
    describeFile_->setPlaceholder(localized("请输入标题"));
    describeFile_->borderStyle = ui::TextBorderStyle::RoundedRect;
    describeFile_->accessibilityIdentifier = "voice-title";
    content_->addSubview(describeFile_);

    audioLab_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 100, 20});
    audioLab_->setFont(gfx::Font::systemFont(14));
    audioLab_->setTextColor(ui::Color::white(0.4));
    content_->addSubview(audioLab_);

    postingBt_ = ui::Button::make(ui::ButtonType::Custom, {0, 0, 100, 44});
    postingBt_->setCornerRadius(5);
    postingBt_->setClipsToBounds(true);
    postingBt_->setTitle(localized("发布"));
    postingBt_->setTitleColor(ui::Color::white(1));
    postingBt_->titleLabel()->setFont(gfx::Font::systemFont(17));
    postingBt_->accessibilityIdentifier = "voice-publish";
    content_->addSubview(postingBt_);
}

// The way to make this view: wake must run once, after make_shared, or the buttons and observers
// stay unconnected.
std::shared_ptr<VoicePostingView> VoicePostingView::viewFromXib(ui::Rect frame)
{
    auto view = std::make_shared<VoicePostingView>(frame);
    view->wake();
    return view;
}

std::shared_ptr<VoicePostingView> VoicePostingView::self()
{
    return std::static_pointer_cast<VoicePostingView>(shared_from_this());
}

void VoicePostingView::wake()
{
    // The keyboard handlers compute from this stored position, so it has to be taken before
    // anything lifts the view.
    restingY_ = frame().y();
    updatePostingBt();
    // The buttons belong to this view, so a shared pointer in their handlers would form a cycle
    // and keep the view alive. With a weak one, a call that comes after the view is gone does
    // nothing.
    std::weak_ptr<VoicePostingView> weak = self();
    selectImageBt_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto view = weak.lock())
            view->ChooseImagesToUpload();
    });
    postingBt_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto view = weak.lock())
            view->PostingAudio();
    });
    auto& center = base::NotificationCenter::defaultCenter();
    // No particular text field is named here, so the handler may run for a field elsewhere; that
    // merely recomputes the button from this view's own state.
    textObserver_ = center.addObserver(ui::TextField::kTextDidChange, [weak](const base::Notification&) {
        if (auto view = weak.lock())
            view->textFieldChange();
    });
    showObserver_ = center.addObserver(ui::Keyboard::kWillShow, [weak](const base::Notification&) {
        if (auto view = weak.lock())
            view->keyboardWillShowing();
    });
    hideObserver_ = center.addObserver(ui::Keyboard::kDidHide, [weak](const base::Notification&) {
        if (auto view = weak.lock())
            view->keyboardWillHided();
    });
}

void VoicePostingView::layoutSubviews()
{
    const double w = bounds().width();
    // The content block is as tall as the screen is wide.
    const double block = ui::Screen::main().bounds().width();
    // Positions inside the block follow from the 120-point cover: the title starts at 24 + 120 +
    // 24 = 168 and ends at 208, and the audio line starts at 220. On a screen 375 wide the publish
    // button starts at 307.5.
    content_->setFrame({0, 0, w, block});
    iconBackImageView_->setFrame({(w - kCoverSide) / 2, 24, kCoverSide, kCoverSide});
    coverHint_->setFrame(iconBackImageView_->frame());
    selectImageBt_->setFrame(iconBackImageView_->frame());
    describeFile_->setFrame({20, 24 + kCoverSide + 24, w - 40, 40});
    audioLab_->setFrame({20, describeFile_->frame().maxY() + 12, w - 40, 20});
    postingBt_->setFrame({20, block * 0.82, w - 40, 44});
}

// Minutes and seconds, with fractions of a second dropped: 125000 gives "2:05" and 59999 gives
// "0:59". Minutes do not roll over into hours, so 3600000 gives "60:00".
std::string VoicePostingView::timeWithInterval(long milliseconds)
{
    char text[48];
    std::snprintf(text, sizeof text, "%ld:%02ld", milliseconds / 60000, (milliseconds / 1000) % 60);
    return text;
}

// Hands over the finished recording, with time in milliseconds. The publisher text, freed of
// ".mp3", replaces whatever the title field held and also heads the audio line. The button is
// refreshed by hand because the title may have gone from empty to filled.
void VoicePostingView::audioIdPublisherTime(
    const std::string& audioId, const std::string& publisher, long time)
{
    const std::string length = timeWithInterval(time);
    const std::string name = withoutMp3(publisher);
    describeFile_->setText(name);
    audioLab_->setText(name + localized("  时长：") + length);
    time_ = time;
    audioId_ = audioId;
    updatePostingBt();
}

// Climbs the superviews until one belongs to a VoiceIsStuckController. The result is null while
// the view is outside such a screen, so callers have to test it.
std::shared_ptr<VoiceIsStuckController> VoicePostingView::getParentController() const
{
    for (auto view = superview(); view; view = view->superview())
        if (auto controller = std::dynamic_pointer_cast<VoiceIsStuckController>(view->viewController()))
            return controller;
    return nullptr;
}

void VoicePostingView::textFieldChange()
{
    updatePostingBt();
}

void VoicePostingView::updatePostingBt()
{
    // The missing audio id is not part of this test: with a title and a cover the button works,
    // and PostingAudio then tells the member that the recording is not uploaded yet. A
    // one-character title also enables it and is refused there.
    const bool usable = !describeFile_->text().empty() && imageId_ && !publishing_;
    postingBt_->setEnabled(usable);
    postingBt_->setBackgroundColor(usable ? kUsableGreen : kUnusableGrey);
}

void VoicePostingView::keyboardWillShowing()
{
    ui::View::animate(0.5, [weak = std::weak_ptr<VoicePostingView>(self())] {
        if (auto view = weak.lock()) {
            ui::Rect frame = view->frame();
            // Counted from the resting place and not from the current one, so a second show
            // notification while the view is already up does not lift it further.
            frame.origin.y = view->restingY_ - kKeyboardLift;
            view->setFrame(frame);
        }
    });
}

void VoicePostingView::keyboardWillHided()
{
    // Runs on the keyboard's did-hide notification, so the view starts back down once the keyboard
    // has gone.
    ui::View::animate(0.5, [weak = std::weak_ptr<VoicePostingView>(self())] {
        if (auto view = weak.lock()) {
            ui::Rect frame = view->frame();
            frame.origin.y = view->restingY_;
            view->setFrame(frame);
        }
    });
}

void VoicePostingView::touchesBegan(const ui::Touch&)
{
    endEditing(true);
}

// ---- The cover ----

void VoicePostingView::ChooseImagesToUpload()
{
    endEditing(true);
    auto host = getParentController();
    if (!host)
        return;
    auto sheet
        = ui::AlertController::make(localized("上传新的频道图标"), "", ui::AlertControllerStyle::ActionSheet);
    std::weak_ptr<VoicePostingView> weak = self();
    // The position in this array is the index chooseCoverSource switches on: 0 opens the album, 1
    // the camera. Reordering the titles means changing that method too.
    const char* sources[] = {textKey("相册上传"), textKey("拍照上传")};
    for (long index = 0; index < 2; ++index)
        sheet->addAction(ui::AlertAction::make(
            localized(sources[index]), ui::AlertActionStyle::Default, [weak, index](const auto&) {
                if (auto view = weak.lock())
                    view->chooseCoverSource(index);
            }));
    sheet->addAction(ui::AlertAction::make(localized("取消"), ui::AlertActionStyle::Cancel));
    host->presentViewController(sheet, true);
}

// The parent is looked up again because the sheet's answer comes later, when the view may have
// left its screen.
void VoicePostingView::chooseCoverSource(long index)
{
    auto host = getParentController();
    if (!host)
        return;
    if (index == 0) {
        auto picker = std::make_shared<kits::MultiImagePicker>();
        picker->allowsMultipleSelection = false;
        picker->minimumNumberOfSelection = 1;
        picker->maximumNumberOfSelection = 1;
        picker->setTitle(localized("照片"));
        picker->setDelegate(std::static_pointer_cast<kits::MultiImagePickerDelegate>(self()));
        // Hidden for as long as a picker is up; dismissPicker shows the status bar again, so each
        // way out of a picker has to pass through it.
        HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(true);
        host->presentViewController(std::make_shared<HNPNavigationController>(picker), true);
    } else if (index == 1) {
        // Without a camera the choice does nothing. The test stands before the status bar is
        // hidden, as no picker would come up to restore it.
        if (!kits::CameraPicker::isSourceTypeAvailable(kits::ImagePickerSourceType::Camera))
            return;
        auto picker = std::make_shared<kits::CameraPicker>();
        picker->sourceType = kits::ImagePickerSourceType::Camera;
        picker->setDelegate(std::static_pointer_cast<kits::CameraPickerDelegate>(self()));
        HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(true);
        host->presentViewController(picker, true);
    }
}

void VoicePostingView::dismissPicker(ui::ViewController& picker)
{
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    // The album picker was presented inside a navigation controller and the camera picker by
    // itself. The dismissal therefore starts from the navigation controller when there is one, and
    // from the picker otherwise.
    std::shared_ptr<ui::ViewController> shown = picker.navigationController();
    if (!shown)
        shown = picker.sharedController();
    if (auto presenter = shown->presentingViewController())
        presenter->dismissViewController(true);
}

void VoicePostingView::imagePickerDidSelectAsset(
    kits::MultiImagePicker& picker, const kits::PhotoAsset& asset)
{
    uploadCover(squareCut(asset.fullScreenImage));
    dismissPicker(picker);
}

void VoicePostingView::imagePickerDidSelectAssets(
    kits::MultiImagePicker& picker, const std::vector<kits::PhotoAsset>& assets)
{
    // An empty selection uploads nothing but still closes the picker; of several pictures the
    // first is used.
    if (!assets.empty())
        uploadCover(squareCut(assets.front().fullScreenImage));
    dismissPicker(picker);
}

void VoicePostingView::imagePickerDidCancel(kits::MultiImagePicker& picker)
{
    dismissPicker(picker);
}

void VoicePostingView::cameraPickerDidFinishPicking(
    kits::CameraPicker& picker, const kits::PickedMedia& media)
{
    uploadCover(squareCut(media.originalImage));
    dismissPicker(picker);
}

void VoicePostingView::cameraPickerDidCancel(kits::CameraPicker& picker)
{
    dismissPicker(picker);
}

// Sends the picture and changes the page only once the upload has succeeded. Until then, and after
// a failure, the earlier cover and its id stay in place, so the preview and imageId_ change
// together.
void VoicePostingView::uploadCover(const gfx::Image& image)
{
    if (image.isNull())
        return;
    std::weak_ptr<VoicePostingView> weak = self();
    // The image is captured along with the weak pointer so that the reply can show the very
    // picture that was sent.
    UploadImage::uploadWithImage(
        image, [weak, image](const std::optional<std::string>& tag, const std::optional<net::HttpError>&) {
            auto view = weak.lock();
            if (!view)
                return;
            if (!tag) {
                BrintUtil::showMsg("", localized("图片上传失败"));
                return;
            }
            // Preview, hint and id change before the button is refreshed, since updatePostingBt
            // reads imageId_.
            view->iconBackImageView_->setImage(image);
            view->coverHint_->setHidden(true);
            view->imageId_ = *tag;
            view->updatePostingBt();
        });
}

// ---- Publishing ----

void VoicePostingView::PostingAudio()
{
    if (publishing_)
        return;
    const std::string title = describeFile_->text();
    // A count of 1 is refused and 2 passes. The checks run title, recording, cover, and the first
    // that fails shows its message and ends the attempt.
    if (posting::characterCount(title) <= 1) {
        BrintUtil::showMsg(localized("标题不能少于2个字。"), localized("提示"));
        return;
    }
    if (!audioId_) {
        BrintUtil::showMsg(localized("录音还没上传完。"), localized("提示"));
        return;
    }
    if (!imageId_) {
        BrintUtil::showMsg(localized("图片还没上传完。"), localized("提示"));
        return;
    }
    auto host = getParentController();
    if (!host)
        return;
    // The three parts are joined without a separator: title "Hi", audio id "a1" and image id "b2"
    // give "Hia1b2". The optionals may be dereferenced because both were tested above. The same
    // text goes out as content and as simple.
    const std::string content = title + *audioId_ + *imageId_;
    const LastPosition& setting = LastPosition::shared();
    const base::Json parameters = {{"uid", BrintUtil::getUdidStr()}, {"subject", title}, {"new_kind_id", ""},
        {"content", content}, {"kind_id", host->kind_id()}, {"xid", ""}, {"xkind", "audio"},
        {"xlen", static_cast<long long>(time_)}, {"gps_lng", setting.longitudeStr()},
        {"gps_lat", setting.latitudeStr()}, {"addr", ""}, {"img_id", "0"}, {"nm_post", "no"},
        {"simple", content}, {"pay_value", "1"}, {"img_ids", "0"}, {"post_view", ""}};

    // Set before the request leaves, so another tap returns at the top of this method and the
    // button turns grey.
    publishing_ = true;
    updatePostingBt();
    if (auto navigation = host->navigationController())
        kits::ProgressHUD::showHUDAddedTo(navigation->view(), true);
    std::weak_ptr<VoicePostingView> weak = self();
    host->requestScope().add(publish_requests::send(
        ApiUrl::publishTopicUrlStr(), parameters,
        [weak](const publish_requests::PublishAnswer& answer) {
            if (auto view = weak.lock())
                view->handlePublishReply(answer);
        },
        [weak] {
            // This callback brings no answer, so an empty one is passed on and both kinds of
            // failure share the same clean-up.
            if (auto view = weak.lock())
                view->publishFailed({});
        }));
}

void VoicePostingView::handlePublishReply(const publish_requests::PublishAnswer& answer)
{
    const auto& postId = answer.postId;
    // A reply without a post id counts as a refusal, even though the request itself was answered.
    // publishFailed then does the whole clean-up, hence the early return.
    if (!postId) {
        publishFailed(answer);
        return;
    }
    auto host = getParentController();
    auto navigation = host ? host->navigationController() : nullptr;
    // The progress display was put on the navigation's view, so it must be taken off that same
    // view before the published post opens.
    if (navigation)
        kits::ProgressHUD::hideHUDForView(navigation->view(), true);
    publishing_ = false;
    updatePostingBt();
    publish_reply::openPublishedPost(navigation, *postId, answer);
}

void VoicePostingView::publishFailed(const publish_requests::PublishAnswer& answer)
{
    auto host = getParentController();
    if (auto navigation = host ? host->navigationController() : nullptr)
        kits::ProgressHUD::hideHUDForView(navigation->view(), true);
    // Cleared on failure as well, otherwise the button would stay disabled. Title, cover and
    // recording are left as they were, so the member can try again at once.
    publishing_ = false;
    updatePostingBt();
    publish_reply::showRefusal(answer, "发表新话题失败");
}
