/*
 * Keeps the composer's draft in the user defaults and sends new posts to the service. A draft is a
 * title, a block count and keys numbered by block position; saving, reading and wiping recognise
 * those keys by the same rule. A send tap must first pass a per-composer interval, then the blocks
 * are joined, checked and filtered. From there the post goes to the paid step, to the background
 * record when attachments are unfinished, or straight out as a request. The send button is
 * disabled before the last two and given back when they fail or the answer arrives.
 */
#include "composer/longpost/PostingTool.h"

#include "composer/longpost/PostingSend.h"
#include "composer/longpost/PostingViewController.h"
#include "composer/public/KRVFaceImage.h"
#include "composer/public/WaitUploadImage.h"
#include "composer/publish/PostingBackgroundRecord.h"
#include "composer/publish/PostingJoin.h"
#include "composer/publish/PostingPublish.h"
#include "composer/publish/PublishReply.h"
#include "composer/tools/NewPostBoxView.h"

#include "models/channels/Pindao.h"
#include "models/posts/Post.h"
#include "uikit/controls/Praise.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "base/UserDefaults.h"
#include "core/app/KRAppSetting.h"
#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVNetRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "gfx/Image.h"
#include "kits/ProgressHUD.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

namespace {

// These strings are the stored format: changing one makes drafts already on the device unreadable
// and leaves their keys behind when drafts are wiped.
constexpr const char* kDraftTitle = "title";
constexpr const char* kDraftCount = "arraycount";
constexpr std::string_view kDraftType = "type";
constexpr std::string_view kDraftContents = "contents";
constexpr std::string_view kDraftImageid = "imageid";
constexpr const char* kDraftTextType = "TextType";
constexpr const char* kDraftImageType = "ImageType";

// The position a per-position key names, when `key` is `prefix` and a position as the formats write it.
std::optional<long long> draftPosition(std::string_view key, std::string_view prefix)
{
    // The prefix alone names no position, so a plain "type" key belonging to something else is
    // left alone.
    if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    const std::string_view digits = key.substr(prefix.size());
    // Leading zeros are refused because std::to_string never writes them: "type0" and "type12"
    // match, "type07" does not.
    if (digits.size() > 1 && digits.front() == '0')
        return std::nullopt;
    long long position = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), position);
    // The whole rest must be a number that fits: "type3x" stops early, "type-1" parses but is
    // negative, and too many digits overflow. All three are refused.
    if (error != std::errc() || end != digits.data() + digits.size() || position < 0)
        return std::nullopt;
    return position;
}

// The bytes a picture block is kept as: those its upload sent, else its picture as a JPEG.
std::optional<std::string> draftPictureData(const PostingModel& picture)
{
    // Bytes already at hand are preferred, so saving a draft repeatedly does not encode the
    // picture again and lose quality each time.
    if (picture.ImageData && !picture.ImageData->empty())
        return picture.ImageData;
    if (picture.postImage().isNull())
        return std::nullopt;
    return picture.postImage().jpegData(1.0);
}

} // namespace

std::string PostingTool::typeKey(long long position)
{
    return std::string(kDraftType) + std::to_string(position);
}

std::string PostingTool::contentsKey(long long position)
{
    return std::string(kDraftContents) + std::to_string(position);
}

std::string PostingTool::imageidKey(long long position)
{
    return std::string(kDraftImageid) + std::to_string(position);
}

// Returns the positions below count that have a type key, in ascending order. With a count of 3
// and keys type0, type2 and type7 the result is 0 and 2. Walking the stored keys, not counting up
// to count, keeps a damaged huge count from causing a long loop.
std::vector<long long> PostingTool::draftPositions(long long count)
{
    std::vector<long long> positions;
    if (count <= 0)
        return positions;
    const base::Json all = base::UserDefaults::standard().dictionaryRepresentation();
    for (const auto& entry : all.items()) {
        const auto position = draftPosition(entry.key(), kDraftType);
        if (position && *position < count)
            positions.push_back(*position);
    }
    // Keys may come in text order, where "type10" stands before "type2". Sorting the numbers
    // restores the order of the blocks.
    std::sort(positions.begin(), positions.end());
    return positions;
}

// Despite its name this goes both ways: the flag chooses between filling the composer from the
// draft and writing the draft from the composer.
void PostingTool::SaveDraftWithController(PostingViewController& controller, bool isReadDraft)
{
    if (isReadDraft)
        readDraft(controller);
    else
        saveDraftWithTitle(controller.blocks().titlefield()->text(), controller.blocks().items());
}

void PostingTool::saveDraftWithTitle(const std::string& title, const std::vector<PostingItem>& content)
{
    auto& defaults = base::UserDefaults::standard();
    // An earlier, longer draft would otherwise come back at positions that now hold a file or nothing.
    removeDraftPositions();
    // The count includes blocks that are skipped below, so positions can have gaps. Text, file,
    // picture gives a count of 3 with type0 and type2, and reading brings back two blocks in that
    // order.
    defaults.setInteger(kDraftCount, static_cast<long long>(content.size()));
    defaults.setString(kDraftTitle, title);
    for (size_t i = 0; i < content.size(); ++i) {
        const auto position = static_cast<long long>(i);
        if (const auto* text = std::get_if<std::shared_ptr<PostContentsModel>>(&content[i])) {
            defaults.setString(typeKey(position), kDraftTextType);
            // A null or unset text is stored as an empty string, so the block still comes back, as
            // an empty one.
            defaults.setString(contentsKey(position), *text ? (*text)->postContents.value_or("") : "");
        } else if (const auto* picture = std::get_if<std::shared_ptr<PostingModel>>(&content[i])) {
            // A picture with nothing to keep would read back as a block that cannot be shown.
            const auto data = *picture ? draftPictureData(**picture) : std::nullopt;
            if (!data)
                continue;
            defaults.setString(typeKey(position), kDraftImageType);
            defaults.setData(contentsKey(position), *data);
            if ((*picture)->ImageID)
                defaults.setString(imageidKey(position), *(*picture)->ImageID);
            else
                defaults.removeObject(imageidKey(position));
        }
        // Attached files are not kept.
    }
    // One write: a crash leaves either the old draft or the new one.
    defaults.synchronize();
    // A post still going out in the background must not take this draft with it.
    PostingBackgroundRecord::draftSaved();
}

// Blocks are appended to what the composer already holds; nothing is cleared first. Only the title
// is replaced.
void PostingTool::readDraft(PostingViewController& controller)
{
    auto& defaults = base::UserDefaults::standard();
    controller.blocks().titlefield()->setText(defaults.stringForKey(kDraftTitle).value_or(""));
    auto& items = controller.blocks().items();
    for (long long position : draftPositions(defaults.integerForKey(kDraftCount))) {
        const std::optional<std::string> type = defaults.stringForKey(typeKey(position));
        if (type == kDraftTextType) {
            auto text = std::make_shared<PostContentsModel>();
            text->postContents = defaults.stringForKey(contentsKey(position));
            items.emplace_back(std::move(text));
        } else if (type == kDraftImageType) {
            std::optional<std::string> data = defaults.dataForKey(contentsKey(position));
            std::optional<gfx::Image> image = data ? gfx::Image::decode(*data) : std::nullopt;
            // Bytes that no longer decode cost that one block, and the rest of the draft is still
            // read.
            if (!image || image->isNull())
                continue;
            auto picture = std::make_shared<PostingModel>();
            // The stored bytes stay with the picture, so the next save writes them back unchanged.
            picture->ImageData = std::move(data);
            picture->setPostImage(std::move(*image));
            // A marker, or anything else that is no tag, means the upload never ended: the picture's
            // row uploads it again.
            std::optional<std::string> tag = defaults.stringForKey(imageidKey(position));
            if (tag && PostingModel::isPictureTag(*tag))
                picture->ImageID = std::move(tag);
            items.emplace_back(std::move(picture));
        } else {
            // A type that is neither text nor picture is removed, so later reads do not meet this
            // position again.
            defaults.removeObject(typeKey(position));
        }
    }
}

// Removes the numbered keys at any position, without looking at the count, so leftovers beyond a
// shorter draft go too. The loop walks a copy of the defaults, which makes removing keys on the
// way possible.
void PostingTool::removeDraftPositions()
{
    auto& defaults = base::UserDefaults::standard();
    const base::Json all = defaults.dictionaryRepresentation();
    for (const auto& entry : all.items()) {
        const std::string& key = entry.key();
        if (draftPosition(key, kDraftType) || draftPosition(key, kDraftContents)
            || draftPosition(key, kDraftImageid))
            defaults.removeObject(key);
    }
}

// Wipes title, blocks and count together. A count or title left behind would describe a draft that
// no longer has blocks.
void PostingTool::RemoveAllDraf()
{
    auto& defaults = base::UserDefaults::standard();
    defaults.removeObject(kDraftTitle);
    removeDraftPositions();
    defaults.removeObject(kDraftCount);
    defaults.synchronize();
}

namespace posting {

size_t characterCount(std::string_view text)
{
    // UTF-8 lead bytes: a title is counted in characters, not bytes.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(),
        [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
}

void checkAlert(const std::string& message)
{
    BrintUtil::showMsg(message, "");
}

namespace {

// When each composer's send was last tapped; a screen that is gone drops out.
struct SendTap {
    // Held weakly: a strong pointer in this app-wide list would keep every composer that ever sent
    // alive.
    std::weak_ptr<ui::ViewController> composer;
    double at = 0;
};
struct SendTaps {
    std::vector<SendTap> taps;
};

std::vector<SendTap>& sendTaps()
{
    return base::Singleton<SendTaps>::instance().taps;
}

} // namespace

// Returns true and records the time when the tap may go on. The first tap of a composer is always
// accepted.
bool takeSendTap(PostingViewController& controller)
{
    const double now = base::RunLoop::main().now();
    auto& taps = sendTaps();
    // Gone composers are cleared out first, so the list stays as short as the number of living
    // ones.
    std::erase_if(taps, [](const SendTap& tap) { return tap.composer.expired(); });
    const auto self = controller.sharedController();
    for (auto& tap : taps) {
        if (tap.composer.lock() != self)
            continue;
        // A refused tap does not move the recorded time. With an interval of 1, taps at 0, 0.6 and
        // 1.2 are accepted, refused and accepted, so steady tapping cannot block sending for good.
        if (now - tap.at < PostingTool::kSendTapInterval)
            return false;
        tap.at = now;
        return true;
    }
    taps.push_back({self, now});
    return true;
}

void setSendEnabled(PostingViewController& controller, bool enabled)
{
    // Before the bar button exists there is nothing to switch, and the call does nothing.
    if (const auto& item = controller.sendBarBtn())
        item->enabled = enabled;
}

void openPaidStep(PostingViewController& controller, const JoinedPost& joined, const std::string& content,
    const std::string& title, const std::string& longitude, const std::string& latitude,
    const std::string& place, bool editing)
{
    const auto& pindao = controller.selectedPindao();
    // The fields are filled by position, so their order here must follow the struct. Without a
    // channel its id and name are empty strings.
    PaidStepPost post{title, pindao ? pindao->pindaoId : "", content, longitude, latitude, place,
        pindao ? pindao->name : "", controller.isBuyGiftPostChannel(), controller.isBuyMoneyPostChannel(), {},
        joined.unfinishedAttachments(), joined};
    // Only an edit carries the old post's ids and a strong pointer to the composer.
    if (editing) {
        const auto& edited = controller.editedPost();
        post.edit = PaidStepPost::Edit{edited ? edited->postId : "", edited ? edited->uid : "",
            std::static_pointer_cast<PostingViewController>(controller.sharedController())};
    }
    // At most three previews are made: five pictures give the first three, two give both. Small
    // and full image are the same picture here.
    for (size_t i = 0; i < joined.pictures.size() && i < 3; ++i) {
        auto preview = std::make_shared<WaitUploadImage>();
        preview->smallImage = joined.pictures[i]->postImage();
        preview->fullImage = joined.pictures[i]->postImage();
        post.previews.push_back(std::move(preview));
    }
    pushPaidStep(controller, post);
}

void hideProgress(PostingViewController& controller)
{
    publish_reply::hideProgress(controller);
}

} // namespace posting

namespace {

void handleReply(PostingViewController& controller, const publish_requests::PublishAnswer& answer)
{
    // The navigation is taken from the progress call first, since opening the published post below
    // needs it.
    const auto navigation = publish_reply::hideProgress(controller);
    // The button comes back on success and refusal alike, so a refused post can be sent again. The
    // draft is wiped only when the new post was really opened.
    posting::setSendEnabled(controller, true);
    // A success without the new post's id has nothing to open: the post stays in the composer.
    if (publish_reply::openPublishedOrRefuse(navigation, answer))
        PostingTool::RemoveAllDraf();
}

} // namespace

void posting::sendNow(PostingViewController& controller, const std::string& action,
    const base::Json& parameters,
    std::function<void(PostingViewController&, const publish_requests::PublishAnswer&)> onAnswer)
{
    // The shared request code knows only plain view controllers, so both callbacks cast back to
    // the composer before using it. A screen of another type is ignored.
    publish_reply::postWithProgress(
        controller, action, parameters,
        [onAnswer = std::move(onAnswer)](
            ui::ViewController& live, const publish_requests::PublishAnswer& answer) {
            if (auto* composer = dynamic_cast<PostingViewController*>(&live))
                onAnswer(*composer, answer);
        },
        [](ui::ViewController& live) {
            if (auto* composer = dynamic_cast<PostingViewController*>(&live))
                posting::setSendEnabled(*composer, true);
        });
}

void PostingTool::NewPostingTool(PostingViewController& controller)
{
    using namespace posting;
    // This comes before all the checks, so a quick second tap cannot show the same alert twice or
    // start a second send.
    if (!takeSendTap(controller))
        return;
    const auto setting = KRAppSetting::standardSetting();
    const std::string longitude = LastPosition::shared().longitudeStr();
    const std::string latitude = LastPosition::shared().latitudeStr();
    const std::string place = controller.location().value_or("");
    const std::string title = controller.blocks().titlefield()->text();
    const auto& pindao = controller.selectedPindao();

    JoinedPost joined;
    if (controller.blocks().hasItems()) {
        // Joining comes first because the content and upload checks below read its result.
        joined = joinBlocks(controller.blocks().items());
        // Counted in characters: "标题" is six bytes but passes with 2, while a single Chinese
        // character of three bytes is refused.
        if (characterCount(title) < 2) {
            checkAlert(QLLocalizable::localizedString("标题最少输入2个字"));
            return;
        }
        if (joined.content.empty()) {
            checkAlert(QLLocalizable::localizedString("内容为空"));
            return;
        }
        if (!pindao || pindao->pindaoId.empty()) {
            checkAlert(QLLocalizable::localizedString("请选择") + setting->pindaoName);
            return;
        }
        // A picture still uploading or without its tag would leave a hole in the text. The send
        // stops here and the controller is asked to upload those not yet shown, so a later tap can
        // succeed.
        if (joined.pictureProgress != 0 || joined.untaggedPicture) {
            checkAlert(QLLocalizable::localizedString("图片还没上传完成"));
            controller.uploadUnshownPictures();
            return;
        }
    }

    // The filters see the member's words only: a pending file's name must stay as the join wrote it.
    joined.filterText([](const std::string& text) {
        return KRVFaceImage::wordToFace(KRVFaceImage::stringContainsEmoji(text));
    });
    if (const auto& box = controller.boxView()) {
        const auto& audio = box->waitUploadAudio();
        if (audio && !audio->filePath.empty()) {
            // An audio file without a finished upload has no usable id yet, so the whole send
            // stops, not just the audio.
            if (!audio->isUploadSuccess) {
                Praise::hudShowTextOnly(
                    QLLocalizable::localizedString("语音未上传完,请稍后重试！"), controller.view());
                return;
            }
            // Added after the filter has run, so the id reaches the service exactly as the upload
            // returned it.
            joined.appendText(audio->audioId);
        }
    }
    const std::string& content = joined.content;
    const std::string filteredTitle = KRVFaceImage::stringContainsEmoji(title);

    const bool tradingOn = setting->isOpenPostTradingAuth();
    const bool gift = controller.isBuyGiftPostChannel();
    const bool money = controller.isBuyMoneyPostChannel();
    // Gift channels always take the paid step, and money channels only while trading is off.
    // Nothing has been disabled yet, so the send button still works when the member comes back.
    if (gift || (money && !tradingOn)) {
        openPaidStep(controller, joined, content, filteredTitle, longitude, latitude, place, false);
        return;
    }
    // A money channel with trading on posts directly, with the price fields added below and
    // "nm_post" held at "no" even if the anonymity button is selected.
    const bool paidReading = money && tradingOn;

    // Disabled from here on, so each way out must give it back or leave the post to the background
    // record.
    setSendEnabled(controller, false);
    const auto& bundle = base::Bundle::main();
    const std::string uid = BrintUtil::getUdidStr();
    base::Json parameters = {{"uid", uid}, {"subject", title}, {"kind_id", pindao ? pindao->pindaoId : ""},
        {"content", content}, {"xid", ""}, {"xkind", ""}, {"xlen", ""}, {"gps_lng", longitude},
        {"gps_lat", latitude}, {"addr", place}, {"img_id", "0"},
        {"nm_post", !paidReading && controller.anonymous() ? "yes" : "no"}};
    if (paidReading) {
        parameters["simple"] = content;
        parameters["pay_value"] = "1";
        parameters["img_ids"] = "0";
    }
    parameters["phone_uid"] = uid;
    parameters["secret_key"] = QuilTools::getSecretKeyStr();
    parameters["action"] = ApiUrl::publishTopicUrlStr();
    parameters["s_tvx_kind"] = bundle.infoString("app_kind");
    parameters["s_net_status"] = "wifi";
    parameters["s_tvx_ver"] = bundle.infoString("app_ver");

    // Unfinished attachments cannot go out now. The record takes the joined post together with
    // these ready parameters, and no request is made here.
    if (joined.unfinishedAttachments() > 0) {
        // A send still pending keeps this post on screen.
        if (!PostingBackgroundRecord::handOver(controller, joined, parameters, false))
            setSendEnabled(controller, true);
        return;
    }
    // With nothing left to upload, the request goes out at once and handleReply deals with the
    // answer.
    sendNow(controller, ApiUrl::publishTopicUrlStr(), parameters, handleReply);
}
