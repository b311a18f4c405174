// The page's taps: the header's calls, pictures, telephone numbers and attachment downloads.
#include "postpage/page/PostPageTaps.h"

#include "postpage/money/PostMoney.h"
#include "postpage/page/PostPageHost.h"
#include "postpage/public/PostPageActions.h"
#include "postpage/review/PostReview.h"

#include "audio/public/MusicManager.h"
#include "composer/public/AttachmentTool.h"
#include "models/posts/Post.h"
#include "richtext/public/KRRichTextRun.h"
#include "uikit/controls/Praise.h"
#include "uikit/pictures/LookPictureVC.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "base/Singleton.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "core/app/AttachmentType.h"
#include "core/app/KRAPPObject.h"
#include "core/app/NotifyNames.h"
#include "core/crypto/DesJsonField.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

// Identifies the page that posted a picture tap; the notification is delivered synchronously, so the
// poster is alive while its observers compare.
std::string pictureSender(const ui::ViewController& page)
{
    return std::to_string(reinterpret_cast<std::uintptr_t>(&page));
}

void showAlert(
    const std::string& title, const std::string& message, std::weak_ptr<ui::AlertViewDelegate> page)
{
    ui::AlertView::make(title, message, std::move(page), localized("确定"))->show();
}

} // namespace

PostPageTaps::PostPageTaps(PostPageHost& host, PostMoney& money, PostReview& review)
    : host_(host)
    , money_(money)
    , review_(review)
{
}

std::shared_ptr<PostPageTaps> PostPageTaps::shared()
{
    // The aliasing constructor makes a pointer to this part that shares the page's ownership
    // count. Holding it keeps the whole page alive, and a weak pointer made from it expires with
    // the page, so the part needs no count of its own.
    return std::shared_ptr<PostPageTaps>(host_.hostController().sharedController(), this);
}

// Call it once per page: a second call would register both handlers again, and one picture tap
// would then present two viewers.
void PostPageTaps::observe()
{
    // The notification center keeps these closures, so they hold the part weakly; a strong pointer
    // would keep the page alive through its own observers. Locking at delivery holds the page
    // until the handler returns.
    std::weak_ptr<PostPageTaps> weak = shared();
    auto& center = base::NotificationCenter::defaultCenter();
    auto on = [&](const char* name, void (PostPageTaps::*act)(const base::Json&)) {
        observers_.push_back(center.addObserver(name, [weak, act](const base::Notification& note) {
            if (auto taps = weak.lock())
                ((*taps).*act)(note.userInfo);
        }));
    };
    on("clickedPostImage", &PostPageTaps::clickedImage);
    on("clickedPostSuperCSImage", &PostPageTaps::clickedSuperCSImage);
}

// ---- The header -------------------------------------------------------------------------------

void PostPageTaps::postViewShouldRefresh(KRPostView& view)
{
    // Without a post there is nothing to measure, and the frame stays as it is. Otherwise the
    // height comes from the elements the header shows and the width from the page's view.
    const PostHeader& shown = view.shown();
    if (!shown.post)
        return;
    const double height = KRPostView::heightFromRegularMatchArray(shown.elements, *shown.post);
    view.setFrame({0, 0, host_.hostController().view()->bounds().width(), height});
    // Its layout sets it as the table's header again, which is how the table learns the new height.
    view.setNeedsLayout();
}

void PostPageTaps::postViewClickedImageView(KRPostView& view, ui::ImageView&, const std::string& imageID)
{
    const std::shared_ptr<Post>& post = host_.hostPost();
    if (!post)
        return;
    const PostPageHost::Channel channel = host_.hostChannel();
    // In a paid channel a reader who has not bought the post gets only the pictures tagged in
    // content_simple; otherwise the full content supplies them. A missing text becomes "", which
    // has no tags, so the tap opens nothing.
    const bool paidChannel = channel.buyGiftPostChannel || channel.buyMoneyPostChannel;
    const std::optional<std::string>& text
        = paidChannel && !view.isHaveBuyPost() ? post->content_simple : post->content;
    clickedImageWithText(text.value_or(""), imageID);
}

void PostPageTaps::postViewClickedHeadPortrait(KRPostView&, const std::string& uid, int32_t)
{
    clickedheadPortraitWithUid(uid);
}

void PostPageTaps::postViewClickedPindaoName(
    KRPostView&, const std::string&, const std::string& pindaoID)
{
    clickedPindaoNameWithPindaoID(pindaoID);
}

void PostPageTaps::postViewClickedPrizeUserIcon(KRPostView&, const std::string& uid)
{
    clickedheadPortraitWithUid(uid);
}

void PostPageTaps::postViewTextTouchEndRun(KRPostView&, const std::shared_ptr<KRRichTextRun>& run)
{
    textTouchEndRun(run);
}

void PostPageTaps::postViewClickedPrizeBtn(KRPostView&, const std::string& userName, int32_t, const std::string& uid)
{
    money_.prizeTapped(userName, uid);
}

void PostPageTaps::postViewClickedBuyBtn(KRPostView&, ui::Button& button)
{
    money_.buyTapped(button);
}

void PostPageTaps::postViewClickedReview()
{
    review_.showDialog();
}

void PostPageTaps::SwitchToTheOnA()
{
    // Asks for the header only if it is already made, since hostHeader would create one just to
    // answer this question.
    const std::shared_ptr<KRPostView> header = host_.hostMadeHeader();
    if (!header || !header->isFMChannel())
        return;
    MusicManager& music = MusicManager::shareManager();
    // Previous and next both end here, because the direction is not looked at: currentIndex must
    // already have moved to the new track when the call comes. An index without a track leaves the
    // page on its post.
    if (auto track = music.modelAtModel(music.currentIndex))
        host_.hostLoadPost(track->postId);
}

void PostPageTaps::textTouchEndRun(const std::shared_ptr<KRRichTextRun>& run)
{
    if (dynamic_cast<KRRichTextRunURL*>(run.get())) {
        ui::Application::shared().openURL(run->text);
    } else if (dynamic_cast<KRRichTextRunTelephone*>(run.get())) {
        // The number is kept in a member because the answer arrives later, in
        // clickedButtonAtIndex, which gets only the alert and a button index. A newer telephone
        // tap replaces it.
        telephoneNumberStr_ = run->text;
        auto alert = ui::AlertView::make(localized("拨打电话") + ":" + telephoneNumberStr_,
            localized("确定是否拨打该电话?"), std::static_pointer_cast<ui::AlertViewDelegate>(shared()),
            localized("取消"), {localized("拨打")});
        alert->setTag(kTelephoneAlertTag);
        alert->show();
    }
}

void PostPageTaps::clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex)
{
    // Index 1 is the call button, after cancel. The tag is checked too because this part is also
    // the delegate of the download alerts, whose buttons must not dial.
    if (buttonIndex == 1 && alertView.tag() == kTelephoneAlertTag)
        ui::Application::shared().openURL("tel:" + telephoneNumberStr_);
}

// ---- People, channels, pictures and link cards ------------------------------------------------

void PostPageTaps::pushRoute(const char* route, const base::Json& parameters)
{
    auto navigation = host_.hostController().navigationController();
    auto screen = ScreenRouter::shared().make(route, parameters);
    // Without a navigation controller, or when the router makes no screen for the route, the tap
    // is dropped silently.
    if (!navigation || !screen)
        return;
    screen->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(screen, true);
}

void PostPageTaps::clickedheadPortraitWithUid(const std::string& uid)
{
    pushRoute(routes::kPersonalPage, {{"user_id", uid}});
}

void PostPageTaps::clickedPindaoNameWithPindaoID(const std::string& pindaoID)
{
    if (pindaoID.empty())
        return;
    const std::shared_ptr<Post>& post = host_.hostPost();
    // The name passed along is that of the page's loaded post, or empty while no post has arrived.
    HNPCircleJumpTool::jumpWithId(
        pindaoID, host_.hostController().navigationController(), post ? post->pindaoName : std::string());
}

std::vector<std::string> PostPageTaps::pictureTagIds(const std::string& text)
{
    // The limit of 15 digits matters beyond matching: clickedImageWithText gives these ids to
    // std::stoll, which throws on overflow, and 15 digits always fit a long long. The pattern is
    // static, so it is compiled once.
    static const std::regex tag(R"((\[img:[0-9]{1,15}\]))", std::regex::icase);
    std::vector<std::string> ids;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it) {
        const std::string found = it->str();
        // Cuts the five characters "[img:" and the closing "]": "[img:42]" has 8 characters, so
        // substr(5, 2) leaves "42".
        ids.push_back(found.substr(5, found.size() - 6));
    }
    return ids;
}

void PostPageTaps::clickedImageWithText(const std::string& text, const std::string& imageID)
{
    clickedImageWithText(text, imageID, host_.hostPost().get());
}

// Does not open the viewer itself: it posts the pictures as a notification, which clickedImage
// picks up on the same page. Nothing appears unless observe was called before. The post argument
// is not used.
void PostPageTaps::clickedImageWithText(
    const std::string& text, const std::string& imageID, const Post*)
{
    const std::vector<std::string> ids = pictureTagIds(text);
    if (ids.empty())
        return;
    // Ids are compared as text and the first match wins. With ids 12, 7, 12 a tap on 7 gives index
    // 1, and a tap on either 12 gives 0. An id that is not in the text also gives 0, so the viewer
    // starts at the first picture.
    long index = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == imageID) {
            index = static_cast<long>(i);
            break;
        }
    }
    base::Json addresses = base::Json::array();
    // One address is added per id in the same order, repeats included, so the index found above
    // also fits this list.
    for (const std::string& id : ids)
        addresses.push_back(ApiUrl::getImageUrlStrFromID(std::stoll(id), 2000, 2000, 1));
    base::NotificationCenter::defaultCenter().post("clickedPostImage", {},
        {{"imgUrlStrs", addresses}, {"index", index}, {"btnSuperView", pictureSender(host_.hostController())}});
}

void PostPageTaps::clickedImage(const base::Json& userInfo)
{
    // Every live post page hears the tap; only the one it happened on shows the pictures.
    if (base::stringValue(userInfo, "btnSuperView") != pictureSender(host_.hostController()))
        return;
    std::vector<std::string> addresses;
    if (const base::Json* list = base::find(userInfo, "imgUrlStrs"); list && list->is_array()) {
        for (const base::Json& address : *list) {
            if (address.is_string())
                addresses.push_back(address.get<std::string>());
        }
    }
    const PostPageHost::Channel channel = host_.hostChannel();
    auto viewer = std::make_shared<LookPictureVC>(std::move(addresses), base::intValue(userInfo, "index"),
        channel.buyGiftPostChannel || channel.buyMoneyPostChannel);
    viewer->hidesBottomBarWhenPushed = true;
    host_.hostController().presentViewController(viewer, true);
}

void PostPageTaps::clickedSuperCSImage(const base::Json& userInfo)
{
    pushRoute(routes::kSiteLinkPage,
        {{"post_id", host_.hostPostId()}, {"title", base::stringValue(userInfo, "link_name")},
            {"url", base::stringValue(userInfo, "short_url")}});
}

// ---- Attachment downloads -------------------------------------------------------------------

std::optional<PostPageTaps::DownloadFile> PostPageTaps::downloadFileFromString(
    const std::string& fileStr)
{
    // "[file:<id>:<size>]", ":", the display size, ":", the name. The name comes last and whole: it may
    // hold ":" and "]" of its own, the tag holds no "]" and the display size no ":".
    const size_t close = fileStr.find(']');
    // For "[file:88:99]:2.5:a:b.txt" close is 11, first 5, second 8 and sizeEnd 16, which gives id
    // "88", display size "2.5" and name "a:b.txt". Text without "]" directly followed by ":" is
    // refused here.
    if (close == std::string::npos || close + 1 >= fileStr.size() || fileStr[close + 1] != ':')
        return std::nullopt;
    const size_t first = fileStr.find(':');
    // The ":" after the bracket was just checked, so first is always found. If it lies past the
    // bracket, the tag holds no ":" and second becomes npos, the largest value, which the test
    // second >= close below refuses along with a second ":" outside the tag.
    const size_t second = first < close ? fileStr.find(':', first + 1) : std::string::npos;
    const size_t sizeEnd = fileStr.find(':', close + 2);
    if (second >= close || sizeEnd == std::string::npos)
        return std::nullopt;
    DownloadFile file;
    file.attachmentId = fileStr.substr(first + 1, second - first - 1);
    file.displaySize = fileStr.substr(close + 2, sizeEnd - close - 2);
    file.fileName = fileStr.substr(sizeEnd + 1);
    return file;
}

void PostPageTaps::postViewClickedDownloadBtn(
    KRPostView&, ui::Button& button, const std::string& fileStr)
{
    if (!BrintUtil::isLogined()) {
        ScreenRouter::shared().open(routes::kLogin, base::Json::object(),
            host_.hostController().sharedController(), ScreenRouter::How::Present);
        return;
    }
    const std::optional<DownloadFile> file = downloadFileFromString(fileStr);
    if (!file)
        return;
    // The name comes from the post: it is made safe before it names anything in the folder.
    const std::string name = base::safeFileName(file->fileName);
    // Looked up before the title is acted on, so that a transfer started by this very tap cannot
    // be taken for a running one and paused below.
    const std::shared_ptr<AttachmentDownloadOperation> running
        = AttachmentDownloadDic::shared().operation(name);
    const std::string title = button.titleForState(ui::StateNormal);
    auto shared = std::static_pointer_cast<ui::Button>(button.sharedView());
    // The button's title serves as its state. "下载" asks for the file and "查看" opens it; other
    // titles, such as "下载中", match neither and go on to the pause and resume step.
    if (title == localized("下载")) {
        requestDownload(shared, *file);
    } else if (title == localized("查看")) {
        // The button carries the file's MD5 as its title for the disabled state; requestDownload
        // reads it from the same place.
        if (!openDownloadedFile(button.titleForState(ui::StateDisabled)))
            return;
    }
    if (!running)
        return;
    // The title names what the next tap will do: pausing shows "继续", resuming shows "暂停". A
    // transfer that is neither executing nor paused leaves the button alone.
    if (running->isExecuting()) {
        button.setTitle(localized("继续"), ui::StateNormal);
        running->pause();
    } else if (running->isPaused()) {
        button.setTitle(localized("暂停"), ui::StateNormal);
        running->resume();
    }
}

bool PostPageTaps::openDownloadedFile(const std::string& md5)
{
    std::shared_ptr<localAttachment> record = KRAPPObject::shareObject().haveFileWithMD5(md5);
    // Archives, installers and files of the type "其它" get no preview; like an MD5 without a
    // record, they lead to the attachment pages.
    if (record && record->type != wire("压缩文件") && record->type != wire("安装包")
        && record->type != wire("其它")) {
        pushRoute(routes::kFilePreview, {{"url", record->AttachmentPath}});
        return true;
    }
    pushRoute(routes::kAttachments, {{"push_from_my_tab_vc", true}});
    return false;
}

void PostPageTaps::requestDownload(const std::shared_ptr<ui::Button>& button, const DownloadFile& file)
{
    // The parameters are built before the button is disabled: if that fails, the early return
    // leaves the button usable.
    std::optional<base::Json> parameters = DesJsonField::parameters({{"file_id", file.attachmentId}});
    if (!parameters)
        return;
    // Blocks a second tap while the address request is under way, which would otherwise start the
    // same download twice.
    button->setUserInteractionEnabled(false);
    std::weak_ptr<ui::Button> weakButton = button;
    std::weak_ptr<PostPageTaps> weakPage = shared();
    const std::string name = base::safeFileName(file.fileName);
    // strtof reads the leading number and ignores the rest, so "2.5MB" gives 2.5; text that starts
    // with no number gives 0.
    const float size = std::strtof(file.displaySize.c_str(), nullptr);
    const std::string md5 = button->titleForState(ui::StateDisabled);

    // Capturing this bare relies on the page's request scope, where completions run only while the
    // page lives. The transfer's callbacks further down can run after that, so they must go
    // through weakPage instead.
    auto answered = [this, weakButton, weakPage, name, size, md5](const ActionResult<std::string>& result) {
        // The page may have made its rows again meanwhile (its post reloaded): the download the member
        // asked for goes on without the old button, and says when it is done.
        auto button = weakButton.lock();
        if (button)
            button->setUserInteractionEnabled(true);
        // A lost connection only gives the button back.
        if (result.error())
            return;
        if (!result.isDone()) {
            showAlert(localized("提示"), result.message(), shared());
            return;
        }
        if (button)
            button->setTitle(localized("下载中"), ui::StateNormal);

        const std::string folder = AttachmentType::GetDownloadPath();
        std::shared_ptr<localAttachment> record = AttachmentType::downloadingRecord(name, size, md5);
        // The rows of the files list read the expected size under the name followed by the file's path.
        auto sizeKey = std::make_shared<std::string>(name + record->AttachmentPath);
        AttachmentDownloadDic::shared().setObject(*sizeKey, static_cast<double>(size));
        // The record enters the index before the transfer begins, so the failure callback has an
        // entry to take out.
        KRAPPObject::shareObject().addFileModel(record);

        // The record and the index outlive the page: a download that ends after it left still counts.
        auto operation = AttachmentTool::downloadFileURLStr(
            result.data(), folder, name,
            [record, weakPage, weakButton](AttachmentDownloadOperation& operation, const net::HttpResponse&) {
                record->downloadState = 2;
                auto& defaults = base::UserDefaults::standard();
                defaults.setBool(KRAPPObject::kUpdateFlagKey, true);
                defaults.synchronize();
                KRAPPObject::updateFileModelArrayComplete();
                if (auto button = weakButton.lock()) {
                    button->setUserInteractionEnabled(true);
                    // From here a tap takes the "查看" branch of postViewClickedDownloadBtn and
                    // opens the file by its MD5.
                    button->setTitle(localized("查看"), ui::StateNormal);
                }
                // Named as stored: a name already taken in the folder got a numbered one.
                if (auto page = weakPage.lock())
                    showAlert(localized("提示"),
                        base::replaceAll(localized("文件“%@”下载成功"), "%@", operation.fileName()), page);
            },
            [record, weakPage, weakButton](AttachmentDownloadOperation& operation, const net::HttpError&) {
                // The path is read from the shared record at the time of failure, so it is the
                // renamed one if the file got another name.
                KRAPPObject::shareObject().removeFileModelAtPath(record->AttachmentPath);
                if (auto button = weakButton.lock()) {
                    // Back to "下载", so the next tap sends a fresh address request.
                    button->setTitle(localized("下载"), ui::StateNormal);
                    button->setUserInteractionEnabled(true);
                }
                if (auto page = weakPage.lock())
                    showAlert(localized("提示"),
                        base::replaceAll(localized("文件“%@”下载失败"), "%@", operation.fileName()), page);
            },
            [sizeKey](uint64_t bytes, int64_t totalRead, int64_t totalExpected) {
                // Holds for the first chunk, when the bytes just read are the whole of what was
                // read; later chunks leave the entry alone. The value replaces the one parsed from
                // the display size, and dividing by 1048576 turns bytes into mebibytes.
                if (static_cast<int64_t>(bytes) == totalRead) {
                    AttachmentDownloadDic::shared().setObject(
                        *sizeKey, static_cast<double>(totalExpected + totalRead) / 1048576.0);
                }
            });
        // A name already taken in the folder is stored under a numbered one: the record names the file
        // really written, and the button's later taps find the transfer under the name they know.
        if (operation->fileName() != name) {
            record->Name = operation->fileName();
            record->AttachmentPath = operation->filePath();
            // The old entry has to go before the key is rewritten, since afterwards nothing here
            // remembers the old key and the entry would stay behind.
            AttachmentDownloadDic::shared().removeObjectForKey(*sizeKey);
            *sizeKey = record->Name + record->AttachmentPath;
            AttachmentDownloadDic::shared().setObject(*sizeKey, static_cast<double>(size));
            // postViewClickedDownloadBtn looks up transfers by the cleaned name from the post,
            // which is this name; without the extra entry, pause and resume would not find a
            // renamed transfer.
            AttachmentDownloadDic::shared().setObject(name, operation);
        }
    };
    ActionRequest::send(host_.hostController().requestScope(), postactions::FetchAttachmentAddress{*parameters}, answered);
}

void PostPageTaps::postViewClickOpprove(const std::string& kindId, const std::string& channelName)
{
    // The header hands over both the id and the name, so the loaded post is not consulted.
    HNPCircleJumpTool::jumpWithId(kindId, host_.hostController().navigationController(), channelName);
}
