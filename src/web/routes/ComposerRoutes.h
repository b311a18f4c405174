#pragma once

#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Pindao;
class Post;
class WaitUploadImage;

// The composers others open, with what each takes. Opened by route: the composers stay inside the
// feature.
namespace composer {

// The new-topic composer. By name it reads "sub_title", "sub_content" and "super_pv_jump".
struct NewTopicParams {
    // Filled in over the draft.
    std::string subTitle;
    std::string subContent;
    // Opened from a web link: the member picks the channel in the form.
    bool superPVJump = false;
    // The channel the topic goes into, and whether it sells its posts; none, and the member picks it.
    std::shared_ptr<Pindao> channel;
    bool buyGiftPostChannel = false;
    bool buyMoneyPostChannel = false;
};
inline constexpr Route<NewTopicParams> kNewTopicRoute{routes::kNewPost};

// The long-post composer. By name it reads its flags and channel from JSON (web/Routes.h).
struct PostingParams {
    // The channel a new post goes into; none, and the composer asks.
    std::shared_ptr<Pindao> channel;
    bool buyGiftPostChannel = false;
    bool buyMoneyPostChannel = false;
    // The composer edits `subject`'s post rather than writing a new one.
    bool editingSubject = false;
    // A title and text to start from (a channel's template, or the post being edited), filled in
    // once the composer is on screen, after its draft.
    struct Subject {
        std::string title;
        std::string content;
        std::optional<std::string> place;
        std::shared_ptr<Post> post;
    };
    std::optional<Subject> subject;
};
inline constexpr Route<PostingParams> kPostingRoute{routes::kPosting};

// The voice-post composer, for a channel given by its record or by its id alone.
struct VoicePostParams {
    std::shared_ptr<Pindao> channel;
    std::string kindId;
    bool buyGiftPostChannel = false;
    bool buyMoneyPostChannel = false;
};
inline constexpr Route<VoicePostParams> kVoicePostRoute{routes::kVoicePost};

// The picture-post composer, with the pictures already chosen.
struct PicturePostParams {
    std::string pindaoId;
    std::vector<std::shared_ptr<WaitUploadImage>> images;
};
inline constexpr Route<PicturePostParams> kPicturePostRoute{routes::kPicturePost};

} // namespace composer
