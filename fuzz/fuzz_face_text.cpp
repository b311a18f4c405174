// Any text through the face cutter and the attributed text of faces: the pieces give back the text,
// and every face piece, and nothing else, becomes one attachment.
#include "richtext/core/Extention.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz_face_text {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> pieces;
    Extention::getFaceRange(text, pieces);
    std::string joined;
    size_t faces = 0;
    for (const std::string& piece : pieces) {
        if (piece.empty())
            __builtin_trap();
        faces += Extention::isFacePiece(piece) ? 1 : 0;
        joined += piece;
        Extention::faceImageName(piece);
    }
    if (joined != text)
        __builtin_trap();
    gfx::AttributedString shown = Extention::stringWithText(text);
    size_t attachments = 0;
    for (const auto& run : shown.runs()) {
        if (run.attributes->attachment)
            attachments += run.range.length;
    }
    if (attachments != faces)
        __builtin_trap();
    return 0;
}

} // namespace fuzz_face_text
