/*
 * Builds the picture composer's form, lays it out around the keyboard, and either publishes the
 * post or settles its draft. Whether someone is logged in is read while the view loads: a visitor
 * gets no text box, hint or tool bar, so later code checks for them. Picked pictures go into the
 * strip, and sending appends their uploaded ids to the text. Both alerts answer to the same
 * method, which tells them apart by `asking_`, set when a question is put and cleared by its
 * answer.
 */
#include "composer/composers/KRWaterfallNewPostVC.h"

#include "composer/composers/ComposerAsk.h"
#include "composer/composers/KRWaterfallNewPostBoxView.h"
#include "composer/public/AlbumSelectionRule.h"
#include "composer/public/KRVFaceImage.h"
#include "composer/publish/PublishReply.h"
#include "composer/tools/KRWaitUploadImageView.h"

#include "core/app/ChannelKind.h"
#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/FirstScreen.h"
#include "uikit/support/Tint.h"

#include "base/JsonValue.h"
#include "base/UserDefaults.h"
#include "base/Utf16.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/BarButtonItem.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

constexpr double kWaterfallFontSize = 15;
constexpr double kWaterfallSmallFontSize = 12;
constexpr double kWaterfallFieldRadius = 8;
constexpr double kWaterfallCapsuleRadius = 10;
// The most pictures the strip may hold through picking, those that came with the route included.
constexpr std::size_t kWaterfallPickerBatch = 9;

const ui::Color kWaterfallFieldColor = ui::Color::rgb(241, 241, 241);
const ui::Color kWaterfallCapsuleColor = ui::Color::rgb(239, 239, 239);
const ui::Color kWaterfallGrey = ui::Color::rgb(102, 102, 102);

// Spaces and tabs at both ends only: a title of line breaks is not blank to this check.
std::string_view waterfallTrimmed(std::string_view text)
{
    // Text of nothing but spaces and tabs leaves here, before the length sum below could use a
    // missing position. For "  ab " the ends are 2 and 3, which gives two characters. The result
    // points into the caller's text and must not outlive it.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

gfx::Image waterfallImage(std::string_view name)
{
    // A missing picture comes back as an empty image instead of an error, which lets the pin in
    // the bottom row test for it and try a second name.
    return gfx::Image::named(name).value_or(gfx::Image());
}

} // namespace

std::shared_ptr<KRWaterfallNewPostVC> KRWaterfallNewPostVC::self()
{
    return sharedAs<KRWaterfallNewPostVC>();
}

// Building

void KRWaterfallNewPostVC::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    // The order of the steps below matters. The login check comes before the writing views, which
    // read `loginPending_` and link the text box to the bar; the first layout comes after every
    // view it places has been made.
    setUpNavigationBar();
    setUpTitleField();
    if (!BrintUtil::isLogined()) {
        // The login page goes over the screen once the screen is on show; a visitor gets no text box.
        loginPending_ = true;
    } else {
        const ui::Rect bounds = view()->bounds();
        // The bar starts just below the view's bottom edge, out of sight until the keyboard brings
        // it up.
        boxView_ = KRWaterfallNewPostBoxView::make(
            {0, bounds.height(), bounds.width(), KRWaterfallNewPostBoxView::kHeight});
        boxView_->setBackgroundColor(kWaterfallFieldColor);
        boxView_->delegate = std::static_pointer_cast<KRWaterfallNewPostBoxViewDelegate>(self());
        view()->addSubview(boxView_);
    }
    setUpWritingViews();
    setUpBottomRow();
    restoreDraft();
    layoutForm();
    // Set up last, because its callback runs `layoutForm`, which uses the title, the strip and the
    // bottom row without checking them. The weak pointer keeps the callback from holding the
    // screen that owns it.
    std::weak_ptr<KRWaterfallNewPostVC> weak = self();
    keyboardAvoidance_ = std::make_unique<uikit::KeyboardAvoidance>(view(), [weak](double covers) {
        if (auto screen = weak.lock()) {
            screen->keyboardCovers_ = covers;
            screen->layoutForm();
        }
    });
}

void KRWaterfallNewPostVC::setUpNavigationBar()
{
    setTitle(localized("晒图"));
    // The handler gets the screen as its base type; the cast holds because the item is registered
    // on this very screen.
    FirstScreen::setBackItem(
        *this, [](ui::ViewController& screen) { static_cast<KRWaterfallNewPostVC&>(screen).back(); });
    // The screen owns the button, so a strong pointer in its handler would keep both alive for
    // good.
    std::weak_ptr<KRWaterfallNewPostVC> weak = self();
    sendBtn_ = std::make_shared<ui::BarButtonItem>(localized("发表"), [weak](ui::BarButtonItem&) {
        if (auto screen = weak.lock())
            screen->sendPost();
    });
    sendBtn_->identifier = "composer-send";
    navigationItem().setRightBarButtonItem(sendBtn_);
}

void KRWaterfallNewPostVC::setUpTitleField()
{
    titleBox_ = std::make_shared<ui::View>();
    titleBox_->setBackgroundColor(kWaterfallFieldColor);
    titleBox_->setCornerRadius(kWaterfallFieldRadius);
    view()->addSubview(titleBox_);

    titleTf_ = std::make_shared<ui::TextField>();
    titleTf_->setFont(gfx::Font::systemFont(kWaterfallFontSize));
    titleTf_->textColor = ui::Color::black();
    titleTf_->setPlaceholder(localized("分享新鲜事...(标题)"));
    titleTf_->placeholderColor = ui::Color::white(0, 0.3);
    titleTf_->accessibilityIdentifier = "picture-post-title";
    titleBox_->addSubview(titleTf_);
}

void KRWaterfallNewPostVC::setUpWritingViews()
{
    if (!loginPending_) {
        contentTv_ = std::make_shared<ui::TextView>();
        contentTv_->setFont(gfx::Font::systemFont(kWaterfallFontSize));
        contentTv_->setTextColor(ui::Color::black());
        contentTv_->setBackgroundColor(kWaterfallFieldColor);
        contentTv_->setCornerRadius(kWaterfallFieldRadius);
        contentTv_->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self()));
        contentTv_->accessibilityIdentifier = "picture-post-text";
        view()->addSubview(contentTv_);
        // The bar finds the box it serves through this link, so `viewDidLoad` has to make the bar
        // first.
        boxView_->textView = contentTv_;

        placeholderLabel_ = std::make_shared<ui::Label>();
        placeholderLabel_->setText(localized("说说这一刻的想法..."));
        placeholderLabel_->setFont(gfx::Font::systemFont(kWaterfallFontSize));
        placeholderLabel_->setTextColor(ui::Color::white(0, 0.3));
        // Taps go through to the text box under it.
        placeholderLabel_->setUserInteractionEnabled(false);
        view()->addSubview(placeholderLabel_);
    }

    // Only the top is final here, 123 + 110 - 64 = 169; `layoutForm` gives the strip its height.
    waitView_ = KRWaitUploadImageView::make(
        {0, kContentTop + kContentHeight - kBarBottom, view()->bounds().width(), 0});
    waitView_->delegate = std::static_pointer_cast<KRWaitUploadImageViewDelegate>(self());
    view()->addSubview(waitView_);
    // Pictures chosen before the screen opened enter the strip like picked ones, so they count
    // toward the limit and are checked on sending.
    for (const auto& asset : assets_)
        waitView_->addImageOnView(asset);
    // The bar rides over everything else.
    if (boxView_)
        view()->bringSubviewToFront(boxView_);
}

void KRWaterfallNewPostVC::setUpBottomRow()
{
    const ui::Color theme = Tint::themeColorOrDefault();

    placeCapsule_ = std::make_shared<ui::View>();
    placeCapsule_->setBackgroundColor(kWaterfallCapsuleColor);
    placeCapsule_->setCornerRadius(kWaterfallCapsuleRadius);
    // The posting pin is preferred, with the general one as a stand-by when it can't be found.
    gfx::Image pin = waterfallImage(wire("定位_附近的人_发帖.png"));
    if (pin.isNull())
        pin = waterfallImage(wire("定位_附近的人.png"));
    auto pinView = std::make_shared<ui::ImageView>();
    pinView->setImage(Tint::imageWithTintColor(pin, theme));
    pinView->setContentMode(ui::ContentMode::ScaleAspectFit);
    pinView->setFrame({5, 4, 10, 13});
    placeCapsule_->addSubview(pinView);
    view()->addSubview(placeCapsule_);

    gpsBtn_ = ui::Button::make(ui::ButtonType::Custom);
    gpsBtn_->setTitle(localized("所在位置"));
    gpsBtn_->setTitleColor(kWaterfallGrey);
    gpsBtn_->titleLabel()->setFont(gfx::Font::systemFont(kWaterfallSmallFontSize));
    gpsBtn_->accessibilityIdentifier = "picture-post-place";
    std::weak_ptr<KRWaterfallNewPostVC> weak = self();
    gpsBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock())
            screen->gpsBtnClick();
    });
    view()->addSubview(gpsBtn_);

    anonymousCapsule_ = std::make_shared<ui::Label>();
    anonymousCapsule_->setText(localized("匿名"));
    anonymousCapsule_->setFont(gfx::Font::systemFont(kWaterfallSmallFontSize));
    anonymousCapsule_->setTextColor(kWaterfallGrey);
    anonymousCapsule_->setTextAlignment(gfx::TextAlignment::Left);
    // The switch is a subview of this label, so the label has to accept touches for the switch to
    // receive them.
    anonymousCapsule_->setUserInteractionEnabled(true);
    view()->addSubview(anonymousCapsule_);

    nimingSwitch_ = std::make_shared<ui::Switch>(ui::Rect{0, 0, 45, 20});
    // The transform changes how large the switch is drawn, not its bounds, so `placeAnonymousRow`
    // applies the width scale again when it measures.
    nimingSwitch_->setTransform(ui::AffineTransform::scaling(kSwitchScale, 0.5));
    nimingSwitch_->onTintColor = theme;
    nimingSwitch_->accessibilityIdentifier = "picture-post-anonymous";
    anonymousCapsule_->addSubview(nimingSwitch_);
}

// The form's places are the screen's, from its top edge: the view starts below the navigation bar.
void KRWaterfallNewPostVC::layoutForm()
{
    const ui::Rect bounds = view()->bounds();
    const double width = bounds.width();
    const double fieldWidth = width - 2 * kFieldInset;
    // Positions are given from the screen's top and turned into the view's by taking off the bar:
    // the title's 74 becomes 10.
    titleBox_->setFrame({kFieldInset, kTitleTop - kBarBottom, fieldWidth, kTitleHeight});
    // This frame is inside the title box, not the view: on a 320-point view the box is 308 wide
    // and the field 296, with 6 free on either side.
    titleTf_->setFrame({kFieldInset, 0, fieldWidth - 2 * kFieldInset, kTitleHeight});
    const double stripTop = kContentTop + kContentHeight - kBarBottom;
    if (contentTv_) {
        contentTv_->setFrame({kFieldInset, kContentTop - kBarBottom, fieldWidth, kContentHeight});
        placeholderLabel_->setFrame({10, kContentTop + 6 - kBarBottom, width - 10, 21});
    }
    // A view that ends above the strip's top of 169 gets an empty strip, not a negative height.
    waitView_->setFrame({0, stripTop, width, std::max(0.0, bounds.height() - stripTop)});
    placeAnonymousRow();
    placeGpsButton();
}

void KRWaterfallNewPostVC::placeAnonymousRow()
{
    // The caption as wide as its word in the member's language, the switch after it: a fixed width
    // laid the switch over a longer word ("Anonymous").
    const double caption = std::ceil(anonymousCapsule_->sizeThatFits({}).width);
    // With a caption of 24 and switch bounds of 45, the drawn switch is 24.75 wide, the whole
    // capsule 52.75, and the switch's centre lies at 40.375. Placing it by centre avoids working
    // out the scaled frame's origin.
    const ui::Rect switchBounds = nimingSwitch_->bounds();
    const double switchWidth = switchBounds.width() * kSwitchScale;
    const double width = caption + kSwitchGap + switchWidth;
    anonymousCapsule_->setFrame(
        {view()->bounds().width() - 10 - width, bottomRowTop(), width, kBottomRowHeight});
    nimingSwitch_->setCenter({caption + kSwitchGap + switchWidth / 2, kBottomRowHeight / 2});
}

double KRWaterfallNewPostVC::bottomRowTop()
{
    // In a view 504 high the row rests at 464. With 253 covered and a 40-point bar it moves to 504
    // - 253 - 40 - 8 - 21 = 182.
    const double resting = view()->bounds().height() - kBottomRowOffset;
    if (keyboardCovers_ <= 0)
        return resting;
    // Above the keyboard and the tool bar riding over it.
    const double bar = boxView_ ? boxView_->frame().height() : 0;
    // The smaller value wins so that a slight overlap never pushes the row down: without a bar, 5
    // points covered would give 470, and the row stays at 464.
    return std::min(
        resting, view()->bounds().height() - keyboardCovers_ - bar - kBottomRowGap - kBottomRowHeight);
}

void KRWaterfallNewPostVC::restoreDraft()
{
    auto& defaults = base::UserDefaults::standard();
    // A draft that was never saved reads as empty text. The title is restored for a visitor too,
    // who has no text box to fill.
    titleTf_->setText(defaults.stringForKey(kDraftTitle).value_or(""));
    if (!contentTv_)
        return;
    const std::string content = defaults.stringForKey(kDraftContent).value_or("");
    contentTv_->setText(content);
    // Otherwise the hint changes only when editing begins or ends, so restored text would show
    // with the hint drawn over it.
    if (!content.empty())
        placeholderLabel_->setHidden(true);
}

void KRWaterfallNewPostVC::viewDidAppear(bool animated)
{
    KRViewController::viewDidAppear(animated);
    // The flag is cleared as it is read: the screen appears again when the login page closes, and
    // must not open that page a second time.
    if (!std::exchange(loginPending_, false))
        return;
    composer_ask::presentLogin(*this);
}

void KRWaterfallNewPostVC::viewDidLayoutSubviews()
{
    KRViewController::viewDidLayoutSubviews();
    // Runs again whenever the view is laid out, so the frames follow a changed size, with the
    // keyboard's last known cover still counted.
    layoutForm();
}

void KRWaterfallNewPostVC::touchesBegan(const ui::Touch& touch)
{
    KRViewController::touchesBegan(touch);
    view()->endEditing(true);
}

// The place

void KRWaterfallNewPostVC::gpsBtnClick()
{
    SelectLocationTVC::pushOn(*this, std::static_pointer_cast<SelectLocationDelegate>(self()), location_);
}

void KRWaterfallNewPostVC::selectLocationTVC(
    SelectLocationTVC&, const std::optional<std::string>& selectedLocation)
{
    // A missing or empty name brings back the default caption. The title is set before the button
    // is placed, because the new width is measured from it.
    location_ = selectedLocation;
    gpsBtn_->setTitle(location_ && !location_->empty() ? *location_ : std::string(localized("所在位置")));
    placeGpsButton();
}

void KRWaterfallNewPostVC::selectLocationTVC(SelectLocationTVC&,
    const std::optional<std::string>& selectedLocation, const std::optional<std::string>& latitude,
    const std::optional<std::string>& longitude)
{
    location_ = selectedLocation;
    locationLatitude_ = latitude;
    locationLongitude_ = longitude;
}

void KRWaterfallNewPostVC::placeGpsButton()
{
    if (!gpsBtn_)
        return;
    const double top = bottomRowTop();
    if (!location_ || location_->empty()) {
        // The default caption gets a fixed 55 points, so the button ends at 80 and the capsule
        // behind it, which starts at 10, is 70 wide.
        gpsBtn_->setFrame({kPlaceButtonX, top, 55, kBottomRowHeight});
    } else {
        gpsBtn_->sizeToFit();
        // On a 320-point screen a name may take 200: one that needs 260 is held to 200, the button
        // becomes 205 wide and ends at 230, and the capsule spans 220. A very short name still
        // gets a capsule of 50.
        const double widest = ui::Screen::main().bounds().width() - kPlaceWidthReserve;
        const double fitted = std::min(gpsBtn_->frame().width(), widest);
        gpsBtn_->setFrame({kPlaceButtonX, top, fitted + kPlacePadding, kBottomRowHeight});
    }
    // The grey capsule stays under the whole name.
    placeCapsule_->setFrame({10, top, std::max(50.0, gpsBtn_->frame().maxX() - 10), kBottomRowHeight});
}

// Pictures

void KRWaterfallNewPostVC::waitUploadImageviewDidClickedAddPhotoBtn()
{
    const std::size_t shown = waitView_ ? waitView_->imageList()->size() : 0;
    // With 4 pictures shown the picker may add 5; with 9 or more it doesn't open. Comparing first
    // matters because the counts are unsigned and a plain subtraction would wrap to a huge number.
    const std::size_t room = shown < kWaterfallPickerBatch ? kWaterfallPickerBatch - shown : 0;
    if (room == 0)
        return;
    presentAlbumPicker(*this, std::static_pointer_cast<kits::MultiImagePickerDelegate>(self()), room);
}

bool KRWaterfallNewPostVC::imagePickerShouldSelectAsset(
    kits::MultiImagePicker& picker, const std::string&, std::size_t selectedCount)
{
    return albumPickerMaySelect(picker, selectedCount);
}

void KRWaterfallNewPostVC::imagePickerDidSelectAssets(
    kits::MultiImagePicker&, const std::vector<kits::PhotoAsset>& assets)
{
    // The strip receives both sizes of each picture, in the order picked, before the picker is
    // closed.
    for (const auto& asset : assets) {
        auto image = std::make_shared<WaitUploadImage>();
        image->smallImage = asset.thumbnail;
        image->fullImage = asset.fullScreenImage;
        if (waitView_)
            waitView_->addImageOnView(image);
    }
    closePicker();
}

void KRWaterfallNewPostVC::imagePickerDidSelectAsset(kits::MultiImagePicker&, const kits::PhotoAsset&)
{
    closePicker();
}

void KRWaterfallNewPostVC::imagePickerDidCancel(kits::MultiImagePicker&)
{
    closePicker();
}

void KRWaterfallNewPostVC::closePicker()
{
    closePickerOver(*this);
}

// Editing

void KRWaterfallNewPostVC::textViewDidBeginEditing(ui::TextView&)
{
    // The hint goes as soon as the box is entered, even while it is empty, and returns on leaving
    // only if nothing was typed.
    if (placeholderLabel_)
        placeholderLabel_->setHidden(true);
}

void KRWaterfallNewPostVC::textViewDidEndEditing(ui::TextView& textView)
{
    if (placeholderLabel_)
        placeholderLabel_->setHidden(!textView.text().empty());
}

void KRWaterfallNewPostVC::waterfallNewPostBoxViewClickKeyboardBtn()
{
    // Either field may have brought the keyboard up, so both give up the focus.
    if (contentTv_)
        contentTv_->resignFirstResponder();
    titleTf_->resignFirstResponder();
}

// Sending

void KRWaterfallNewPostVC::sendPost()
{
    newPost();
}

void KRWaterfallNewPostVC::newPost()
{
    if (!BrintUtil::isLogined()) {
        // Noted before the alert is shown, so its answer is taken as one about logging in.
        asking_ = Asking::Login;
        composer_ask::logIn(std::static_pointer_cast<ui::AlertViewDelegate>(self()));
        return;
    }
    std::string tags;
    if (waitView_) {
        for (const auto& picture : *waitView_->imageList()) {
            // One picture without a finished upload and an id stops the whole send, with the
            // fields untouched. The ids are joined in strip order, with nothing put between them.
            if (!picture->isUploadSuccess || !picture->imageId) {
                Praise::hudShowTextOnly(localized("图片还未上传完"), view());
                return;
            }
            tags += *picture->imageId;
        }
    }
    if (contentTv_)
        contentTv_->resignFirstResponder();

    const std::string title = titleTf_->text();
    const std::string text = contentTv_ ? contentTv_->text() : std::string();
    // The length is counted in UTF-16 units after trimming: " a " counts as 1 and is refused,
    // while a single emoji stored as a surrogate pair counts as 2 and passes. Trimming serves the
    // check alone; the title is sent as typed.
    if (base::utf16Length(waterfallTrimmed(title)) < 2) {
        BrintUtil::showMsg(localized("标题字数不能少于2个字"), "");
        return;
    }
    // Only the words are looked at, before the picture ids are added, so pictures alone don't make
    // a post.
    if (waterfallTrimmed(text).empty()) {
        BrintUtil::showMsg(localized("内容为空"), "");
        return;
    }
    // `stringContainsEmoji` returns converted text, not a yes or no. The body goes through it and
    // then through `wordToFace`, ids included; the title gets only the first conversion.
    const std::string content = KRVFaceImage::wordToFace(KRVFaceImage::stringContainsEmoji(text + tags));
    const std::string subject = KRVFaceImage::stringContainsEmoji(title);

    // Stays off while the request is out, so a second tap can't send the same post again;
    // `handleReply` turns it back on.
    setSendEnabled(false);
    // The reply handler holds a bare `this`, so the request goes into the screen's own request
    // scope and isn't left to run by itself.
    requestScope().add(
        publish_requests::sendGet(ApiUrl::publishTopicUrlStr(), postParameters(subject, content),
            [this](const publish_requests::PublishAnswer& answer) { handleReply(answer); }));
}

base::Json KRWaterfallNewPostVC::postParameters(const std::string& subject, const std::string& content) const
{
    const std::optional<base::Json> record = cachedChannelRecord(pindaoId_);
    // A channel without a cached record is sent with kind bits of 0.
    const int kinds = record ? base::intValue(*record, "k_status") : 0;
    const LastPosition& settings = LastPosition::shared();
    const bool anonymous = nimingSwitch_ && nimingSwitch_->isOn();
    return {{"uid", BrintUtil::getUdidStr()}, {"subject", subject}, {"kind_id", pindaoId_},
        {"content", content}, {"xid", ""}, {"xkind", ""}, {"xlen", ""}, {"gps_lng", settings.longitudeStr()},
        {"gps_lat", settings.latitudeStr()}, {"addr", location_.value_or("")}, {"img_id", "0"},
        {"nm_post", anonymous ? "yes" : "no"}, {"k_status", kinds}};
}

void KRWaterfallNewPostVC::handleReply(const publish_requests::PublishAnswer& answer)
{
    // Comes before the outcome is examined, so the button works again after a refusal as well as a
    // success.
    setSendEnabled(true);
    // An id in the answer is what marks success. The stored draft is then dropped, or the next
    // composer would open with text that is already published.
    if (answer.postId) {
        publish_reply::openPostPage(navigationController(), *answer.postId);
        removeDraft();
        return;
    }
    // A failure keeps the fields and the draft: the member may send again.
    publish_reply::showPictureRefusal(answer);
}

void KRWaterfallNewPostVC::setSendEnabled(bool enabled)
{
    if (!sendBtn_)
        return;
    sendBtn_->enabled = enabled;
    // The bar draws its buttons from the items: setting the item again redraws it.
    navigationItem().setRightBarButtonItem(sendBtn_);
}

// Leaving

void KRWaterfallNewPostVC::back()
{
    // Typed text alone decides, and untrimmed: a single space counts as written, while pictures or
    // a chosen place don't.
    const bool noText = !contentTv_ || contentTv_->text().empty();
    if (composer_ask::leave(
            noText && titleTf_->text().empty(), std::static_pointer_cast<ui::AlertViewDelegate>(self()),
            [] { removeDraft(); }, [this] { closeScreen(); }))
        asking_ = Asking::Leave;
}

void KRWaterfallNewPostVC::clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex)
{
    // Reading the question also clears it, so an answer that comes with none open ends below
    // without touching the draft.
    const Asking asking = std::exchange(asking_, Asking::None);
    // Each alert has one button besides cancel, so whatever isn't cancel means yes.
    const bool confirmed = buttonIndex != alert.cancelButtonIndex();
    if (asking == Asking::Login) {
        // Logging in leaves the draft and the screen as they are.
        if (confirmed)
            composer_ask::presentLogin(*this);
        return;
    }
    if (asking != Asking::Leave)
        return;
    composer_ask::answerKeepDraft(
        confirmed,
        [this] {
            // Runs before the screen closes, while the fields can still be read. Each save
            // overwrites the device's single draft; without a text box the content is stored
            // empty.
            auto& defaults = base::UserDefaults::standard();
            defaults.setString(kDraftContent, contentTv_ ? contentTv_->text() : std::string());
            defaults.setBool(kDraftAnonymous, nimingSwitch_ && nimingSwitch_->isOn());
            defaults.setString(kDraftTitle, titleTf_->text());
            defaults.synchronize();
        },
        [] { removeDraft(); }, [this] { closeScreen(); });
}

void KRWaterfallNewPostVC::removeDraft()
{
    // All three keys go together, so no part of an old draft can turn up in a new one. The method
    // is static, which lets the leaving callbacks call it without capturing the screen.
    auto& defaults = base::UserDefaults::standard();
    defaults.removeObject(kDraftTitle);
    defaults.removeObject(kDraftContent);
    defaults.removeObject(kDraftAnonymous);
    defaults.synchronize();
}

void KRWaterfallNewPostVC::closeScreen()
{
    // The keyboard is put away first. Inside a navigation controller the whole stack is dismissed,
    // not just this screen; without one the screen dismisses itself.
    view()->endEditing(true);
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
    else
        dismissViewController(true);
}
