#pragma once

#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "gfx/Painter.h"
#include "ui/Responder.h"

#include <memory>
#include <string>
#include <vector>

// The custom attribute that marks a run's characters in attributed text; its value is the run
// (std::shared_ptr<KRRichTextRun>).
inline constexpr const char* kKRRichTextRunSelfAttributedName = "kKRRichTextRunSelfAttributedName";

// A stretch of rich text that means something: a link, a face, a telephone number. A responder, so
// that a touched run stands in the text view's responder chain. Made by the finders with make_shared.
class KRRichTextRun : public ui::Responder {
public:
    using Runs = std::vector<std::shared_ptr<KRRichTextRun>>;

    // The run draws its own content (a face image) instead of glyphs.
    bool drawSelf = false;
    bool isDrawSelf() const { return drawSelf; }
    // The characters the run stands for.
    std::string text;
    // The font of the attributed text, taken at its first character.
    gfx::Font font = gfx::Font::systemFont(12);
    // Where the run was in the attributed text when it was made (UTF-16 units).
    gfx::Range range;

    // Marks the range with the run (its decoration) and takes the font.
    // kept-uncalled: one run's decoration of a text; the view marks all its runs in one pass
    void decorateToAttributedString(gfx::AttributedString& text, gfx::Range range);
    // What the run sets on its characters: itself; kinds add their look.
    virtual gfx::TextAttributes decoration();
    // `rect`: the glyph run's x and width, y at its line's baseline (y growing downwards) and the
    // line's ascent + descent as height.
    virtual void drawRunWithRect(gfx::Painter& painter, const gfx::Rect& rect);
    // The area the run covers on screen for a glyph run's rectangle as handed to drawRunWithRect.
    virtual gfx::Rect coveredRect(const gfx::Rect& rect) const;

    // The run marked at a stretch of text, if any.
    static std::shared_ptr<KRRichTextRun> runIn(const gfx::TextAttributes& attributes);

    // Finds the runs of the kinds asked for, in this order: links, then faces (each code becomes
    // one character), then telephone numbers in the shortened text; every run decorates its
    // characters. The text is made again once, however many runs there are.
    static Runs runsInText(gfx::AttributedString& text, bool links, bool faces, bool telephones);
};

// A run whose characters become one inline box, one line of its font high and as wide.
class KRRichTextRunDelegate : public KRRichTextRun {
public:
    gfx::TextAttributes decoration() override;

    double richTextRunGetAscent() const;
    // As the font reports it: negative.
    double richTextRunGetDescent() const;
    double richTextRunGetWidth() const;
};

// A web address, drawn blue.
class KRRichTextRunURL : public KRRichTextRun {
public:
    // kept-uncalled: the runs of one kind alone; the view finds its kinds together
    static Runs runsForAttributedString(gfx::AttributedString& text);
    gfx::TextAttributes decoration() override;
};

// A face code "[f000]".."[f199]" (any letter case), shown as its image in place of its characters.
class KRRichTextRunEmoji : public KRRichTextRunDelegate {
public:
    // Replaces each code with one blank that carries the run and its box.
    // kept-uncalled: the runs of one kind alone; the view finds its kinds together
    static Runs runsForAttributedString(gfx::AttributedString& text);
    // kept-uncalled: a fixed list of four faces; the face runs find every face code by its pattern
    static std::vector<std::string> emojiStringArray();

    void drawRunWithRect(gfx::Painter& painter, const gfx::Rect& rect) override;
    // The face image's square, sunk by a quarter of its size; the author's mark "[f107]" 20 × 10.
    gfx::Rect coveredRect(const gfx::Rect& rect) const override;

private:
    std::string imageName() const;
};

// A telephone number (area code and number, or a mobile number), drawn in a lighter blue.
class KRRichTextRunTelephone : public KRRichTextRun {
public:
    // kept-uncalled: the runs of one kind alone; the view finds its kinds together
    static Runs runsForAttributedString(gfx::AttributedString& text);
    gfx::TextAttributes decoration() override;
};
