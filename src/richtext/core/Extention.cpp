/*
 * Cuts short texts into plain pieces and bracketed codes, then builds attributed text from the
 * pieces or reads a value out of one. stringWithText chains getFaceRange and textAndImage, while
 * voice tags go through the same cutter with another opening. No state is kept between calls, and
 * the cutters append to the caller's array without clearing it.
 */
#include "richtext/core/Extention.h"

#include "base/JsonValue.h"
#include "gfx/Image.h"

#include <algorithm>
#include <limits>

namespace Extention {

namespace {

constexpr int kFaceCount = 107;

// Appends the plain runs and the tags from `opening` to the first "]" after it; an opening without a
// later "]" leaves the rest as one plain piece.
void cutTags(std::string_view text, std::string_view opening, std::vector<std::string>& msgArray)
{
    while (!text.empty()) {
        size_t open = text.find(opening);
        size_t close = open == std::string_view::npos ? open : text.find(']', open);
        // A missing opening hands its npos on to `close`, so this one test covers both a missing
        // opening and a missing "]".
        if (close == std::string_view::npos) {
            msgArray.emplace_back(text);
            return;
        }
        // A tag at the very start, or right after another, adds no empty piece. "a[f001]b" has
        // open 1 and close 6, and gives "a", "[f001]" and "b".
        if (open > 0)
            msgArray.emplace_back(text.substr(0, open));
        msgArray.emplace_back(text.substr(open, close - open + 1));
        text.remove_prefix(close + 1);
    }
}

} // namespace

gfx::AttributedString stringWithText(std::string_view text)
{
    std::vector<std::string> pieces;
    getFaceRange(text, pieces);
    return textAndImage(pieces);
}

gfx::AttributedString stringWithText(std::string_view text, const gfx::Font& font, const gfx::Color& colour)
{
    gfx::AttributedString shown = stringWithText(text);
    // Measured after the pieces are joined, so the font and colour cover the picture attachments
    // as well as the text.
    const gfx::Range all{0, shown.length()};
    shown.addFont(font, all);
    shown.addForegroundColor(colour, all);
    return shown;
}

void getFaceRange(std::string_view text, std::vector<std::string>& msgArray)
{
    cutTags(text, "[f", msgArray);
}

bool isFacePiece(std::string_view piece)
{
    // Only a cut code piece, not a text piece that happens to hold a "]" before a lone "[f" (such
    // text must stay readable).
    return piece.size() >= 3 && piece.starts_with("[f") && piece.ends_with(']');
}

std::optional<std::string> faceImageName(std::string_view piece)
{
    // Six characters leave exactly three between "[f" and "]", so "[f12]" has no picture name
    // although it is a face piece.
    if (piece.size() != 6 || !isFacePiece(piece))
        return std::nullopt;
    int number = 0;
    for (char c : piece.substr(2, 3)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (number >= kFaceCount)
        return std::nullopt;
    return std::string(piece.substr(1, 4));
}

void getVoiceRange(std::string_view text, std::vector<std::string>& msgArray)
{
    cutTags(text, "[yy:", msgArray);
}

bool isVoicePiece(std::string_view piece)
{
    size_t open = piece.find("[yy:");
    return open != std::string_view::npos && piece.find(']', open) != std::string_view::npos;
}

int32_t voicePieceSeconds(std::string_view piece)
{
    // In "[yy:12:3500]" the last ":" is at 6 and the first "]" at 11, so "3500" is read and gives
    // 3 seconds. A last ":" beyond that "]" gives 0.
    size_t colon = piece.rfind(':');
    size_t close = piece.find(']');
    if (colon == std::string_view::npos || close == std::string_view::npos || close < colon)
        return 0;
    const long long milliseconds
        = base::longLongValue(base::Json(std::string(piece.substr(colon + 1, close - colon - 1))));
    // Clamped while still a long long, because the quotient can lie outside the range of int32_t.
    return static_cast<int32_t>(std::clamp<long long>(
        milliseconds / 1000, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

gfx::AttributedString textAndImage(const std::vector<std::string>& pieces)
{
    gfx::AttributedString text;
    for (const std::string& piece : pieces) {
        if (!isFacePiece(piece)) {
            text.append(piece);
            continue;
        }
        gfx::TextAttachment attachment{{}, kFaceBounds};
        if (std::optional<std::string> name = faceImageName(piece)) {
            if (std::optional<gfx::Image> image = gfx::Image::named(*name))
                attachment.image = *image;
        }
        text.append(gfx::AttributedString::withAttachment(std::move(attachment)));
    }
    return text;
}

} // namespace Extention
