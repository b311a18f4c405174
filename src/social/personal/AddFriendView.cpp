/*
 * Shows how the signed-in user stands with another member and lets them add, remove or message
 * that member. make builds the controls and asks for the profile; the reply is kept in list_, and
 * showInfo then gives the strip its height, installs it as the tab's table header and connects the
 * buttons. The add button's title doubles as the state: setState writes it and clickedAddBtn reads
 * it back to choose between adding and deleting. Handlers hold the strip weakly, so a late reply
 * or tap on an alert does nothing once it is gone.
 */
#include "social/personal/AddFriendView.h"

#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/Tint.h"
#include "uikit/support/UIImageColor.h"
#include "web/Routes.h"

#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/Wording.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/AlertController.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace {

const char* const kNotFriends = textKey("你们还不是好友，快加为好友一起聊天吧～");

// Both members are keys, not display text; setState passes them through friendText before showing
// them.
struct FriendState {
    const char* button;
    const char* sentence;
};

// 1 and 2 are the two kinds of friendship, the same values makeFriend sends. Everything else, 0
// included, counts as not being friends.
FriendState stateOf(int64_t flag)
{
    if (flag == 1)
        return {textKey("已是网友"), textKey("你们已为网友，与Ta一起互动吧～")};
    if (flag == 2)
        return {textKey("已是朋友"), textKey("你们已为朋友，与Ta一起互动吧～")};
    return {textKey("加为好友"), kNotFriends};
}

std::string friendText(const char* key)
{
    return QLLocalizable::localizedString(key);
}

void styleButton(ui::Button& button)
{
    button.setImageEdgeInsets({0, -10, 0, 0});
    button.titleLabel()->setFont(gfx::Font::systemFont(15));
    button.setCornerRadius(2);
    button.setBorderWidth(0.5);
    button.setBorderColor(ui::Color::rgb(211, 211, 213));
    button.setClipsToBounds(true);
}

} // namespace

AddFriendView::AddFriendView(ui::Rect frame, std::string userId)
    : ui::View(frame)
    , userId_(std::move(userId))
{
}

std::shared_ptr<AddFriendView> AddFriendView::make(ui::Rect frame, const std::string& userId)
{
    // The controls are built after make_shared and not in the constructor, because initSubviews
    // ends in requestUserInfo, which calls sharedView() and so needs a shared owner to exist.
    auto view = std::make_shared<AddFriendView>(frame, userId);
    view->initSubviews();
    return view;
}

void AddFriendView::initSubviews()
{
    // Leaving here keeps the label and both buttons null and sends no request. handleProfile,
    // showInfo and clickedAddBtn test addBtn_ for this case.
    if (!BrintUtil::isLogined() || userId_ == BrintUtil::getUdidStr())
        return;
    const double width = ui::Screen::main().bounds().width();
    // The 45 is three gaps of 15: left edge, middle and right edge. On a screen 320 wide each
    // button is 137.5 wide, the first from 15 to 152.5 and the second from 167.5 to 305.
    const double half = (width - 45) / 2;
    const ui::Color theme = Tint::themeColorOrDefault();
    setClipsToBounds(true);
    setBackgroundColor(ui::Color::rgb(243, 243, 245));

    msgLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, width, 46});
    msgLabel_->setTextAlignment(gfx::TextAlignment::Center);
    msgLabel_->setNumberOfLines(1);
    msgLabel_->setFont(gfx::Font::systemFont(14));
    msgLabel_->setTextColor(ui::Color::rgb(118, 121, 126));
    addSubview(msgLabel_);

    addBtn_ = ui::Button::make(ui::ButtonType::Custom, {15, 46, half, 38});
    addBtn_->setBackgroundImage(UIImageColor::imageWithColor(theme, {1, 1}));
    if (auto image = gfx::Image::named(wire("加为好友.png")))
        addBtn_->setImage(*image);
    // A starting title only; setState replaces it when the profile arrives.
    addBtn_->setTitle(friendText("加为好友"));
    addBtn_->setTitleColor(ui::Color::white(1));
    styleButton(*addBtn_);
    addSubview(addBtn_);

    talkBtn_ = ui::Button::make(ui::ButtonType::Custom, {half + 30, 46, half, 38});
    talkBtn_->setBackgroundColor(ui::Color::white(1));
    if (auto image = gfx::Image::named(wire("私信_社区.png")))
        talkBtn_->setImage(Tint::imageWithDodurThemeColor(*image));
    talkBtn_->setTitle(friendText("私信"));
    talkBtn_->setTitleColor(theme);
    styleButton(*talkBtn_);
    addSubview(talkBtn_);

    requestUserInfo();
}

void AddFriendView::requestUserInfo()
{
    std::weak_ptr<ui::View> weak = sharedView();
    scope_.add(ActionRequest::send(personage::FetchProfile{BrintUtil::getUdidStr(), userId_},
        [weak](const ActionResult<personage::Profile>& result) {
            if (auto alive = weak.lock())
                static_cast<AddFriendView&>(*alive).handleProfile(result);
        }));
}

void AddFriendView::handleProfile(const ActionResult<personage::Profile>& result)
{
    // Nothing is built on the own page or without a login: the strip stays empty.
    if (!addBtn_ || !result.isDone())
        return;
    // Stored before showInfo, which reads the flag from list_ and returns early while it is empty.
    list_ = result.data();
    showInfo();
}

void AddFriendView::showInfo()
{
    if (!list_ || !addBtn_)
        return;
    // The full height is set before the strip is handed to the table, so that it is installed as
    // header at its shown size.
    setFrame({0, 0, ui::Screen::main().bounds().width(), kShownHeight});
    if (auto tab = delegate.lock())
        tab->tableView()->setTableHeaderView(sharedView());
    setState(list_->flag);
    // showInfo may run again for a newer profile. Size and state are refreshed each time, but the
    // handlers are attached once, or a single tap would have two handlers to run.
    if (actionsSet_)
        return;
    actionsSet_ = true;
    std::weak_ptr<ui::View> weak = sharedView();
    talkBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto alive = weak.lock())
            static_cast<AddFriendView&>(*alive).clickedTalkBtn();
    });
    addBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto alive = weak.lock())
            static_cast<AddFriendView&>(*alive).clickedAddBtn();
    });
}

void AddFriendView::setState(int64_t flag)
{
    const FriendState state = stateOf(flag);
    addBtn_->setTitle(friendText(state.button));
    msgLabel_->setText(friendText(state.sentence));
}

void AddFriendView::presentAlert(const std::shared_ptr<ui::ViewController>& alert)
{
    if (auto tab = delegate.lock())
        tab->presentViewController(alert, true);
}

void AddFriendView::clickedTalkBtn()
{
    // Both are needed: the tab is what the chat opens from, and the member's name comes from the
    // profile.
    auto tab = delegate.lock();
    if (!tab || !list_)
        return;
    auto opened
        = ScreenRouter::shared().open(routes::kChat, {{"to_uid", userId_}, {"to_name", list_->name}}, tab);
    if (opened.screen)
        opened.screen->setTitle(joinedWords(friendText("私信"), list_->name));
}

void AddFriendView::clickedAddBtn()
{
    if (!addBtn_)
        return;
    std::weak_ptr<ui::View> weak = sharedView();
    // Turns a step on the strip into an alert handler: it locks the weak pointer, casts it back
    // and runs the step, or does nothing if the strip has gone. An open alert therefore does not
    // keep the strip alive.
    auto run = [weak](auto step) {
        return [weak, step](const ui::AlertAction&) {
            if (auto alive = weak.lock())
                step(static_cast<AddFriendView&>(*alive));
        };
    };
    // The title is compared with the same localized keys that stateOf hands to setState. A key
    // changed there must be changed here too, since a title matching none of the three opens no
    // alert.
    const std::string title = addBtn_->currentTitle();
    if (title == friendText("加为好友")) {
        auto alert = ui::AlertController::make("", "");
        alert->addAction(ui::AlertAction::make(friendText("取消"), ui::AlertActionStyle::Cancel));
        // The numbers are the flags of stateOf: 2 for a friend, 1 for a net friend.
        alert->addAction(ui::AlertAction::make(friendText("加为朋友"), ui::AlertActionStyle::Default,
            run([](AddFriendView& v) { v.makeFriend(2); })));
        alert->addAction(ui::AlertAction::make(friendText("加为网友"), ui::AlertActionStyle::Default,
            run([](AddFriendView& v) { v.makeFriend(1); })));
        presentAlert(alert);
    } else if (title == friendText("已是网友") || title == friendText("已是朋友")) {
        auto alert = ui::AlertController::make(
            friendText("确定删除好友吗?"), friendText("删除后将无法及时收到对方动态"));
        alert->addAction(ui::AlertAction::make(friendText("取消"), ui::AlertActionStyle::Cancel));
        alert->addAction(ui::AlertAction::make(friendText("确定删除"), ui::AlertActionStyle::Default,
            run([](AddFriendView& v) { v.delFriend(); })));
        presentAlert(alert);
    }
}

void AddFriendView::makeFriend(int flag)
{
    // Asked again at this point because the login may have ended since the strip was built.
    if (!BrintUtil::isLogined())
        return;
    std::weak_ptr<ui::View> weak = sharedView();
    ActionRequest::send(scope_, personage::MakeFriend{BrintUtil::getUdidStr(), userId_, flag},
        [weak](const ActionResult<personage::FriendAnswer>& result) {
            if (auto alive = weak.lock())
                static_cast<AddFriendView&>(*alive).handleFriendAnswer(result);
        });
}

void AddFriendView::handleFriendAnswer(const ActionResult<personage::FriendAnswer>& result)
{
    const personage::FriendAnswer& answer = result.data();
    // The missing card is handled first and returns, so it wins over `sent`. Of the remaining
    // answers, a failure's reason is the service's own msg if the request was done, and the
    // result's message if it was not.
    if (result.isDone() && answer.haveNoCard) {
        auto alert = ui::AlertController::make(
            friendText("无法加他/她为朋友"), friendText("您需要设置个人名片信息,再尝试加对方为朋友"));
        alert->addAction(ui::AlertAction::make(friendText("取消"), ui::AlertActionStyle::Cancel));
        // This handler needs only the tab, so it holds that weakly and not the strip; the card
        // page can open even if the strip has been replaced.
        std::weak_ptr<ui::TableViewController> tab = delegate;
        alert->addAction(ui::AlertAction::make(
            friendText("设置名片"), ui::AlertActionStyle::Default, [tab](const ui::AlertAction&) {
                if (auto from = tab.lock()) {
                    auto opened = ScreenRouter::shared().open(routes::kMyCard, base::Json::object(), from);
                    if (opened.screen)
                        opened.screen->setTitle(friendText("个人名片"));
                }
            }));
        presentAlert(alert);
        return;
    }
    // The strip keeps its state: the other member has to accept first.
    if (result.isDone() && answer.sent)
        BrintUtil::showMsg(friendText("请等待对方回应您的好友请求"), friendText("好友请求发送成功"));
    else
        BrintUtil::showMsg(friendText("原因") + ":" + (result.isDone() ? answer.msg : result.message()),
            friendText("添加好友失败"));
}

void AddFriendView::delFriend()
{
    std::weak_ptr<ui::View> weak = sharedView();
    ActionRequest::send(scope_, personage::DelFriend{BrintUtil::getUdidStr(), userId_},
        [weak](const ActionResult<ActionNone>& result) {
            if (auto alive = weak.lock())
                static_cast<AddFriendView&>(*alive).handleDeleteAnswer(result);
        });
}

void AddFriendView::handleDeleteAnswer(const ActionResult<ActionNone>& result)
{
    // On failure the flag and title stay as they were, so the button goes on offering the
    // deletion.
    if (!result.isDone()) {
        BrintUtil::showMsg(friendText("原因") + ":" + result.message(), friendText("删除好友失败"));
        return;
    }
    BrintUtil::showMsg("", friendText("删除好友成功"));
    // The state is corrected locally, without fetching the profile again. With flag 0 stateOf
    // gives the "add" title, so the next tap offers adding instead of deleting.
    if (list_)
        list_->flag = 0;
    setState(0);
}
