/*
 * Turns a composer's ordered blocks into one post text, kept both as pieces and as flat `content`.
 * joinBlocks walks the blocks once and passes text and finished tags to appendText, and files that
 * have neither a tag nor an UploadFormat to appendPending. Both extend pieces and content
 * together, so the two stay equal.
 */
#include "composer/publish/PostingJoin.h"

#include "base/Utf16.h"

#include <cstdio>

void JoinedPost::appendText(const std::string& text)
{
    if (text.empty())
        return;
    // A literal never merges into a pending name: "a", a file, then "b" make three pieces, while
    // "a" then "b" make one, "ab".
    if (pieces.empty() || pieces.back().pending)
        pieces.push_back({});
    pieces.back().text += text;
    content += text;
}

void JoinedPost::appendPending(std::shared_ptr<localAttachment> file)
{
    // The index is read before the file joins `pending`, so the first file gets 0.
    pieces.push_back({file->Name, pending.size()});
    content += file->Name;
    pending.push_back(std::move(file));
}

std::string fileTag(double attachmentId, double sizeInMiB)
{
    char tag[128];
    // Rounds to whole numbers: 12 and 2.6 give "[file:12:3]".
    std::snprintf(tag, sizeof tag, "[file:%.0lf:%.0lf]", attachmentId, sizeInMiB);
    return tag;
}

JoinedPost joinBlocks(const std::vector<PostingItem>& items, JoinMode mode)
{
    const bool edit = mode == JoinMode::Edit;
    JoinedPost joined;
    for (const auto& item : items) {
        if (const auto* text = std::get_if<std::shared_ptr<PostContentsModel>>(&item)) {
            if (!*text)
                continue;
            if ((*text)->postContents)
                joined.appendText(*(*text)->postContents);
            // Adds the length of the whole text so far, not of this block: "ab" then "cd" count 2
            // + 4 = 6.
            if (edit)
                joined.textCount += base::utf16Length(joined.content);
        } else if (const auto* picture = std::get_if<std::shared_ptr<PostingModel>>(&item)) {
            if (!*picture)
                continue;
            joined.pictures.push_back(*picture);
            joined.pictureProgress += (*picture)->UploadTime;
            // Only a tag reaches the text: a marker of an upload that never ended would be posted as is.
            if ((*picture)->isUploaded()) {
                joined.appendText(*(*picture)->ImageID);
                if (edit)
                    joined.imgIds += *(*picture)->ImageID;
            } else {
                joined.untaggedPicture = true;
            }
        } else if (const auto* file = std::get_if<std::shared_ptr<localAttachment>>(&item)) {
            if (!*file)
                continue;
            const localAttachment& attachment = **file;
            if (attachment.AttachmentId != 0 && attachment.ReturnsTheSize > 0) {
                const std::string tag = fileTag(attachment.AttachmentId, attachment.ReturnsTheSize);
                if (edit || joined.content.find(tag) == std::string::npos)
                    joined.appendText(tag);
            } else if (attachment.UploadFormat) {
                joined.appendText(*attachment.UploadFormat);
            } else {
                joined.appendPending(*file);
            }
        }
    }
    return joined;
}
