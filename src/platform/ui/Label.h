#pragma once

#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/ParagraphStyle.h"
#include "gfx/TextCut.h"
#include "ui/View.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// Text, one line unless told otherwise, centred vertically in its bounds. The measured size is kept
// until the text, font or width changes.
class Label : public View {
public:
    explicit Label(Rect frame = {});

    // The attributed text's own characters while it is set.
    const std::string& text() const { return attributed_ ? attributed_->string() : text_; }
    void setText(std::string text);
    // Attributed text wins over the plain text while set.
    const std::optional<gfx::AttributedString>& attributedText() const { return attributed_; }
    void setAttributedText(std::optional<gfx::AttributedString> text);
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    gfx::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(gfx::TextAlignment alignment);
    // 0: as many as fit.
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines);
    gfx::LineBreakMode lineBreakMode() const { return breakMode_; }
    void setLineBreakMode(gfx::LineBreakMode mode);
    // At most this many characters of the text are measured and drawn; a longer one is cut and ends in
    // "…". 0: no limit. For texts from outside shown whole on many lines (notices, alerts): laying out
    // a huge one would hold up the screen, and no one reads past what the screen holds.
    size_t characterLimit() const { return characterLimit_; }
    void setCharacterLimit(size_t characters);
    // The characters measured and drawn: the text, cut to the limit; a one-line label's to what one
    // line could ever show, keeping the end that shows (both ends when the middle is truncated).
    std::string_view laidOutText() const;
    // A limit for notices and alerts: more than any screen shows.
    static constexpr size_t kNoticeCharacters = gfx::kShownCharacters;
    // What one line lays out at most: wider than any window even in the narrowest glyphs.
    static constexpr size_t kOneLineCharacters = gfx::kOneLineCharacters;

    // Shrinks a one-line text down to the minimum scale to fit the width.
    bool adjustsFontSizeToFitWidth = false;
    double minimumScaleFactor = 0;
    bool highlighted = false;
    std::optional<Color> highlightedTextColor;
    // A one-line text centres its letters, not its line, in the label, as a text field does: for a
    // label sized close about its word (a bordered tag), where a script a fallback font draws
    // (Tibetan) would otherwise sit high against its top border.
    bool centresLetters = false;

    Size sizeThatFits(Size size) const override;
    void drawRect(gfx::Painter& painter, const Rect& rect) override;
    std::optional<DrawnText> drawnText() const override;

protected:
    // The plain text's characters handed over, without a copy, to make the attributed text that is
    // set next (the label shows no text until then); a copy while attributed text is set.
    std::string takeText();

private:
    gfx::TextOptions options() const;
    gfx::Font fittedFont() const;
    // The attributed text as measured and drawn, cut like laidOutText().
    const gfx::AttributedString& laidOutAttributedText() const;
    void cutIfLong() const;
    // Where the text is drawn in `rect`, and whether it is clipped to it.
    struct Placement {
        Rect box;
        bool clipped = false;
    };
    Placement place(const Rect& rect) const;
    // The text's size within `width`: in its own font (what sizeThatFits gives), and in the font it
    // is drawn with once shrunk to fit.
    Size measure(double width) const;
    Size measureFitted(double width) const;
    void changed();

    // Empty while the attributed text is set, which holds the characters then.
    std::string text_;
    std::optional<gfx::AttributedString> attributed_;
    gfx::Font font_ = gfx::Font::systemFont(17);
    Color textColor_ = Color::black();
    gfx::TextAlignment alignment_ = gfx::TextAlignment::Natural;
    int lines_ = 1;
    gfx::LineBreakMode breakMode_ = gfx::LineBreakMode::TruncateTail;
    size_t characterLimit_ = 0;
    // The last measure: width asked → size.
    mutable double cachedWidth_ = -1;
    mutable Size cachedSize_;
    // The cut text while it differs from the whole; worked out again after a change.
    mutable bool cutKnown_ = false;
    mutable std::optional<std::string> cut_;
    mutable std::optional<gfx::AttributedString> cutAttributed_;
    void markCutLines() const;
};

} // namespace ui
