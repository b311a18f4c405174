#pragma once

#include "composer/public/PostingItem.h"

#include "base/JsonValue.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Post;
class PostingViewController;

// The long-post composer's operations on what it holds; no state of its own. The one draft lives in
// the standard user defaults: "title", "arraycount" and, per block position i, "type<i>",
// "contents<i>" and "imageid<i>".
class PostingTool {
public:
    // Reads the draft into the composer's title field and blocks, or saves the composer's.
    // The send button of the long-post composer: joins its blocks into post text, checks it and
    // publishes it, opens the paid step, or keeps it for the background send.
    static void NewPostingTool(PostingViewController& controller);
    // Taps on send closer together than this are one tap.
    static constexpr double kSendTapInterval = 2.0;

    // The one post waiting in the user defaults for its attachment files to finish uploading.
    static constexpr const char* kPostingDataName = "PostingDataName";
    static constexpr const char* kPostingDataKey = "PostingDataKey";
    static constexpr const char* kPostParametersKey = "PostParametersKey";
    static constexpr const char* kUnfinishedCountKey = "UnfinishedCountKey";
    static constexpr const char* kBackgroundToSendKey = "backgroundtosend";
    static constexpr const char* kEditingSubjectKey = "EditingSubject";

    // Send the waiting record's post or edit with `content` as its "content"; a refusal or failure
    // offers to send again or drop it, and the record stays until one of them.
    static void NewPostWithContent(const std::string& content, const base::Json& parameters);
    static void UpdateTheEditingContent(const std::string& content, const base::Json& parameters);

    // Editing: the stored post text back into blocks appended to the composer's list, and the send
    // button in edit mode ("lbbs/edit_post_plus").
    static void TransmissEditingSubjectWithContents(
        const std::optional<std::string>& contents, PostingViewController& controller);
    // The same, reading the pictures' stored sizes off `post` instead of the composer's edited post.
    static void TransmissEditingSubjectWithContents(const std::optional<std::string>& contents,
        PostingViewController& controller, const std::shared_ptr<Post>& post);
    static void EditingsubjectTool(PostingViewController& controller);

    static void SaveDraftWithController(PostingViewController& controller, bool isReadDraft);
    // Replaces the draft with the title and blocks; attached files are not kept.
    static void saveDraftWithTitle(const std::string& title, const std::vector<PostingItem>& content);
    static void RemoveAllDraf();

    static std::string typeKey(long long position);
    static std::string contentsKey(long long position);
    static std::string imageidKey(long long position);

    // The positions that hold a type key, in order, among the first `count`: a damaged count can ask
    // for any number, but no more positions than are stored are ever walked.
    static std::vector<long long> draftPositions(long long count);

private:
    static void readDraft(PostingViewController& controller);
    // Every per-position key of the draft, whatever count it was saved with.
    static void removeDraftPositions();
};
