// Any bytes through the face words, the emoji filter and the voice-tag split. The face words give
// what a word-by-word replacement over the pattern's matches gives, and a text without "[" comes back
// as it is; the filter gives valid UTF-8 no longer than its input; the voice fields come
// all together, from a voice tag only.
#include "composer/public/KRVFaceImage.h"
#include "composer/replybox/ReplyVoiceFields.h"

#include "base/Regex.h"
#include "base/Utf16.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz_face_words {

namespace {

std::string byHand(const std::string& text, std::vector<std::string>& runs)
{
    static const auto pattern = base::Regex::compile("(\\[\\S{1,8}?\\])", {.caseInsensitive = true});
    std::string working = text;
    for (const auto& match : pattern->allMatches(text)) {
        const std::string word = match.text(text);
        const auto code = KRVFaceImage::faceIdByFaceText(word);
        if (!code)
            continue;
        runs.push_back(*code);
        for (size_t at = working.find(word); at != std::string::npos; at = working.find(word, at + code->size()))
            working.replace(at, word.size(), *code);
    }
    return working;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::vector<std::string> runs;
    const std::string sent = KRVFaceImage::wordToFace(text, runs);
    if (text.find('[') == std::string::npos && (sent != text || !runs.empty()))
        __builtin_trap();
    std::vector<std::string> expectedRuns;
    if (byHand(text, expectedRuns) != sent || expectedRuns != runs)
        __builtin_trap();

    // Broken bytes are read as replacement characters; the filter never adds to what is read.
    const std::string read = base::fromUtf16(base::toUtf16(text));
    const std::string kept = KRVFaceImage::stringContainsEmoji(text);
    if (kept.size() > read.size() || base::fromUtf16(base::toUtf16(kept)) != kept)
        __builtin_trap();

    const ReplyVoiceFields fields = ReplyVoiceFields::fromVoiceTag(text);
    if (fields.xkind.empty() ? !fields.xid.empty() || !fields.xlen.empty() : fields.xkind != "audio")
        __builtin_trap();
    if (!fields.xkind.empty() && text.compare(0, 5, "\n[yy:") != 0)
        __builtin_trap();
    return 0;
}

} // namespace fuzz_face_words
