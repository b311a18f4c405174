/*
 * Builds the new-topic screen from the opener's values or the kept draft, checks what was written,
 * and posts it or hands it to the paid step. Loading has a fixed order: the channel must exist
 * before the send caption, the pictures before the form, and the form before the tool bar takes
 * its content box. The parts report changes through the private host face, which refreshes the
 * caption and the table. A tap on send runs through sendPost, newPost and send, and the answer
 * arrives in handleReply, which drops the draft once the topic is published.
 */
#include "composer/composers/NewPostViewController.h"

#include "composer/public/KRVFaceImage.h"
#include "composer/publish/PostingPublish.h"
#include "composer/publish/PublishReply.h"
#include "composer/tools/NewPostBoxView.h"
#include "core/app/KRAppSetting.h"
#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "models/channels/Pindao.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/HNPTopWindowViewController.h"
#include "uikit/text/LabelSize.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "base/Utf16.h"
#include "gfx/Font.h"
#include "kits/ProgressHUD.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

#include <algorithm>
#include <utility>

namespace {

const ui::Color kTopicScreenBackground = ui::Color::rgb(243, 243, 243);
const ui::Color kTopicBarInk = ui::Color::rgb(50, 50, 50);
// Also decides the room of the send word, which gets half of what the title leaves of the screen,
// less the inset.
constexpr double kTitleWidth = 200;
// The send word's design width, and the bar's inset at its right edge.
constexpr double kSendWidth = 50;
constexpr double kBarInset = 8;

} // namespace

NewPostViewController::NewPostViewController(composer::NewTopicParams params)
    : params_(std::move(params))
{
}

std::shared_ptr<NewPostViewController> NewPostViewController::self()
{
    return sharedAs<NewPostViewController>();
}

std::shared_ptr<NewTopicHost> NewPostViewController::topicHost()
{
    // The host face is private: made here, sharing the screen's ownership, for the parts alone.
    return {self(), static_cast<NewTopicHost*>(this)};
}

void NewPostViewController::removeDraft()
{
    auto& defaults = base::UserDefaults::standard();
    for (const char* key : {kDraftTitle, kDraftContent, kDraftPindao, kDraftPindaoId, kDraftNiming})
        defaults.removeObject(key);
    defaults.synchronize();
}

void NewPostViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(kTopicScreenBackground);
    // An empty title leaves a bare arrow on the screens pushed over this one.
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    FirstScreen::setBackItem(
        *this, [](ui::ViewController& screen) { static_cast<NewPostViewController&>(screen).back(); });
    // The screen owns the parts, so they get a weak pointer back; a strong one would keep both
    // alive for good.
    const std::weak_ptr<NewTopicHost> host = topicHost();
    channel_ = std::make_shared<NewTopicChannel>(host, params_);
    // Works out whether the channel is a paid one before initUI runs, because the send caption
    // depends on it.
    channel_->settle();
    place_ = std::make_shared<NewTopicPlace>(host);
    questions_ = std::make_shared<NewTopicQuestions>(host);
    initUI();
    showNewPostBoxView();
}

void NewPostViewController::initUI()
{
    const double width = ui::Screen::main().bounds().width();
    auto& defaults = base::UserDefaults::standard();

    sendLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, kSendWidth, 44});
    sendLabel_->setTextAlignment(gfx::TextAlignment::Right);
    sendLabel_->setFont(gfx::Font::systemFont(15));
    sendLabel_->setTextColor(kTopicBarInk);
    // The label stands in for a button, so it has to take touches itself for the recognizer to
    // fire.
    sendLabel_->setUserInteractionEnabled(true);
    sendLabel_->accessibilityIdentifier = "newtopic-send";
    // The screen owns the label and the label its recognizer, so a strong capture here would form
    // a cycle.
    std::weak_ptr<NewPostViewController> weak = self();
    sendLabel_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto screen = weak.lock())
                screen->sendPost();
        }));
    sendBarBtn_ = std::make_shared<ui::BarButtonItem>(sendLabel_);
    navigationItem().setRightBarButtonItem(sendBarBtn_);
    refreshSendCaption();

    // The channel given at opening names the screen; a chosen one shows in its row.
    auto titleView = std::make_shared<ui::View>(ui::Rect{0, 0, kTitleWidth, 44});
    titleView->setBackgroundColor(ui::Color::clear());
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setFont(gfx::Font::systemFont(width > 400 ? 18 : 17));
    titleLabel_->setTextColor(kTopicBarInk);
    titleLabel_->setFrame({0, 0, kTitleWidth, 44});
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setText(channel_->givenName());
    titleView->addSubview(titleLabel_);
    // Without a channel from the opener the name is empty, and the bar gets no title view.
    if (!titleLabel_->text().empty())
        navigationItem().setTitleView(titleView);

    const std::weak_ptr<NewTopicHost> host = topicHost();
    pictures_ = std::make_shared<NewTopicPictures>(host, width);
    // Kept apart from the constructor because the pictures hand out shared_from_this here, which
    // needs a finished shared_ptr.
    pictures_->load();
    // The form shares these parts with the screen, so its rows show the same channel, place and
    // pictures that newPost later reads.
    form_ = std::make_shared<NewTopicForm>(host, NewTopicForm::Parts{channel_, place_, pictures_});
    form_->loadFields(
        defaults.stringForKey(kDraftTitle).value_or(""), defaults.boolForKey(kDraftNiming), params_.subTitle);

    // The channel of a kept draft, when the opener gave none.
    if (!channel_->selected()) {
        // Missing keys give empty strings, so selected() is non-null from here on even without a
        // draft; newPost therefore tests the id as well as the pointer. restore settles the
        // channel but does not tell the host, hence the caption refresh after it.
        channel_->restore(defaults.stringForKey(kDraftPindao).value_or(""),
            defaults.stringForKey(kDraftPindaoId).value_or(""));
        refreshSendCaption();
    }

    form_->tableView()->setFrame(view()->bounds());
    view()->addSubview(form_->tableView());
}

void NewPostViewController::showNewPostBoxView()
{
    // loadContent makes a fresh content box, so a second run would throw away what was typed.
    if (boxView_)
        return;
    const ui::Rect bounds = ui::Screen::main().bounds();
    // The bar starts just below the screen's lower edge: on a screen 667 high its top is at y 667.
    boxView_ = NewPostBoxView::make({0, bounds.height(), bounds.width(), NewPostBoxView::kHeight});
    boxView_->setBackgroundColor(ui::Color::rgb(241, 241, 241));
    boxView_->faceBtn->accessibilityIdentifier = "newtopic-faces";
    boxView_->voiceBtn->accessibilityIdentifier = "newtopic-voice";

    // Creates the content box, so it has to come before contentTV() is handed to the tool bar.
    form_->loadContent(
        base::UserDefaults::standard().stringForKey(kDraftContent).value_or(""), params_.subContent);
    boxView_->contentTV = form_->contentTV();
    boxView_->delegate = sharedController();
    // Drawings made in the tool bar go to the pictures part, which adds them the way it adds
    // camera photos.
    boxView_->dataDelegate = std::static_pointer_cast<NewPostBoxViewDelegate>(pictures_);
    view()->addSubview(boxView_);
    // The form got its table before the content box existed; this reload lets the content row pick
    // the box up.
    form_->reload();
}

void NewPostViewController::refreshSendCaption()
{
    if (!sendLabel_)
        return;
    sendLabel_->setText(localized(channel_->paid() ? "下一步" : "发表"));
    // Wider than its design for a longer word, up to the title's room (Tibetan's "publish").
    const double widest = (ui::Screen::main().bounds().width() - kTitleWidth) / 2 - kBarInset;
    // On a screen 375 wide the widest is (375 - 200) / 2 - 8 = 79.5. Fitting starts from the
    // design frame, so the size of an earlier, longer caption is not carried over.
    sendLabel_->setFrame({0, 0, kSendWidth, 44});
    LabelSize::fitOneLine(*sendLabel_, widest);
    const ui::Rect fitted = sendLabel_->frame();
    // A short word may fit in less than 50, so the width is brought back up to the design's while
    // the fitted height stays.
    sendLabel_->setFrame({0, 0, std::max(kSendWidth, fitted.width()), fitted.height()});
    // The bar places its items by their widths.
    if (auto bar = sendLabel_->superview())
        bar->setNeedsLayout();
}

// The parts call this after a change of channel, place or pictures. The reload also makes the
// table ask again for row heights, which depend on the picture count and the channel.
void NewPostViewController::topicChanged()
{
    refreshSendCaption();
    form_->reload();
}

// Editing in the content box shows the bar and editing in the title hides it, as the voice clip
// joins the content alone.
void NewPostViewController::topicShowToolBar(bool shown)
{
    if (boxView_)
        boxView_->setHidden(!shown);
}

void NewPostViewController::viewWillLayoutSubviews()
{
    KRViewController::viewWillLayoutSubviews();
    // The form is made partway through viewDidLoad, so a layout pass before that has no table to
    // size.
    if (form_)
        form_->tableView()->setFrame(view()->bounds());
}

void NewPostViewController::viewWillAppear(bool animated)
{
    KRViewController::viewWillAppear(animated);
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
    // The form needs no null check here, since the view has loaded before it appears.
    form_->reload();
    form_->refreshPlaceholder();
}

void NewPostViewController::viewDidAppear(bool animated)
{
    KRViewController::viewDidAppear(animated);
    // Asked on each appearance while logged out; askToLogIn itself keeps a second alert from
    // stacking on one still shown.
    if (!BrintUtil::isLogined())
        questions_->askToLogIn();
}

void NewPostViewController::viewWillDisappear(bool animated)
{
    KRViewController::viewWillDisappear(animated);
    view()->endEditing(true);
}

void NewPostViewController::viewDidDisappear(bool animated)
{
    KRViewController::viewDidDisappear(animated);
    // A screen already popped may have no navigation controller, and then there is no view to
    // clear the progress from.
    if (auto navigation = navigationController())
        kits::ProgressHUD::hideHUDForView(navigation->view(), true);
}

void NewPostViewController::hideKeyboard()
{
    view()->endEditing(true);
}

// Sending

void NewPostViewController::setSendEnabled(bool enabled)
{
    // Taps come through the label's recognizer, not the bar button, so sendPost reads this flag
    // itself; the label's alpha merely shows the state.
    if (sendBarBtn_)
        sendBarBtn_->enabled = enabled;
    if (sendLabel_)
        sendLabel_->setAlpha(enabled ? 1 : 0.5);
}

void NewPostViewController::sendPost()
{
    const double now = base::RunLoop::main().now();
    // A tap taken at 100 s makes the control dead until 105 s: one at 104.9 is dropped, one at 105
    // passes. The flag covers a post that takes longer than that.
    if (now < sendTapDeadUntil_ || (sendBarBtn_ && !sendBarBtn_->enabled))
        return;
    // Set before the checks in newPost, so a tap refused there, for a short title say, starts the
    // interval too. A direct call to newPost skips it.
    sendTapDeadUntil_ = now + kSendTapInterval;
    newPost();
}

void NewPostViewController::newPost()
{
    if (!BrintUtil::isLogined()) {
        questions_->askToLogIn();
        return;
    }
    // Collected first, in the order of the row, but added to the content last. One picture without
    // a finished upload or an id stops the whole post.
    std::string pictureTags;
    const auto& images = pictures_->images();
    for (const auto& image : images) {
        if (!image->isUploadSuccess || !image->imageId) {
            Praise::hudShowTextOnly(localized("图片还未上传完"), view());
            return;
        }
        pictureTags += *image->imageId;
    }
    if (const auto& contentTV = form_->contentTV())
        contentTV->resignFirstResponder(true);
    std::string content = KRVFaceImage::wordToFace(KRVFaceImage::stringContainsEmoji(form_->contentText()));
    if (boxView_) {
        // An absent clip or one with an empty path counts as no voice. A recorded clip must have
        // finished uploading, because the topic carries its id and not the file.
        const auto& audio = boxView_->waitUploadAudio();
        if (audio && !audio->filePath.empty()) {
            if (!audio->isUploadSuccess) {
                Praise::hudShowTextOnly(localized("语音未上传完,请稍后重试！"), view());
                return;
            }
            content += audio->audioId;
        }
    }
    // The content is now text, then voice id, then picture ids. The emptiness check comes after
    // this, so a topic of pictures alone passes.
    content += pictureTags;

    const std::string title = KRVFaceImage::stringContainsEmoji(form_->titleText()->text());
    // Counted in UTF-16 units after the emoji conversion: "好" is 1 and refused, "你好" is 2 and
    // passes.
    if (base::utf16Length(title) < 2) {
        BrintUtil::showMsg(localized("标题最少输入2个字"), "");
        return;
    }
    if (content.empty()) {
        BrintUtil::showMsg(localized("内容为空"), "");
        return;
    }
    const auto setting = KRAppSetting::standardSetting();
    const auto& pindao = channel_->selected();
    // A restored channel can be present with an empty id, so both are tested. send relies on this
    // check when it dereferences the channel.
    if (!pindao || pindao->pindaoId.empty()) {
        BrintUtil::showMsg(localized("请选择") + setting->pindaoName, "");
        return;
    }
    // Nothing is posted from here for a paid channel, so the send control stays enabled and the
    // draft is left alone.
    if (channel_->paid()) {
        PaidStepPost post{title, pindao->pindaoId, content, LastPosition::shared().longitudeStr(), LastPosition::shared().latitudeStr(),
            place_->location().value_or(""), pindao->name, channel_->isBuyGiftPostChannel(),
            channel_->isBuyMoneyPostChannel(), {}, 0};
        // The paid step previews at most three pictures: nine give the first three, two give both.
        // The ids of all of them are in the content already.
        post.previews.assign(
            images.begin(), images.begin() + static_cast<long>(std::min<size_t>(3, images.size())));
        post.fromNewTopic = true;
        pushPaidStep(*this, post);
        return;
    }
    send(title, content);
}

void NewPostViewController::send(const std::string& title, const std::string& content)
{
    // Stays disabled until the answer, so the same topic cannot be posted twice by tapping again.
    setSendEnabled(false);
    const auto setting = KRAppSetting::standardSetting();
    const auto& bundle = base::Bundle::main();
    const std::string uid = BrintUtil::getUdidStr();
    // A switch the member cannot see never makes the topic anonymous.
    const bool anonymous = setting->isOpenAnonymity && form_->nimingSwitch()->isOn();
    // Title, content and channel have passed newPost's checks. The coordinates come from
    // LastPosition, while the picked place supplies just addr, empty when none was chosen.
    const base::Json parameters = {{"uid", uid}, {"subject", title}, {"kind_id", channel_->selected()->pindaoId},
        {"content", content}, {"xid", ""}, {"xkind", ""}, {"xlen", ""}, {"gps_lng", LastPosition::shared().longitudeStr()},
        {"gps_lat", LastPosition::shared().latitudeStr()}, {"addr", place_->location().value_or("")}, {"img_id", "0"},
        {"nm_post", anonymous ? "yes" : "no"}, {"phone_uid", uid},
        {"secret_key", QuilTools::getSecretKeyStr()}, {"action", ApiUrl::publishTopicUrlStr()},
        {"s_tvx_kind", bundle.infoString("app_kind")}, {"s_net_status", "wifi"},
        {"s_tvx_ver", bundle.infoString("app_ver")}};
    // Both members are handed over so the shared helper can deliver the answer and switch the send
    // control of this screen.
    publish_reply::postWithProgress(*this, ApiUrl::publishTopicUrlStr(), parameters,
        &NewPostViewController::handleReply, &NewPostViewController::setSendEnabled);
}

// Progress is hidden and sending enabled again whatever the answer, so a refused topic can be sent
// once more. The draft goes only when the published topic was opened; a refusal keeps it.
void NewPostViewController::handleReply(const publish_requests::PublishAnswer& answer)
{
    const auto navigation = publish_reply::hideProgress(*this);
    setSendEnabled(true);
    // The composer stays beneath the post page with its fields as they were.
    if (publish_reply::openPublishedOrRefuse(navigation, answer))
        removeDraft();
}

// Leaving

void NewPostViewController::back()
{
    // Only title and content decide whether anything was written; pictures and the voice clip are
    // not kept in a draft.
    questions_->askToLeave(form_->titleText()->text().empty() && form_->contentText().empty());
}

void NewPostViewController::saveDraft()
{
    auto& defaults = base::UserDefaults::standard();
    // The raw field texts are stored, before the conversions newPost makes, so the draft comes
    // back as it was typed.
    defaults.setString(kDraftTitle, form_->titleText()->text());
    defaults.setString(kDraftContent, form_->contentText());
    if (const auto& pindao = channel_->selected(); pindao && !pindao->pindaoId.empty()) {
        defaults.setString(kDraftPindao, pindao->name);
        defaults.setString(kDraftPindaoId, pindao->pindaoId);
    } else {
        // Without this the channel of an earlier draft would return with the new text.
        defaults.removeObject(kDraftPindao);
        defaults.removeObject(kDraftPindaoId);
    }
    defaults.setBool(kDraftNiming, form_->nimingSwitch()->isOn());
    defaults.synchronize();
}

void NewPostViewController::closeScreen()
{
    view()->endEditing(true);
    FirstScreen::leave(*this);
}
