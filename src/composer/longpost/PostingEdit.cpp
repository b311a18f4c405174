#include "composer/longpost/PostingTool.h"

#include "composer/longpost/PostingSend.h"
#include "composer/longpost/PostingViewController.h"
#include "composer/public/KRVFaceImage.h"
#include "composer/publish/PostingBackgroundRecord.h"
#include "composer/publish/PostingJoin.h"
#include "composer/publish/PublishReply.h"

#include "models/posts/Post.h"
#include "richtext/core/KRCoreTextRegularMatch.h"
#include "richtext/public/KRCoreTextGetSize.h"
#include "uikit/controls/Praise.h"

#include "base/JsonValue.h"
#include "core/app/KRAppSetting.h"
#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/ExtensionConfig.h"
#include "core/util/QLLocalizable.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/ImageView.h"
#include "ui/TextField.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace {

std::shared_ptr<PostContentsModel> textBlock(std::string contents = {})
{
    auto block = std::make_shared<PostContentsModel>();
    block->postContents = std::move(contents);
    return block;
}

// A whole number cut from a measure; what does not fit an int (or is not a number) is 0.
int32_t cut(double value)
{
    if (!std::isfinite(value) || value <= 0 || value >= 2147483647.0)
        return 0;
    return static_cast<int32_t>(value);
}

// The tag as uploads write it: post text may spell it in any case ("[IMG:12]").
std::string uploadedTag(const std::string& tag)
{
    return "[img:" + tag.substr(5);
}

// The id of a picture element's tag; nullopt when the tag names no picture (an id of 0, say), which the
// composer keeps as the text it is: as a picture it could never be sent.
std::optional<long long> pictureIdOf(const KRCoreText& element)
{
    if (element.kind != KRCoreTextRegularMatch::Picture)
        return std::nullopt;
    return KRCoreTextRegularMatch::pictureIdFromTag(uploadedTag(element.string));
}

// The picture's address at the size it is shown in the composer: its stored width kept to the post's
// width, the height in proportion up to three widths, both asked 1.2 times larger. A size not stored
// asks for 0 × 0.
std::string editedPictureAddress(
    const std::string& tag, const std::optional<KRCoreTextGetSize::ImageWHs>& sizes)
{
    const long long id = KRCoreTextRegularMatch::pictureIdFromTag(uploadedTag(tag)).value_or(0);
    gfx::Size stored;
    if (sizes) {
        const std::string key(std::string_view(tag).substr(5, tag.find(']') - 5));
        if (auto found = sizes->find(key); found != sizes->end())
            stored = found->second;
    }
    const double postWidth = ExtensionConfig::getPostWidth();
    const int32_t width = cut(std::min(stored.width, postWidth));
    int32_t height = stored.width > 0 ? cut(width * stored.height / stored.width) : 0;
    height = static_cast<int32_t>(std::min<int64_t>(height, 3LL * width));
    return ApiUrl::getImageUrlStrFromID(id, cut(width * 1.2), cut(height * 1.2), 1);
}

std::shared_ptr<PostingModel> editedPicture(const std::string& tag,
    const std::optional<KRCoreTextGetSize::ImageWHs>& sizes, const gfx::Image& placeholder,
    const std::weak_ptr<ui::ViewController>& composer)
{
    auto picture = std::make_shared<PostingModel>();
    // The block carries the tag as uploads write it, so the edit can be sent.
    picture->ImageID = uploadedTag(tag);
    auto view = std::make_shared<ui::ImageView>();
    // A picture the cache answers at once is the block's picture already; only a later one reloads.
    auto making = std::make_shared<bool>(true);
    kits::setImage(*view, editedPictureAddress(tag, sizes), placeholder,
        [composer, making](
            const std::optional<gfx::Image>& image, const std::optional<kits::ImageError>&, bool) {
            if (*making)
                return;
            auto shown = std::dynamic_pointer_cast<PostingViewController>(composer.lock());
            if (image && shown)
                shown->blocks().reload();
        });
    *making = false;
    picture->postImagev = view;
    picture->setPostImage(view->image());
    return picture;
}

std::shared_ptr<localAttachment> editedFile(const std::string& tag, const Post* post)
{
    auto file = std::make_shared<localAttachment>();
    file->UploadFormat = tag;
    // "[file:<id>:<MiB>]": the id is the second part.
    const std::size_t first = tag.find(':');
    const std::size_t second = first == std::string::npos ? std::string::npos : tag.find(':', first + 1);
    if (first != std::string::npos && post) {
        const std::string id
            = tag.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        file->Name = base::stringOr(post->AttachmentParameterDic, "file_name_" + id, "");
    }
    return file;
}

// An edit's alert of the reply: the service's reason, else "网络繁忙".
void editReply(PostingViewController& controller, const publish_requests::PublishAnswer& answer)
{
    posting::hideProgress(controller);
    posting::setSendEnabled(controller, true);
    if (answer.taken) {
        const auto& post = controller.editedPost();
        if (auto page
            = publish_reply::openPostPage(controller.navigationController(), post ? post->postId : "0"))
            Praise::hudShowTextOnly(localized("编辑话题成功"), page->view());
        return;
    }
    publish_reply::showRefusal(answer, "编辑话题失败");
}

} // namespace

void PostingTool::TransmissEditingSubjectWithContents(
    const std::optional<std::string>& contents, PostingViewController& controller)
{
    TransmissEditingSubjectWithContents(contents, controller, controller.editedPost());
}

void PostingTool::TransmissEditingSubjectWithContents(const std::optional<std::string>& contents,
    PostingViewController& controller, const std::shared_ptr<Post>& post)
{
    auto& items = controller.blocks().items();
    if (!contents) {
        items.emplace_back(textBlock());
        return;
    }
    KRCoreTextArray elements = KRCoreTextRegularMatch::arrayFromString(*contents);
    const std::size_t first = items.size();
    const auto sizes
        = post ? KRCoreTextGetSize::coreTextImageHWsFromServerImageWHs(post->imageWHs) : std::nullopt;
    const std::weak_ptr<ui::ViewController> composer = controller.sharedController();
    // Looked up once: a long post has many pictures.
    std::optional<gfx::Image> placeholder;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        KRCoreText& element = *elements[i];
        if (element.kind == KRCoreTextRegularMatch::Picture && !pictureIdOf(element))
            element.kind = KRCoreTextRegularMatch::Text;
        switch (element.kind) {
        case KRCoreTextRegularMatch::Text:
            // Faces show as the editor shows a face picked from its keyboard: by their words, which
            // the send turns back into codes.
            items.emplace_back(textBlock(KRVFaceImage::faceToWord(element.string)));
            break;
        case KRCoreTextRegularMatch::Picture: {
            // A picture is never first nor followed by another picture or nothing: a text block goes
            // between, where the member can write.
            // First of what this text gives, dropped elements before it not counted.
            if (items.size() == first)
                items.emplace_back(textBlock());
            if (!placeholder)
                placeholder = gfx::Image::named("default_bg_open.png").value_or(gfx::Image());
            items.emplace_back(editedPicture(element.string, sizes, *placeholder, composer));
            // Voice clips and links are dropped, so the next element that stays decides; a picture that
            // ends the post gets its text block too.
            std::size_t next = i + 1;
            while (next < elements.size() && elements[next]->kind != KRCoreTextRegularMatch::Text
                && !pictureIdOf(*elements[next]) && elements[next]->kind != KRCoreTextRegularMatch::File)
                ++next;
            if (next == elements.size() || pictureIdOf(*elements[next]))
                items.emplace_back(textBlock());
            break;
        }
        case KRCoreTextRegularMatch::File:
            items.emplace_back(editedFile(element.string, post.get()));
            items.emplace_back(textBlock());
            break;
        default:
            // Voice clips and site links are not kept in an edited post.
            break;
        }
    }
}

void PostingTool::EditingsubjectTool(PostingViewController& controller)
{
    using namespace posting;
    if (!takeSendTap(controller))
        return;
    const std::string title = controller.blocks().titlefield()->text();
    if (characterCount(title) < 2) {
        checkAlert(QLLocalizable::localizedString("标题最少输入2个字"));
        return;
    }
    JoinedPost joined;
    if (controller.blocks().hasItems()) {
        joined = joinBlocks(controller.blocks().items(), JoinMode::Edit);
        joined.filterText([](const std::string& text) {
            return KRVFaceImage::wordToFace(KRVFaceImage::stringContainsEmoji(text));
        });
        // A picture without a tag would be dropped from the post: it waits for its upload like one running.
        if (joined.pictureProgress > 0 || joined.untaggedPicture) {
            checkAlert(QLLocalizable::localizedString("图片还没上传完成"));
            controller.uploadUnshownPictures();
            return;
        }
        if (joined.textCount <= 9) {
            checkAlert(QLLocalizable::localizedString("内容最少输入10个字"));
            return;
        }
    }
    const std::string& content = joined.content;

    const auto setting = KRAppSetting::standardSetting();
    const std::string longitude = LastPosition::shared().longitudeStr();
    const std::string latitude = LastPosition::shared().latitudeStr();
    const std::string place = controller.location().value_or("");

    const bool tradingOn = setting->isOpenPostTradingAuth();
    const bool gift = controller.isBuyGiftPostChannel();
    const bool money = controller.isBuyMoneyPostChannel();
    if (gift || (money && !tradingOn)) {
        openPaidStep(controller, joined, content, KRVFaceImage::stringContainsEmoji(title), longitude,
            latitude, place, true);
        return;
    }

    setSendEnabled(controller, false);
    const auto& post = controller.editedPost();
    const std::string postId = post ? post->postId : "";
    const std::string author = post ? post->uid : "";
    const std::string uid = BrintUtil::getUdidStr();
    base::Json parameters;
    if (money && tradingOn) {
        parameters = {{"uid", uid}, {"subject", title}, {"post_id", postId}, {"new_kind_id", ""},
            {"content", content}, {"xid", ""}, {"xkind", ""}, {"xlen", ""}, {"gps_lng", longitude},
            {"gps_lat", latitude}, {"addr", place}, {"img_id", "0"}, {"nm_post", "no"}, {"simple", content},
            {"pay_value", "1"}, {"img_ids", "0"}, {"user_id", author}, {"post_view", ""}};
    } else {
        parameters = {{"post_id", postId}, {"uid", uid}, {"user_id", author}, {"subject", title},
            {"content", content}, {"pay_value", ""}, {"new_kind_id", ""}, {"xid", ""}, {"xkind", ""},
            {"xlen", ""}, {"simple", title}, {"img_ids", joined.imgIds}, {"post_view", ""}};
    }

    if (joined.unfinishedAttachments() > 0) {
        // A send still pending keeps this edit on screen.
        if (!PostingBackgroundRecord::handOver(controller, joined, parameters, true))
            setSendEnabled(controller, true);
        return;
    }
    sendNow(controller, ApiUrl::EditingSubject(), parameters, editReply);
}
