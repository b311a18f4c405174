#include "postpage/page/PostViewController.h"
#include "postpage/public/PostPageActions.h"

#include "audio/public/KRAudioPlayerManger.h"
#include "audio/public/MusicManager.h"
#include "me/public/PVHistory.h"
#include "models/certification/applyModel.h"
#include "models/posts/KRPraise.h"
#include "models/posts/Post.h"
#include "models/posts/PostActions.h"
#include "richtext/core/KRCoreTextRegularMatch.h"
#include "richtext/public/KRCoreTextGetSize.h"
#include "uikit/controls/Praise.h"
#include "uikit/controls/TableSeparator.h"
#include "uikit/refresh/PageLoader.h"
#include "uikit/screens/FirstScreen.h"
#include "wallet/public/GZPurchaseToolPage.h"
#include "web/bridge/BridgeHandler.h"

#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "core/app/KRAppSetting.h"
#include "core/app/NotifyNames.h"
#include "core/app/Permission.h"
#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/HNPExtension.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "kits/ProgressHUD.h"
#include "kits/RefreshControl.h"
#include "ui/BarButtonItem.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ScreenEdgePanGestureRecognizer.h"

#include <cstdio>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The voice-clip fields of a record, when they name a clip.
bool isVoiceRecord(const base::Json& record, long long& xid, long long& xlen)
{
    xid = base::longLongValue(record, "xid");
    xlen = base::longLongValue(record, "xlen");
    return xid >= 1 && xlen >= 1 && base::stringValue(record, "xkind") == "audio";
}

std::string textOf(const base::Json& record, std::string_view key)
{
    const base::Json* value = base::find(record, key);
    if (!value || value->is_null())
        return {};
    return base::stringValue(*value);
}

// Each line break (CR LF, CR, LF, VT, FF, NEL, LS, PS) as one space.
std::string oneLine(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            out += ' ';
        } else if (text.compare(i, 2, "\xC2\x85") == 0) {
            out += ' ';
            ++i;
        } else if (text.compare(i, 3, "\xE2\x80\xA8") == 0 || text.compare(i, 3, "\xE2\x80\xA9") == 0) {
            out += ' ';
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> splitAt(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

} // namespace

PostViewController::PostViewController(postpage::PostOpening opening)
    : opening_(std::move(opening))
    , postID_(opening_.postId)
    , buyGiftPostChannel_(opening_.buyGiftPostChannel)
    , buyMoneyPostChannel_(opening_.buyMoneyPostChannel)
{
}

PostViewController::~PostViewController()
{
    if (activityInd_)
        activityInd_->stopAnimating();
    if (maskView_)
        maskView_->removeFromSuperview();
}

std::shared_ptr<PostViewController> PostViewController::self()
{
    return std::static_pointer_cast<PostViewController>(shared_from_this());
}

const std::shared_ptr<KRPostView>& PostViewController::postView()
{
    if (!postView_) {
        postView_ = KRPostView::make();
        postView_->delegate = std::shared_ptr<KRPostViewDelegate>(self(), &taps_);
        postView_->screen = self();
        postView_->tableView = tableView_;
    }
    return postView_;
}

void PostViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    setupNav();
    initUI();

    replies_.attachLongPress();

    postView()->buyPostViewFlag = buyGiftPostChannel_ ? 1 : (buyMoneyPostChannel_ ? 2 : 0);

    box_.attachBar(*view());
    ui::EdgeInsets inset = tableView_->contentInset();
    inset.bottom = PostReplyBox::kBottomBarHeight;
    tableView_->setContentInset(inset);

    registeNotification();
    setUpRefresh();

    menu_.fetchUserPm({});
    requestPostInfo();
    sharing_.getShareUrl();

    PostShareTableViewCell::registerIn(*tableView_);
    KRPostReplyCell::registerIn(*tableView_);
    KRPostSubReplyCell::registerIn(*tableView_);
}

void PostViewController::initUI()
{
    tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
    tableView_->setBackgroundColor(ui::Color::white(1));
    tableView_->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table_.attach(*tableView_);
    postView()->tableView = tableView_;
    tableView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    tableView_->setTableHeaderView(postView());
    view()->addSubview(tableView_);
    separator::bottomSeparatorHidden(*tableView_);

    maskView_ = std::make_shared<ui::View>(view()->bounds());
    maskView_->setBackgroundColor(ui::Color::white(1));
    maskView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    activityInd_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    activityInd_->setCenter(ui::Point{maskView_->bounds().width() / 2, maskView_->bounds().height() / 2});
    activityInd_->startAnimating();
    maskView_->addSubview(activityInd_);
    view()->addSubview(maskView_);

    if (opening_.opproveModel && !opening_.affiche) {
        review_.setupReviewBtnForApplication();
    } else if (const auto& prize = postView()->prizeBtn()) {
        if (auto image = gfx::Image::named(wire("打赏按钮.png")))
            prize->setBackgroundImage(*image);
        prize->setTitle(localized("打赏"));
    }
}

void PostViewController::setupNav()
{
    auto backButton = [] {
        auto button = ui::Button::make(ui::ButtonType::Custom, {0, 0, 8.5, 16});
        if (auto image = gfx::Image::named(wire("3.0-返回.png")))
            button->setImage(*image);
        return button;
    };
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>(backButton()));

    if (opening_.showShareView) {
        if (auto navigation = navigationController())
            if (auto swipe = navigation->interactivePopGestureRecognizer())
                swipe->enabled = false;
        auto button = backButton();
        std::weak_ptr<PostViewController> weak = self();
        button->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
            if (auto page = weak.lock())
                page->dismissBack();
        });
        navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(button));
    }

    std::weak_ptr<PostViewController> weak = self();
    auto more = std::make_shared<ui::BarButtonItem>(
        gfx::Image::named(wire("更多操作_帖子_查看话题.png")).value_or(gfx::Image()),
        [weak](ui::BarButtonItem&) {
            if (auto page = weak.lock())
                page->menu_.managerBtnClicked();
        });
    navigationItem().setRightBarButtonItem(more);

    auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, 200, 44});
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setTextColor(ui::Color::rgb(50, 50, 50));
    label->setFont(gfx::Font::systemFont(ui::Screen::main().size().width > 400 ? 18 : 17));
    label->setUserInteractionEnabled(true);
    if (opening_.opproveChannel)
        label->setText(localized(opening_.affiche ? "公告详情" : "认证详情"));
    else if (!opening_.fmChannel)
        label->setText(localized("查看话题"));
    navigationItem().setTitleView(label);
}

void PostViewController::dismissBack()
{
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
}

base::Json PostViewController::postInfoParameters()
{
    if (postID_.empty())
        postID_ = "-1";
    const LastPosition& setting = LastPosition::shared();
    return base::Json{{"post_id", postID_}, {"uid", BrintUtil::getUdidStr()}, {"need_pm", "true"},
        {"gps_lng", setting.longitudeStr()}, {"gps_lat", setting.latitudeStr()}, {"addr", setting.address},
        {"begin", "0"}, {"len", "10"}, {"need_flag", "true"}, {"need_imgs", "yes"}, {"post_view", "hlink"},
        {"need_file", "yes"}};
}

void PostViewController::requestPostInfo()
{
    const base::Json parameters = postInfoParameters();
    const unsigned serial = ++postInfoSerial_;
    requestScope().add(NetRequest::urlStr(
        ApiUrl::seeTopicUrlStr(), parameters,
        [this, serial](const base::Json& reply) {
            // A reply overtaken by a newer one that already arrived changes nothing.
            if (serial < appliedPostInfoSerial_)
                return;
            appliedPostInfoSerial_ = serial;
            handlePostInfoReply(reply);
        },
        [this, serial](const net::HttpError& error) {
            if (serial < appliedPostInfoSerial_)
                return;
            handlePostInfoFailure(error);
        }));
}

void PostViewController::updateData()
{
    if (!tableView_)
        return;
    if (auto header = kits::refreshHeader(*tableView_))
        header->beginRefreshing();
}

std::optional<PostViewController::PostInfo> PostViewController::readPostInfo(
    const base::Json& reply, bool buyGiftPostChannel, bool buyMoneyPostChannel)
{
    // A failed reply leaves every flag, tag and count as it was.
    if (!reply.is_object() || !PageLoader::accepts(reply))
        return std::nullopt;

    PostInfo info;
    info.niminUser = base::intValue(reply, "is_nm");
    info.k_status = base::intValue(reply, "k_status");
    info.auth_status = base::intValue(reply, "auth_status");
    info.voiceChannel = base::boolValue(reply, "voice_channel");
    if (info.voiceChannel)
        info.music = MusicInfo::fromPostRecord(reply);
    info.UpPostId = textOf(reply, "up_post_id");
    info.DownPostId = textOf(reply, "down_post_id");
    if (const base::Json* userGroup = base::find(reply, "user_group"))
        info.opproveArr = KRVMineOpproveTagModel::modelsWithArray(*userGroup);

    base::Json copy = rewriteVoiceTags(reply);
    info.totalReply = base::intValue(copy, "reply_num");

    if (info.k_status == 64) {
        buyGiftPostChannel = true;
        buyMoneyPostChannel = false;
    } else if (info.k_status == 32) {
        buyMoneyPostChannel = true;
        buyGiftPostChannel = false;
    } else if (info.k_status == 4) {
        copy["post_view"] = "text";
    }
    info.buyGiftPostChannel = buyGiftPostChannel;
    info.buyMoneyPostChannel = buyMoneyPostChannel;

    info.post = Post::getPostByJson(copy);
    if (const base::Json* list = base::find(copy, "list"))
        PostReplyList::appendReplyPage(info.replies, *list, info.post->uid);

    info.flagArray = QuilTools::getFlagArrayWithFlag(info.post->flag);
    info.slidePicture = base::boolValue(copy, "slide_post");
    info.pm = permission::valueIn(copy);
    const std::string users = textOf(copy, "praise_users");
    if (base::has(copy, "praise_users") && users != "null")
        info.praiseUsers = users;

    const bool paidChannel = buyGiftPostChannel || buyMoneyPostChannel;
    const bool bought = base::intValue(copy, "is_purchase") >= 1;
    info.text = info.post->content.value_or("");
    if (base::has(copy, "is_purchase")) {
        if (buyGiftPostChannel)
            info.buyPostViewFlag = 1;
        else if (buyMoneyPostChannel)
            info.buyPostViewFlag = 2;
        info.haveBuyPost = bought;
        if (!bought)
            info.text = info.post->content_simple.value_or("");
    }

    if (base::stringValue(copy, "post_view") == "hlink" && info.post->pindaoID != 2) {
        info.hlink = true;
        info.hlinkShareDesc = HNPExtension::removeIMG(info.post->content_simple.value_or(""));
        info.richText = !paidChannel || bought;
    }

    info.elements = KRCoreTextRegularMatch::arrayFromString(info.text);
    applyFileDetails(info.elements, copy, *info.post);
    return info;
}

void PostViewController::handlePostInfoReply(const base::Json& reply)
{
    if (tableView_)
        if (auto header = kits::refreshHeader(*tableView_))
            header->endRefreshing();

    std::optional<PostInfo> read = readPostInfo(reply, buyGiftPostChannel_, buyMoneyPostChannel_);
    if (!read) {
        showToast(postactions::postInfoFailureText(reply));
        closeAfterFailure();
        return;
    }
    PostInfo& info = *read;

    niminUser_ = info.niminUser;
    k_status_ = info.k_status;
    auth_status_ = info.auth_status;
    postView()->setMusicTrack(info.music);
    UpPostId_ = info.UpPostId;
    DownPostId_ = info.DownPostId;
    opproveArr_ = std::move(info.opproveArr);
    postView()->setOpproveTagArray(opproveArr_);
    buyGiftPostChannel_ = info.buyGiftPostChannel;
    buyMoneyPostChannel_ = info.buyMoneyPostChannel;

    replies_.replaceRows(std::move(info.replies), info.totalReply);

    post_ = info.post;
    menu_.postRead(std::move(info.flagArray), info.slidePicture);
    pm_ = info.pm;
    praiseUsers_ = std::move(info.praiseUsers);

    sharing_.cachePindaoKind();

    if (info.buyPostViewFlag)
        postView()->buyPostViewFlag = *info.buyPostViewFlag;
    if (info.haveBuyPost)
        postView()->setHaveBuyPost(*info.haveBuyPost);
    if (KRAppSetting::standardSetting()->isOpenPostTradingAuth() && buyMoneyPostChannel_)
        postView()->setOpenTradingAuth(true);

    sharing_.requestPraise();
    if (!buyGiftPostChannel_ && !buyMoneyPostChannel_)
        money_.requestReward();
    tableView_->reloadData();

    PVHistory::addPVLog(PVHistory::getPostLog(std::atoll(post_->postId.c_str()), post_->title.value_or("")));

    if (info.hlink) {
        hlink_ = true;
        sharing_.postIsWebPage(info.hlinkShareDesc);
        if (info.richText) {
            postView()->setRichText(true);
            postView()->showContent = info.text;
        }
    }

    loaded_ = true;
    // A long text is laid out a slice per turn before it is sized, so the page keeps answering
    // meanwhile; a newer reply drops the work for this one.
    auto shown = std::make_shared<PostInfo>(std::move(info));
    std::weak_ptr<PostViewController> weak = self();
    postTextLayout_ = KRCoreTextGetSize::layOutLongTexts(shown->elements, [weak, shown] {
        if (auto page = weak.lock())
            page->showPostText(*shown);
    });
}

void PostViewController::showPostText(PostInfo& info)
{
    postTextLayout_ = nullptr;
    KRCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
        info.elements, KRCoreTextGetSize::coreTextImageHWsFromServerImageWHs(info.post->imageWHs));
    postView()->setFrame(ui::Rect{0, 0, view()->bounds().width(), 100});
    postView()->regularMatchArray = std::move(info.elements);
    postView()->post = post_;
    postView()->updateData();

    const auto& zanView = box_.zanView();
    zanView->setReplyNum(post_->replyNum);
    zanView->zanNum = post_->zan;
    zanView->colloctBtn()->setSelected(post_->isCollect());

    ActionRequest::send(requestScope(), KRPraise::IsPraised{postID_, BrintUtil::getUdidStr(), 1},
        [this](const ActionResult<bool>& praised) {
            const auto& zanView = box_.zanView();
            if (praised.data() && zanView && zanView->zanBtn)
                zanView->zanBtn->setSelected(true);
        });

    activityInd_->stopAnimating();
    maskView_->removeFromSuperview();

    sharing_.showShareView();
    menu_.postShown();
    postView()->updateData();
    if (k_status_ == kCertificationChannel)
        review_.setupReviewBtnForStatus();
}

void PostViewController::handlePostInfoFailure(const net::HttpError& error)
{
    if (tableView_)
        if (auto header = kits::refreshHeader(*tableView_))
            header->endRefreshing();
    showToast(
        localized(error.code == net::HttpErrorCode::NoConnection ? "请检查网络！" : "请求超时！请重试。"));
    closeAfterFailure();
}

void PostViewController::closeAfterFailure()
{
    // Only a page that never showed its post goes; a failed reload keeps what is on screen.
    if (loaded_ || !navigationController())
        return;
    auto page = self();
    base::after(1.5, [page] {
        auto navigation = page->navigationController();
        if (!navigation)
            return;
        if (navigation->viewControllers().size() < 2)
            navigation->dismissViewController(true);
        else
            navigation->popViewController(true);
    });
}

void PostViewController::showToast(const std::string& text)
{
    Praise::hudShowTextOnly(text, std::static_pointer_cast<ui::ViewController>(self()));
}

void PostViewController::rewriteVoiceTag(base::Json& record)
{
    long long xid = 0;
    long long xlen = 0;
    if (!record.is_object() || !isVoiceRecord(record, xid, xlen))
        return;
    record["content"]
        = textOf(record, "content") + "\n[yy:" + std::to_string(xid) + ":" + std::to_string(xlen) + "]\n";
    record["xkind"] = "";
    record.erase("xid");
    record.erase("xlen");
}

base::Json PostViewController::rewriteVoiceTags(const base::Json& reply)
{
    base::Json copy = reply;
    rewriteVoiceTag(copy);
    if (copy.is_object()) {
        auto list = copy.find("list");
        if (list != copy.end() && list->is_array())
            for (auto& item : *list)
                rewriteVoiceTag(item);
    }
    return copy;
}

std::string PostViewController::fileSizeText(float bytes)
{
    char text[64];
    if (bytes <= 1048576.0f) {
        std::snprintf(text, sizeof text, "%.2lfKB", static_cast<double>(bytes) / 1024);
    } else {
        const double megabytes = static_cast<double>(bytes) / 1048576;
        if (megabytes > 999)
            std::snprintf(text, sizeof text, "%.2lfGB", megabytes / 1024);
        else
            std::snprintf(text, sizeof text, "%.2lfMB", megabytes);
    }
    return text;
}

void PostViewController::applyFileDetails(KRCoreTextArray& array, const base::Json& reply, Post& post)
{
    static const base::Json kNone = base::Json::object();
    const base::Json* found = base::find(reply, "file_info");
    const base::Json& info = found && found->is_object() ? *found : kNone;
    for (const auto& element : array) {
        if (!element || element->kind != 4)
            continue;
        const auto pieces = splitAt(element->string, ':');
        if (pieces.size() < 3)
            continue;
        const std::string& id = pieces[1];
        const std::string name = textOf(info, "file_name_" + id);
        // The file's row has one line for its name.
        element->fileName = oneLine(name);
        element->fileType = textOf(info, "file_type_" + id);
        element->fileMD5 = textOf(info, "file_md5_" + id);
        element->fileSize = fileSizeText(base::floatValue(info, "file_size_" + id));
        if (!post.AttachmentParameterDic.is_object())
            post.AttachmentParameterDic = base::Json::object();
        // An edit of the post sends the name back as it came.
        post.AttachmentParameterDic["file_name_" + id] = name;
    }
}

void PostViewController::hostLoadPost(const std::string& postId)
{
    postID_ = postId;
    requestPostInfo();
}

void PostViewController::registeNotification()
{
    std::weak_ptr<PostViewController> weak = self();
    auto& center = base::NotificationCenter::defaultCenter();
    auto reload = [&](const char* name) {
        observers_.push_back(center.addObserver(name, [weak](const base::Notification&) {
            if (auto page = weak.lock())
                page->updateData();
        }));
    };
    taps_.observe();
    reload("HNPPaySuccessVCNotification");
    reload(NotifyNames::kUserLoginStatus);
    // The review's reason sheet keeps above the keyboard.
    auto onKeyboard = [&](const char* name, void (PostReview::*act)(const base::Json&)) {
        observers_.push_back(center.addObserver(name, [weak, act](const base::Notification& note) {
            if (auto page = weak.lock())
                (page->review_.*act)(note.userInfo);
        }));
    };
    onKeyboard(ui::Keyboard::kWillShow, &PostReview::keyboardWasShown);
    onKeyboard(ui::Keyboard::kWillHide, &PostReview::keyboardWillBeHidden);
}

void PostViewController::viewWillAppear(bool animated)
{
    KRViewController::viewWillAppear(animated);
    if (tableView_)
        tableView_->reloadData();
}

void PostViewController::viewDidAppear(bool animated)
{
    KRViewController::viewDidAppear(animated);
    sharing_.showShareView();
}

void PostViewController::viewWillDisappear(bool animated)
{
    KRViewController::viewWillDisappear(animated);
    // Counters of a post that never loaded would zero the opener's row: only a loaded post reports.
    const auto& zanView = box_.zanView();
    if (auto opener = opening_.delegate.lock(); opener && post_ && zanView && !postDeleted_) {
        Post counters;
        counters.readNum = post_->readNum;
        counters.zan = zanView->zanNum;
        counters.replyNum = zanView->replyNum();
        opener->postViewController(*this, opening_.index, counters);
    }
    review_.removeViews();
    KRAudioPlayerManger::sharedKRAudioPlayerManger().stopPlay();
}

void PostViewController::viewDidDisappear(bool animated)
{
    KRViewController::viewDidDisappear(animated);
    // Something may have put the HUD up again while the page was leaving.
    kits::ProgressHUD::dismiss();
}

void* PostViewController::screenPart(const std::type_info& role)
{
    if (role == typeid(GZPurchaseToolPage))
        return static_cast<GZPurchaseToolPage*>(&money_);
    if (role == typeid(web::BridgeShareHiding))
        return static_cast<web::BridgeShareHiding*>(&sharing_);
    if (role == typeid(PostViewVcReplyBoxViewHost))
        return static_cast<PostViewVcReplyBoxViewHost*>(&box_);
    return nullptr;
}

void PostViewController::back()
{
    FirstScreen::leave(*this);
}

// ---- The parts' page --------------------------------------------------------------------------

void PostViewController::hostHeaderChanged()
{
    if (tableView_)
        tableView_->setTableHeaderView(postView());
}

std::optional<std::string> PostViewController::hostReviewCaption(const std::string& current) const
{
    // An application's page names its reason where the rewarders would be counted.
    if (opening_.opproveModel)
        return opening_.opproveModel->reasonText();
    // A certification post's label tells its review (a rejection's reason).
    if (k_status_ == kCertificationChannel && !opening_.affiche)
        return current;
    return std::nullopt;
}

bool PostViewController::hostPrizeTapReviews()
{
    if (!opening_.opproveChannel || opening_.affiche || !post_ || post_->pm.is_null())
        return false;
    review_.showDialog();
    return true;
}

PostPageHost::Channel PostViewController::hostChannel() const
{
    return {opening_.kindId, buyGiftPostChannel_, buyMoneyPostChannel_, postView_ && postView_->isFMChannel(),
        hlink_, opening_.opproveChannel};
}

void PostViewController::hostPostDeleted()
{
    // The opener drops the row, so the index now names another post: no counters go back.
    postDeleted_ = true;
    if (auto opener = opening_.delegate.lock())
        opener->postViewControllerDeleteWithIndex(*this, opening_.index);
    back();
}
