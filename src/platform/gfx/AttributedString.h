#pragma once

#include "base/Utf16.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "gfx/ParagraphStyle.h"

#include <any>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

// Ranges and indexes of attributed text count UTF-16 units.
using Range = base::Utf16Range;

// A box that takes the place of each character it covers: faces, badges and pictures in text.
// Ascent is above the baseline, descent below it (a negative descent lifts the box's bottom above
// the baseline).
struct InlineBox {
    double width = 0;
    double ascent = 0;
    double descent = 0;

    bool operator==(const InlineBox&) const = default;
};

// A picture in text. `bounds` is relative to the baseline with y growing upwards: (0, −1, 15, 15)
// is a 15-point square sitting one point below the baseline. An attachment without an image keeps
// its room empty.
struct TextAttachment {
    Image image;
    Rect bounds;

    bool operator==(const TextAttachment& other) const
    {
        return bounds == other.bounds && image.sharesPixelsWith(other.image);
    }
};

// The attributes of a stretch of text. Absent values take the defaults of whoever draws the text
// (the system font of size 12 and black for a text layout).
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<ParagraphStyle> paragraphStyle;
    std::optional<InlineBox> inlineBox;
    std::optional<TextAttachment> attachment;
    // Named values of the client (links, face codes, run objects). Values are shared, not copied,
    // so the same value set over a range stays one run when the range is split and joined again.
    std::map<std::string, std::shared_ptr<const std::any>, std::less<>> custom;

    bool operator==(const TextAttributes& other) const;

    void setCustom(std::string name, std::any value)
    {
        custom[std::move(name)] = std::make_shared<const std::any>(std::move(value));
    }
    const std::any* customValue(std::string_view name) const
    {
        auto it = custom.find(name);
        return it == custom.end() ? nullptr : it->second.get();
    }
    template <typename T> const T* custom_cast(std::string_view name) const
    {
        const std::any* value = customValue(name);
        return value ? std::any_cast<T>(value) : nullptr;
    }
    // Sets every value that `other` has, keeping the others.
    void merge(const TextAttributes& other);
};

// UTF-8 text with attributes over UTF-16 ranges. Ranges reaching past the end are clamped; a range
// that starts past the end does nothing. Text that is not valid UTF-8 is repaired (U+FFFD).
class AttributedString {
public:
    struct Run {
        Range range;
        const TextAttributes* attributes;
    };

    AttributedString() = default;
    explicit AttributedString(std::string_view text, TextAttributes attributes = {});
    // The same with attributes shared with whoever else holds them (null: none), so that texts built
    // over and over from a few attribute sets make none.
    AttributedString(std::string_view text, std::shared_ptr<const TextAttributes> attributes);
    // The same taking over a string's characters instead of copying them (an rvalue std::string only;
    // anything else goes through the string_view form).
    template <typename Owned>
    requires std::same_as<Owned, std::string>
    AttributedString(Owned&& text, std::shared_ptr<const TextAttributes> attributes)
    {
        adopt(std::move(text), std::move(attributes));
    }
    // One object replacement character (U+FFFC) carrying the attachment.
    static AttributedString withAttachment(TextAttachment attachment);

    // The UTF-16 length of `text` when it is kept as it stands (well-formed UTF-8 without NUL);
    // nullopt when it would be repaired. Texts joined from kept pieces are kept, their lengths summed.
    static std::optional<size_t> keptLength(std::string_view text);
    // Text whose length keptLength gave (for the whole, or summed over its pieces), so that it is
    // taken over without a second walk.
    struct Measured {
        std::string text;
        size_t length = 0;
    };
    // Takes over measured text with room for `runs` runs, for texts whose runs are set next.
    AttributedString(Measured&& text, std::shared_ptr<const TextAttributes> attributes, size_t runs);

    const std::string& string() const { return text_; }
    // Length in UTF-16 units.
    size_t length() const { return length_; }
    bool empty() const { return length_ == 0; }

    // The attributes at `index` (< length) and the longest range around it with the same attributes.
    // An index past the end gives empty attributes and an empty range at the end.
    const TextAttributes& attributesAt(size_t index, Range* effectiveRange = nullptr) const;
    // The runs of equal attributes, covering the text in order.
    std::vector<Run> runs() const;

    // Replaces every attribute over the range.
    void setAttributes(const TextAttributes& attributes, Range range);
    // Replaces every attribute from `index` (a character's start) to the end, at no cost for what
    // lies before it: for setting a long text's runs one after another, in order, where setting
    // ranges would walk the text every time.
    void setAttributesFrom(size_t index, TextAttributes attributes);
    void setAttributesFrom(size_t index, std::shared_ptr<const TextAttributes> attributes);
    // Room for `count` runs, before setting them so.
    void reserveRuns(size_t count) { runs_.reserve(count); }
    // Sets the values `attributes` has over the range, keeping the others.
    void addAttributes(const TextAttributes& attributes, Range range);
    void addFont(const Font& font, Range range);
    void addForegroundColor(const Color& color, Range range);
    void addParagraphStyle(const ParagraphStyle& style, Range range);
    void addInlineBox(const InlineBox& box, Range range);
    void addCustom(const std::string& name, std::any value, Range range);
    void removeCustom(std::string_view name, Range range);

    // Replaces the characters of the range. Plain text takes the attributes of the first replaced
    // character (of the character before an empty range; of the first character when inserting at 0).
    void replaceCharacters(Range range, std::string_view text);
    void replaceCharacters(Range range, const AttributedString& text);
    void insert(size_t index, const AttributedString& text) { replaceCharacters(Range{index, 0}, text); }
    void deleteCharacters(Range range) { replaceCharacters(range, AttributedString()); }
    void append(const AttributedString& text) { replaceCharacters(Range{length_, 0}, text); }
    // Appends plain text without attributes.
    void append(std::string_view text) { append(AttributedString(text)); }

    AttributedString substring(Range range) const;

    // Byte offset in string() of a UTF-16 index (inside a surrogate pair: the pair's start).
    size_t byteOffset(size_t index) const { return base::utf8OffsetForUtf16(text_, index); }

    bool operator==(const AttributedString& other) const;

private:
    // Runs share their attributes until one of them changes (copies of a text share them too).
    struct StoredRun {
        size_t start; // UTF-16 index
        std::shared_ptr<const TextAttributes> attributes;
    };

    void adopt(std::string&& text, std::shared_ptr<const TextAttributes> attributes);
    Range clamp(Range range) const;
    // Splits runs so that `index` starts one; returns the run's position.
    size_t splitAt(size_t index);
    void forEachRunIn(Range range, const std::function<void(TextAttributes&)>& change);
    // Joins equal neighbours among the runs [first, end) and the runs on either side.
    void coalesce(size_t first, size_t end);

    std::string text_;
    size_t length_ = 0;
    std::vector<StoredRun> runs_; // empty exactly when the text is
};

} // namespace gfx
