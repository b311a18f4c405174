#pragma once

#include "gfx/AttributedString.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Short texts with face codes as attributed text, for rows that show texts outside the rich-text view
// (comment, message and search rows), and the face cutter the text measure counts faces with.
namespace Extention {

// Each face code's room: a 15-point square sitting 1 point below the baseline.
inline const gfx::Rect kFaceBounds{0, -1, 15, 15};

// The text with each face piece as an inline picture. Main thread only, as the bundle's pictures are.
gfx::AttributedString stringWithText(std::string_view text);
// The same in a label's font and colour throughout, for a label that shows it as its own text.
gfx::AttributedString stringWithText(std::string_view text, const gfx::Font& font, const gfx::Color& colour);
// Appends the text's pieces in order: plain text, and code pieces from "[f" to the first "]" after it.
void getFaceRange(std::string_view text, std::vector<std::string>& msgArray);
// Plain pieces as text without attributes; each face piece as a picture attachment in kFaceBounds, with
// no picture when the code is not in the face table.
gfx::AttributedString textAndImage(const std::vector<std::string>& pieces);

// A code piece: from "[f" to its "]". Such a piece takes a face's room whether or not it has a picture.
bool isFacePiece(std::string_view piece);
// The picture name of a face of the table, "[f000]" … "[f106]" → "f000" … "f106"; nullopt for any
// other piece (the post-author mark "[f107]" included).
std::optional<std::string> faceImageName(std::string_view piece);

// Appends the text's pieces in order: plain text, and voice tags from "[yy:" to the first "]" after it.
// A "[yy:" without a later "]" leaves the rest as one plain piece.
void getVoiceRange(std::string_view text, std::vector<std::string>& msgArray);
// A piece holding "[yy:" with a "]" after it.
bool isVoicePiece(std::string_view piece);
// A voice tag's length in whole seconds: the milliseconds between its last ":" and its first "]",
// read leniently (no number gives 0) and cut toward zero.
int32_t voicePieceSeconds(std::string_view piece);

} // namespace Extention
