#pragma once

#include "composer/public/PostingItem.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One stretch of joined post text: the member's words and tags as they stand, or the name that holds
// the place of a file still uploading. Keeping the two apart lets the file's tag later fill exactly
// the places the join gave it, never words of the member that happen to equal the name.
struct PostPiece {
    std::string text;
    // Index into JoinedPost::pending when this piece stands for a file still uploading.
    std::optional<std::size_t> pending;
};

// The post text a composer's blocks make, and what the checks and the send road need to know of them.
struct JoinedPost {
    // The text in order; `content` is their concatenation.
    std::vector<PostPiece> pieces;
    std::string content;
    // Upload progress of the pictures still uploading, summed.
    double pictureProgress = 0;
    // A picture with no tag: its upload is running, failed or never started.
    bool untaggedPicture = false;
    // Attached files still uploading, in the order their names stand in the text.
    std::vector<std::shared_ptr<localAttachment>> pending;
    std::vector<std::shared_ptr<PostingModel>> pictures;
    // Edit only: the pictures' tags joined, and the running text count (UTF-16 units, cumulative).
    std::string imgIds;
    std::size_t textCount = 0;

    int unfinishedAttachments() const { return static_cast<int>(pending.size()); }
    // Appends member text or a tag to the last literal piece.
    void appendText(const std::string& text);
    void appendPending(std::shared_ptr<localAttachment> file);
    // Runs `filter` over each stretch of literal text and rebuilds `content`; pending names stay.
    template <class Filter> void filterText(Filter&& filter)
    {
        content.clear();
        for (auto& piece : pieces) {
            if (!piece.pending)
                piece.text = filter(piece.text);
            content += piece.text;
        }
    }
};

enum class JoinMode {
    // A new post: an uploaded file's tag is written once.
    NewPost,
    // An edit: every uploaded file's tag is written, picture tags are collected and the text counted.
    Edit,
};

JoinedPost joinBlocks(const std::vector<PostingItem>& items, JoinMode mode = JoinMode::NewPost);

// "[file:<id>:<MiB>]", both without decimals.
std::string fileTag(double attachmentId, double sizeInMiB);
