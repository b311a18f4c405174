// Any text through the post-text splitter and the kind test: the elements give back the text, tags
// are numbered in order, no text element is empty or follows another, and each tag's kind is its kind.
// The voice cutter of feed and comment rows too: its pieces give back the text, none is empty, each
// voice piece runs from "[yy:" to its "]", and no plain piece holds a tag still to cut.
#include "richtext/core/Extention.h"
#include "richtext/core/KRCoreTextRegularMatch.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz_post_text_split {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    KRCoreTextArray array = KRCoreTextRegularMatch::arrayFromString(text);
    std::string joined;
    bool lastWasText = false;
    for (size_t i = 0; i < array.size(); ++i) {
        const KRCoreText& element = *array[i];
        if (element.tag != static_cast<int>(i) || element.string.empty())
            __builtin_trap();
        if (element.kind == KRCoreTextRegularMatch::Text) {
            if (lastWasText)
                __builtin_trap();
        } else if (KRCoreTextRegularMatch::coreTextKindFromString(element.string) != element.kind) {
            __builtin_trap();
        }
        lastWasText = element.kind == KRCoreTextRegularMatch::Text;
        joined += element.string;
    }
    if (joined != text)
        __builtin_trap();
    KRCoreTextRegularMatch::coreTextKindFromString(text);

    std::vector<std::string> pieces;
    Extention::getVoiceRange(text, pieces);
    std::string voiceJoined;
    for (const std::string& piece : pieces) {
        if (piece.empty())
            __builtin_trap();
        const bool tag
            = piece.starts_with("[yy:") && piece.ends_with("]") && piece.find(']') == piece.size() - 1;
        if (tag != Extention::isVoicePiece(piece))
            __builtin_trap();
        if (tag)
            (void)Extention::voicePieceSeconds(piece);
        voiceJoined += piece;
    }
    if (voiceJoined != text)
        __builtin_trap();
    return 0;
}

} // namespace fuzz_post_text_split
