/*
 * Keeps one post draft in the user defaults as flat keys: a title, a block count and, for each
 * kept position, a type, its contents and for pictures perhaps an image id. Saving clears the old
 * positions before it writes the new ones; reading collects the positions that have a type key
 * below the stored count and appends the rebuilt blocks to the controller's list. draftPosition
 * undoes what the key builders write, so the two must change together. Gaps between positions are
 * normal, as blocks that cannot be kept leave their position empty.
 */
#include "composer/PostingTool.h"

#include "composer/public/PostingViewController.h"

#include "base/UserDefaults.h"
#include "gfx/Image.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>

namespace {

// These strings are the stored format: with a changed one, drafts already saved on a device are no
// longer found.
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
    // The bare prefix names no position, so "type" alone is turned down here.
    if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    const std::string_view digits = key.substr(prefix.size());
    // typeKey(7) writes "type7", so "type07" is a foreign key; accepting it could list position 7
    // twice. "type0" passes because it has a single digit.
    if (digits.size() > 1 && digits.front() == '0')
        return std::nullopt;
    long long position = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), position);
    // The number must fill the rest of the key: "type3x" stops before the x, and a number too
    // large for long long sets the error. from_chars also reads a minus sign, hence the check for
    // negatives.
    if (error != std::errc() || end != digits.data() + digits.size() || position < 0)
        return std::nullopt;
    return position;
}

// The bytes a picture block is kept as: those its upload sent, else its picture as a JPEG.
std::optional<std::string> draftPictureData(const PostingModel& picture)
{
    // Preferring the sent bytes avoids encoding the picture again on each save.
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

std::vector<long long> PostingTool::draftPositions(long long count)
{
    std::vector<long long> positions;
    if (count <= 0)
        return positions;
    // Goes through the keys that exist instead of counting up to the stored count, so gaps need no
    // handling and a huge count costs nothing extra.
    const base::Json all = base::UserDefaults::standard().dictionaryRepresentation();
    for (const auto& entry : all.items()) {
        const auto position = draftPosition(entry.key(), kDraftType);
        if (position && *position < count)
            positions.push_back(*position);
    }
    // Sorted as numbers, because in text order "type10" would come before "type2" and the blocks
    // would change places.
    std::sort(positions.begin(), positions.end());
    return positions;
}

void PostingTool::SaveDraftWithController(PostingViewController& controller, bool isReadDraft)
{
    // The flag sets the direction: true loads the stored draft into the controller, false stores
    // what the controller holds.
    if (isReadDraft)
        readDraft(controller);
    else
        saveDraftWithTitle(controller.titlefield()->text(), controller.dataArray());
}

void PostingTool::saveDraftWithTitle(const std::string& title, const std::vector<PostingItem>& content)
{
    auto& defaults = base::UserDefaults::standard();
    // An earlier, longer draft would otherwise come back at positions that now hold a file or nothing.
    removeDraftPositions();
    // Counts all blocks, even those skipped below, because positions are indexes into content.
    // Text, file, text gives a count of 3 with only type0 and type2 written; a count of 2 would
    // lose the last text.
    defaults.setInteger(kDraftCount, static_cast<long long>(content.size()));
    defaults.setString(kDraftTitle, title);
    for (size_t i = 0; i < content.size(); ++i) {
        const auto position = static_cast<long long>(i);
        if (const auto* text = std::get_if<std::shared_ptr<PostContentsModel>>(&content[i])) {
            defaults.setString(typeKey(position), kDraftTextType);
            // A null text block, or one without contents, is kept as an empty text.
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
}

void PostingTool::readDraft(PostingViewController& controller)
{
    auto& defaults = base::UserDefaults::standard();
    controller.titlefield()->setText(defaults.stringForKey(kDraftTitle).value_or(""));
    // Blocks are appended and the list is not cleared first, so reading a draft twice would show
    // its blocks twice.
    auto& items = controller.dataArray();
    for (long long position : draftPositions(defaults.integerForKey(kDraftCount))) {
        const std::optional<std::string> type = defaults.stringForKey(typeKey(position));
        // An optional without a value equals neither name, so a missing type takes the last branch
        // together with unknown ones.
        if (type == kDraftTextType) {
            auto text = std::make_shared<PostContentsModel>();
            text->postContents = defaults.stringForKey(contentsKey(position));
            items.emplace_back(std::move(text));
        } else if (type == kDraftImageType) {
            std::optional<std::string> data = defaults.dataForKey(contentsKey(position));
            std::optional<gfx::Image> image = data ? gfx::Image::decode(*data) : std::nullopt;
            // Missing or undecodable bytes skip the block but leave its keys stored until the next
            // save or removal.
            if (!image || image->isNull())
                continue;
            auto picture = std::make_shared<PostingModel>();
            // Keeping the stored bytes lets the next save write them back unchanged, as
            // draftPictureData takes them before the decoded picture.
            picture->ImageData = std::move(data);
            picture->setPostImage(std::move(*image));
            // A marker, or anything else that is no tag, means the upload never ended: the picture's
            // row uploads it again.
            std::optional<std::string> tag = defaults.stringForKey(imageidKey(position));
            // A tag such as "[img:42]" is taken over; otherwise ImageID stays unset.
            if (tag && PostingModel::isPictureTag(*tag))
                picture->ImageID = std::move(tag);
            items.emplace_back(std::move(picture));
        } else {
            // Without its type key the position is no longer listed by draftPositions on later
            // reads.
            defaults.removeObject(typeKey(position));
        }
    }
}

void PostingTool::removeDraftPositions()
{
    auto& defaults = base::UserDefaults::standard();
    // A copy of the stored keys, so removing entries inside the loop does not disturb the
    // iteration.
    const base::Json all = defaults.dictionaryRepresentation();
    for (const auto& entry : all.items()) {
        const std::string& key = entry.key();
        // The stored count plays no part here, so leftovers beyond it go as well.
        if (draftPosition(key, kDraftType) || draftPosition(key, kDraftContents)
            || draftPosition(key, kDraftImageid))
            defaults.removeObject(key);
    }
}

void PostingTool::RemoveAllDraf()
{
    auto& defaults = base::UserDefaults::standard();
    // With the title gone, a later readDraft empties the title field.
    defaults.removeObject(kDraftTitle);
    removeDraftPositions();
    defaults.removeObject(kDraftCount);
    defaults.synchronize();
}

void PostingTool::NewPostingTool(PostingViewController& /*controller*/) { }
