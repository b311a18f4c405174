/*
 * Runs the long-post composer screen from the opener's parameters to sending or leaving. Loading
 * attaches the parts to the screen, settles the paid flags and fills the block list from the
 * draft, or leaves it empty for an edit. The opener's subject waits until the first appearance,
 * then goes through the posting tool, which turns its text into blocks. The send button and the
 * leave flow read those same blocks, so the list is the state that drafts, subjects and sending
 * share. Callbacks hold the screen weakly, and do nothing once it is gone.
 */
#include "composer/longpost/PostingViewController.h"

#include "composer/longpost/PostimageCell.h"
#include "composer/longpost/PostingTool.h"
#include "composer/tools/NewPostBoxView.h"
#include "core/app/KRAppSetting.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "models/channels/Pindao.h"
#include "uikit/screens/FirstScreen.h"
#include "uikit/support/KRVStaticUtil.h"
#include "uikit/text/LabelSize.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/AlertController.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"

#include <utility>
#include <variant>

namespace {

// The system's certification channels: a member below permission 0 applies through them.
constexpr long kCertificationChannel = 128;

} // namespace

// Only stores what the opener gave; the subject is parked in onAppear_ for viewDidAppear. The
// parts are built by the header's initializers in declaration order, the place first, since the
// blocks and the tool bar are constructed from it.
PostingViewController::PostingViewController(composer::PostingParams params)
    : editingsubject_(params.editingSubject)
    , buyGiftPostChannel_(params.buyGiftPostChannel)
    , buyMoneyPostChannel_(params.buyMoneyPostChannel)
    , onAppear_(std::move(params.subject))
    , selectedPindao_(std::move(params.channel))
{
}

std::shared_ptr<PostingViewController> PostingViewController::self()
{
    return sharedAs<PostingViewController>();
}

// The returned pointer shares the screen's own reference count, so the weak_ptr that viewDidLoad
// makes from this temporary stays valid as long as the screen lives and expires with it.
std::shared_ptr<PostingHost> PostingViewController::postingHost()
{
    // The host face is private: made here, sharing the screen's ownership, for the parts alone.
    return {self(), static_cast<PostingHost*>(this)};
}

void PostingViewController::TransmissEditingSubjectTitle(const std::string& title, const std::string& content,
    const std::optional<std::string>& place, const std::shared_ptr<Post>& post)
{
    // All four fields are set before anything is shown, because the posting tool gets the whole
    // screen and can read the edited post and the content back from it.
    title_ = title;
    content_ = content;
    place_ = place;
    post_ = post;
    // Before the view loads, the draft and the new post's empty block come first.
    transmitted_ = true;
    if (isViewLoaded())
        showTransmitted();
}

void PostingViewController::showTransmitted()
{
    if (!transmitted_)
        return;
    // Cleared before the blocks are appended, so one subject is filled in once: a second call
    // without a new subject returns above instead of adding the same blocks again.
    transmitted_ = false;
    blocks_->titlefield()->setText(title_);
    // A post without text is edited from one empty block.
    PostingTool::TransmissEditingSubjectWithContents(
        content_.empty() && editingsubject_ ? std::nullopt : std::optional<std::string>(content_), *this);
    blocks_->reload();
}

// The order of the checks decides mixed cases. Post trading with buyMoney gives "发表" even if
// buyGift is set too; buyGift alone gives "下一步" whatever the trading setting. The editing flag
// counts only when neither paid flag is set.
std::string PostingViewController::sendCaption(bool editing, bool buyGift, bool buyMoney, bool postTrading)
{
    if (postTrading && buyMoney)
        return localized("发表");
    if (buyGift || buyMoney)
        return localized("下一步");
    return localized(editing ? "更新" : "发表");
}

// The smaller of one picker batch and the room left. With 41 pictures it gives 9, with 42 it gives
// 50 - 42 = 8, with 49 it gives 1, and from 50 on it gives 0, where the early return also keeps
// the unsigned subtraction from wrapping.
std::size_t PostingViewController::albumLimit(std::size_t pictureCount)
{
    if (pictureCount >= kMaxPictures)
        return 0;
    return pictureCount >= kMaxPictures - kPickerBatch + 1 ? kMaxPictures - pictureCount : kPickerBatch;
}

void PostingViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    const std::weak_ptr<PostingHost> host = postingHost();
    placePart_->attach(host);
    blocks_->attach(host);
    toolBar_->attach(host);
    questions_->attach(host);
    // Comes before the send button and the tool bar are made: the caption and the hidden buttons
    // both depend on the paid flags and are set once here.
    settlePaidFlags();
    blocks_->load(*view());
    setUpSendButton();
    FirstScreen::setBackItem(
        *this, [](ui::ViewController& screen) { static_cast<PostingViewController&>(screen).back(); });
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));

    if (editingsubject_) {
        setTitle(localized("编辑话题"));
    } else {
        setTitle(localized("发帖"));
        // True reads the draft into the screen. It runs before the check for an empty list, so a
        // restored draft gets no extra empty block in front of it.
        PostingTool::SaveDraftWithController(*this, true);
        // The empty block of a new post comes before whatever a template appends.
        if (auto& items = blocks_->items(); items.empty())
            items.insert(items.begin(), std::make_shared<PostContentsModel>());
    }
    blocks_->reload();
    // Does something only if a subject arrived before the view loaded; otherwise the subject comes
    // from viewDidAppear, after this method has finished.
    showTransmitted();
    showNewPostBoxView();
}

// Flags are only ever switched on here: one the opener set stays set without a lookup. Without a
// channel the lookup runs with an empty id.
void PostingViewController::settlePaidFlags()
{
    const std::string id = selectedPindao_ ? selectedPindao_->pindaoId : std::string();
    if (!buyGiftPostChannel_)
        buyGiftPostChannel_ = HNPCircleJumpTool::isBuyGiftChannelWithKindId(id);
    if (!buyMoneyPostChannel_)
        buyMoneyPostChannel_ = HNPCircleJumpTool::isBuyMoneyChannelWithKindId(id);
}

// The caption goes on before the frame is set, as the width is measured from it; the bar item then
// wraps the button at its final size.
void PostingViewController::setUpSendButton()
{
    sendButton_ = ui::Button::make(ui::ButtonType::Custom, {0, 0, 50, 44});
    sendButton_->setTitleColor(ui::Color::rgb(50, 50, 50));
    sendButton_->titleLabel()->setFont(gfx::Font::systemFont(15));
    sendButton_->setTitle(sendCaption(editingsubject_, buyGiftPostChannel_, buyMoneyPostChannel_,
        KRAppSetting::standardSetting()->isOpenPostTradingAuth()));
    // Wider than its design's 50 points for a longer word.
    sendButton_->setFrame({0, 0, LabelSize::buttonWidth(*sendButton_, 50, 4), 44});
    // In some languages the page's title and this button read alike.
    sendButton_->accessibilityIdentifier = "composer-send";
    std::weak_ptr<PostingViewController> weak = self();
    sendButton_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock())
            screen->sendPost();
    });
    sendBarBtn_ = std::make_shared<ui::BarButtonItem>(sendButton_);
    navigationItem().setRightBarButtonItem(sendBarBtn_);
}

void PostingViewController::showNewPostBoxView()
{
    if (boxView_)
        return;
    // The bar's top edge sits at the full screen height, so it starts just below the visible area.
    const ui::Rect bounds = ui::Screen::main().bounds();
    boxView_ = NewPostBoxView::make({0, bounds.height(), bounds.width(), NewPostBoxView::kHeight});
    // An edit or a paid post offers neither anonymity nor a place.
    if (editingsubject_ || paid()) {
        boxView_->anonymousBt->setHidden(true);
        boxView_->addressBt->setHidden(true);
    }
    boxView_->delegate = sharedController();
    boxView_->dataDelegate = std::static_pointer_cast<NewPostBoxViewDelegate>(toolBar_);
    boxView_->setBackgroundColor(ui::Color::rgb(241, 241, 241));
    // Names a tour or a test can tap by.
    boxView_->Photoalbum->accessibilityIdentifier = "composer-album";
    boxView_->faceBtn->accessibilityIdentifier = "composer-faces";
    boxView_->addressBt->accessibilityIdentifier = "composer-place";
    boxView_->AttachmentBt->accessibilityIdentifier = "composer-attachment";
    view()->addSubview(boxView_);
}

void PostingViewController::viewWillAppear(bool animated)
{
    KRViewController::viewWillAppear(animated);
    placePart_->refreshButton();
    blocks_->removeFooter();
}

void PostingViewController::viewDidAppear(bool animated)
{
    KRViewController::viewDidAppear(animated);
    // The screen can appear many times, for instance after a picker closes. The flag keeps the
    // observers to one set, so a keyboard or face notification is not handled twice.
    if (!observing_) {
        observing_ = true;
        std::weak_ptr<PostingViewController> weak = self();
        auto& center = base::NotificationCenter::defaultCenter();
        observers_.push_back(center.addObserver(ui::Keyboard::kWillShow, [weak](const base::Notification& n) {
            if (auto screen = weak.lock())
                screen->keyboardWillShow(n);
        }));
        observers_.push_back(center.addObserver(ui::Keyboard::kDidHide, [weak](const base::Notification&) {
            if (auto screen = weak.lock())
                screen->blocks_->setBottomInset(0);
        }));
        observers_.push_back(center.addObserver(
            NewPostBoxView::kFaceSelectedNotification, [weak](const base::Notification& n) {
                if (auto screen = weak.lock())
                    screen->blocks_->faceInserted(n);
            }));
    }
    blocks_->refreshTapRecognizer();
    // Taking the subject out leaves onAppear_ empty, so a later appearance does not append the
    // same content again.
    if (auto subject = std::exchange(onAppear_, std::nullopt))
        TransmissEditingSubjectTitle(subject->title, subject->content, subject->place, subject->post);
}

void PostingViewController::viewWillLayoutSubviews()
{
    KRViewController::viewWillLayoutSubviews();
    blocks_->layout(view()->bounds());
}

// Uses the keyboard's end frame, since the notification comes before it has moved. The inset lasts
// until the did-hide observer sets it back to 0.
void PostingViewController::keyboardWillShow(const base::Notification& notification)
{
    // The bar rides on the keyboard: what it and the keyboard cover is the inset.
    const ui::Rect keyboard
        = ui::Keyboard::frameFromUserInfo(notification.userInfo, ui::Keyboard::kFrameEndKey);
    blocks_->setBottomInset(keyboard.height() + NewPostBoxView::kHeight);
}

// Sending

void PostingViewController::sendPost()
{
    // The lock starts before any check, so a tap that ends in the login question or the
    // confirmation also disables the button for kSendLock, 2 seconds. The timer, not the outcome
    // of the send, turns it on again.
    sendButton_->setUserInteractionEnabled(false);
    std::weak_ptr<ui::Button> button = sendButton_;
    base::after(kSendLock, [button] {
        if (auto live = button.lock())
            live->setUserInteractionEnabled(true);
    });
    if (!BrintUtil::isLogined()) {
        questions_->askToLogIn();
        return;
    }
    // Edits leave here, so the certification confirmation below concerns new posts only.
    if (editingsubject_) {
        PostingTool::EditingsubjectTool(*this);
        return;
    }
    const bool certification = selectedPindao_ && selectedPindao_->statusValue == kCertificationChannel;
    // Both conditions are needed: a member at permission 0 or above posts to a certification
    // channel without the question. Cancelling has no handler, so the composer stays as it was.
    if (certification && KRVStaticUtil::storedUserPm() < 0) {
        auto alert = ui::AlertController::make(localized("提示"), localized("提交后申请将不可修改!"));
        std::weak_ptr<PostingViewController> weak = self();
        alert->addAction(ui::AlertAction::make(
            localized("确认"), ui::AlertActionStyle::Default, [weak](const ui::AlertAction&) {
                if (auto screen = weak.lock())
                    PostingTool::NewPostingTool(*screen);
            }));
        alert->addAction(ui::AlertAction::make(localized("取消"), ui::AlertActionStyle::Default));
        presentViewController(alert, true);
        return;
    }
    PostingTool::NewPostingTool(*this);
}

// Leaving

void PostingViewController::back()
{
    if (editingsubject_) {
        questions_->askToLeaveEdit();
        return;
    }
    // The argument is true only when the title is empty, no block holds text and there are no
    // pictures, that is, when a new post has none of these to lose.
    questions_->askToLeave(blocks_->titlefield()->text().empty() && !blocks_->holdsText()
        && blocks_->pictureCount() == 0);
}

// False writes the composer's content to the draft, the opposite of the read in viewDidLoad.
void PostingViewController::postingSaveDraft()
{
    PostingTool::SaveDraftWithController(*this, false);
}

// Editing ends first, so the keyboard is dismissed before the screen goes. Inside a navigation
// controller the whole controller is dismissed; without one, FirstScreen takes the screen away.
void PostingViewController::closeScreen()
{
    view()->endEditing(true);
    if (auto nav = navigationController())
        nav->dismissViewController(true);
    else
        FirstScreen::leave(*this);
}

// Walks the blocks rather than the visible rows, so pictures never scrolled into view are reached.
// Text and file blocks give a null get_if and are skipped.
void PostingViewController::uploadUnshownPictures()
{
    for (const PostingItem& item : blocks_->items())
        if (const auto* picture = std::get_if<std::shared_ptr<PostingModel>>(&item))
            PostimageCell::uploadPicture(*picture);
}
