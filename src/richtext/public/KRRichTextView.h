#pragma once

#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "richtext/public/KRRichTextRun.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class KRRichTextView;
// What a measure built a text from, kept with its layout for the view that draws the same text.
struct KRRichTextBuiltFrom;

// The owner of a rich-text view; every operation is optional: a view sends only those the delegate
// says it answers.
class KRRichTextViewDelegate {
public:
    virtual ~KRRichTextViewDelegate() = default;
    virtual void richTextViewTouchBeginRun(KRRichTextView&, const std::shared_ptr<KRRichTextRun>&) { }
    virtual void richTextViewTouchEndRun(KRRichTextView&, const std::shared_ptr<KRRichTextRun>&) { }
    virtual void richTextViewTouchCanceledRun(KRRichTextView&, const std::shared_ptr<KRRichTextRun>&) { }
    // May change the text before its runs are found.
    virtual void richTextViewModifyAttributedText(KRRichTextView&, gfx::AttributedString&) { }

    virtual bool respondsToTouchBeginRun() const { return false; }
    virtual bool respondsToTouchEndRun() const { return false; }
    virtual bool respondsToTouchCanceledRun() const { return false; }
    virtual bool respondsToModifyAttributedText() const { return false; }
};

// One text drawn with links and telephone numbers coloured and face codes as images; touches on those
// runs go to the delegate. The text, its runs and its layout are made again when something they
// come from changes (with a delegate that changes the text, on every drawing); a drawing draws, and
// makes touch areas for, only the lines within the clip, and a layout of the view's own is laid out
// only down to the clip's bottom.
class KRRichTextView : public ui::View {
public:
    // The run kinds of runTypeList.
    enum RunType : uint32_t { RunTypeURL = 1, RunTypeEmoji = 2, RunTypeTelephone = 4 };
    using TouchArea = std::pair<gfx::Rect, std::shared_ptr<KRRichTextRun>>;

    explicit KRRichTextView(ui::Rect frame = {});

    std::shared_ptr<KRRichTextViewDelegate> delegage() const { return delegage_.lock(); }
    void setDelegage(std::weak_ptr<KRRichTextViewDelegate> delegage);

    // Without a text nothing is drawn.
    const std::optional<std::string>& text() const { return text_; }
    void setText(std::optional<std::string> text);
    // Drawn instead of a text built from `text` (which must still be set), as it stands.
    const std::optional<gfx::AttributedString>& attributedText() const { return attributedText_; }
    // kept-uncalled: the view's setter for a text its caller styled; the client's views take plain text
    void setAttributedText(std::optional<gfx::AttributedString> attributedText);
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font);
    // None draws in RGB (50, 50, 50).
    const std::optional<gfx::Color>& textColor() const { return textColor_; }
    void setTextColor(std::optional<gfx::Color> textColor);
    uint32_t runTypeList() const { return runTypeList_; }
    // kept-uncalled: the view's choice of run kinds; every view of the client finds all three
    void setRunTypeList(uint32_t runTypeList);
    double lineSpace() const { return lineSpace_; }
    void setLineSpace(double lineSpace);

    // What the last drawing found: the runs, the areas that answer touches (view coordinates, each
    // covering its run's glyphs or face image, on the lines drawn) and the run last touched.
    const KRRichTextRun::Runs& runs() const { return runs_; }
    const std::vector<TouchArea>& runRectDictionary() const { return runRectDictionary_; }
    const std::shared_ptr<KRRichTextRun>& touchRun() const { return touchRun_; }
    // The layout the last drawing used: the measure's own when it measured the same text, else one
    // that holds the lines down to the lowest drawing until it is complete.
    const std::shared_ptr<const gfx::TextLayout>& textLayout() const { return layout_; }

    // The text over its whole length in the font, with the line spacing and breaks between any two
    // characters. Drawing and measuring both start here.
    static gfx::AttributedString createAttributedStringWithText(
        const std::string& text, const gfx::Font& font, double lineSpace);
    // Finds (and decorates) the runs of the kinds asked for: links, then faces, then telephone
    // numbers; faces replace their codes.
    static KRRichTextRun::Runs createTextRunsWithAttString(gfx::AttributedString& text, uint32_t runTypeList);

    // The bounding rectangle of the text laid out with its runs in `size`, as the view draws it: the
    // lines' ascent + descent with the first character's line spacing between them; one line as
    // wide as itself, with its leading and one line spacing below. No room (a side ≤ 0 or not a
    // number) lays out nothing.
    // kept-uncalled: the measure of a text built by its caller; the client's own rows measure plain text
    static gfx::Rect boundingRectWithSize(
        gfx::Size size, const gfx::Font& font, const gfx::AttributedString& attString);
    // The same for a text with face codes: a text ending in two or more faces is measured with one
    // blank after them, and one with more faces than fit a line with a slightly larger font.
    static gfx::Rect boundingRectWithSize(
        gfx::Size size, const gfx::Font& font, const std::string& string, double lineSpace);

    // Laid-out texts are kept, a few, for measuring and drawing: one layout per text (with its
    // fonts, colours and boxes) and width, unlimited in height.
    static std::shared_ptr<const gfx::TextLayout> layoutWithText(gfx::AttributedString text, double width);
    // For tests and benchmarks: drop every kept layout; how many are kept.
    static void clearLayoutCacheForTesting();
    static size_t layoutCacheSizeForTesting();

    // The layout the measure of `string` needs (same arguments), made a slice at a time so that a
    // long text can be laid out between other work: call layOut() until it answers true; the
    // layout then waits in the cache for the measure and the drawing. Nothing to lay out (no room,
    // a layout already kept) answers true at once.
    class MeasureLayout {
    public:
        MeasureLayout(gfx::Size size, const gfx::Font& font, const std::string& string, double lineSpace);
        // Lays out about `bytes` more of the text.
        bool layOut(size_t bytes);

    private:
        double width_ = 0;
        std::optional<gfx::TextLayoutBuilder> builder_;
        std::shared_ptr<const KRRichTextBuiltFrom> from_;
    };

    void drawRect(gfx::Painter& painter, const ui::Rect& rect) override;
    // The lines the last drawing laid out and showed.
    std::optional<DrawnText> drawnText() const override;
    void touchesBegan(const ui::Touch& touch) override;
    void touchesEnded(const ui::Touch& touch) override;
    void touchesCancelled(const ui::Touch& touch) override;
    // The run last touched, so a touch on the text is never handed on to the views around it.
    std::shared_ptr<ui::Responder> nextResponder() const override;

private:
    using Event = void (KRRichTextViewDelegate::*)(KRRichTextView&, const std::shared_ptr<KRRichTextRun>&);
    using Answers = bool (KRRichTextViewDelegate::*)() const;
    void report(const ui::Touch& touch, Answers answers, Event event);
    // Makes the text, its runs and its layout again when what they come from changed; the layout
    // reaches at least down to `bottom`.
    void prepare(double width, double bottom);
    void setNeedsText();

    std::weak_ptr<KRRichTextViewDelegate> delegage_;
    std::optional<std::string> text_;
    std::optional<gfx::AttributedString> attributedText_;
    gfx::Font font_;
    std::optional<gfx::Color> textColor_ = gfx::Color::black();
    uint32_t runTypeList_ = RunTypeURL | RunTypeEmoji | RunTypeTelephone;
    double lineSpace_ = 2;
    KRRichTextRun::Runs runs_;
    std::vector<TouchArea> runRectDictionary_;
    std::shared_ptr<KRRichTextRun> touchRun_;
    // The text as laid out, carrying this view's runs (held by the layout when it is the view's
    // own); its layout and the width it was made for.
    const gfx::AttributedString& laidOut() const;
    gfx::AttributedString laidOut_;
    bool inLayout_ = false;
    bool needsText_ = true;
    std::shared_ptr<const gfx::TextLayout> layout_;
    // Lays out the rest of a layout of the view's own (none found in the cache).
    std::optional<gfx::TextLayoutBuilder> builder_;
    double layoutWidth_ = 0;
};
