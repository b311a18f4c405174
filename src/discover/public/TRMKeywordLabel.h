#pragma once

#include "base/Utf16.h"
#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/Label.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A label that draws every occurrence of a word in its text in a colour and font of their own. The
// text is set plain first, then the word: setting the text drops the highlighting until the word or
// its colour is set again.
class TRMKeywordLabel : public ui::Label {
public:
    using ui::Label::Label;

    // Plain text, without highlighting.
    void setText(std::string text);

    const std::string& keyWord() const { return keyWord_; }
    // Stores the word and highlights at once.
    void setKeyWord(std::string keyWord);
    // The label's own colour while none is set.
    ui::Color keyWordColor() const { return keyWordColor_.value_or(textColor()); }
    // Stores the colour and highlights at once.
    void setKeyWordColor(const ui::Color& color);
    // The label's own font while none is set.
    gfx::Font keyWordFont() const { return keyWordFont_.value_or(font()); }
    // Stores the font only: it shows at the next highlighting.
    void setKeyWordFont(const gfx::Font& font) { keyWordFont_ = font; }

    // Highlights the word's occurrences; a text or word that is empty, or a word the text lacks,
    // leaves the label as it is.
    void renderKeyWord();

    // Every occurrence of `word` in `text`, left to right, each search starting after the previous
    // match (so none overlap), compared exactly (case counts). Ranges count UTF-16 units; bytes that
    // are not UTF-8 count as one replacement character each, as the label shows them.
    static std::vector<base::Utf16Range> searchRangesForTesting(std::string_view text, std::string_view word);
    // Whether `word` is a non-empty part of `text` (the same exact comparison).
    static bool contains(std::string_view text, std::string_view word);

private:
    std::string keyWord_;
    std::optional<ui::Color> keyWordColor_;
    std::optional<gfx::Font> keyWordFont_;
    // What the last highlighting drew the text and the word with, shared by every text it drew
    // until the font or colour changes.
    std::shared_ptr<const gfx::TextAttributes> plainAttributes_;
    std::shared_ptr<const gfx::TextAttributes> wordAttributes_;
    // The last highlighting's ranges, kept for their room.
    std::vector<base::Utf16Range> ranges_;
};
