#pragma once

#include "base/Utf16.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class TextView;
}

// Faces in typed text. An editor shows a face as its word ("[微笑]"); the service gets its code
// ("[f000]", which rich text draws as a picture). The words live in the bundle's "emotion" table,
// keyed by the same codes the face pictures are named after.
class KRVFaceImage {
public:
    // The text with every face word replaced by its face code. A bracketed text that is no face word
    // stays as typed.
    static std::string wordToFace(std::string_view text);
    // The same, appending the code of every replaced match to `runsArray`, one per match, in order.
    static std::string wordToFace(std::string_view text, std::vector<std::string>& runsArray);

    // The other way: every face code in `text` ("[f000]") replaced by its word, as an editor shows a
    // face; a bracketed text that is no face code stays as it is.
    static std::string faceToWord(std::string_view text);

    // The face code whose word is exactly `text`.
    // kept-uncalled: one of the face table's lookups; the client's texts go through wordToFace
    static std::optional<std::string> faceIdByFaceText(std::string_view text);
    // The face word stored under a code ("[f000]").
    static std::optional<std::string> faceTextByFaceId(std::string_view faceId);

    // Despite its name: the text without system emoji, judged per user-perceived character.
    static std::string stringContainsEmoji(std::string_view text);

    // An edit filter for text views: refuses any change while the view is editing with the emoji
    // keys (or an input mode without a language) chosen, so system emoji never get typed.
    // kept-uncalled: an edit filter for text views; no box of the client installs it yet
    static bool textViewShouldChangeTextInRange(
        const ui::TextView& textView, base::Utf16Range range, const std::string& replacement);
};
