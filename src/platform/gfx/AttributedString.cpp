/*
 * Keeps a UTF-8 text with runs of attributes over it, at positions counted in UTF-16 units. A
 * stored run has only a start and reaches to the next run's start or to length_, so the first run
 * starts at 0 and an empty text has no runs. Attribute edits clamp their range, split the runs at
 * its ends, give the runs between changed copies of their shared sets and merge equal neighbours.
 * Replacing and cutting text first widen the range to whole code points and then turn it into byte
 * offsets.
 */
#include "gfx/AttributedString.h"

#include "gfx/TextEngine.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace gfx {

bool TextAttributes::operator==(const TextAttributes& other) const
{
    return font == other.font && foregroundColor == other.foregroundColor
        && paragraphStyle == other.paragraphStyle && inlineBox == other.inlineBox
        && attachment == other.attachment && custom == other.custom;
}

// A field set in `other` wins and an unset one leaves this object's value, so a merge can add or
// replace attributes but not clear them. Custom entries are merged name by name.
void TextAttributes::merge(const TextAttributes& other)
{
    if (other.font)
        font = other.font;
    if (other.foregroundColor)
        foregroundColor = other.foregroundColor;
    if (other.paragraphStyle)
        paragraphStyle = other.paragraphStyle;
    if (other.inlineBox)
        inlineBox = other.inlineBox;
    if (other.attachment)
        attachment = other.attachment;
    for (const auto& [name, value] : other.custom)
        custom[name] = value;
}

namespace {

const TextAttributes& emptyAttributes()
{
    // Never destroyed, so a reference handed out by attributesAt stays good until the process
    // ends, even during static destruction.
    static const TextAttributes* empty = new TextAttributes();
    return *empty;
}

// Widens a range so that it does not cut a surrogate pair.
Range snapToCodePoints(std::string_view text, Range range)
{
    // The start rounds down through the byte offset, the end must round up. For an 'a', a
    // surrogate pair and a 'b', range {0, 2} ends inside the pair: its end maps back to 1,
    // decoding adds the pair's four bytes, and the result is {0, 3}.
    size_t start = base::utf16OffsetForUtf8(text, base::utf8OffsetForUtf16(text, range.location));
    size_t endByte = base::utf8OffsetForUtf16(text, range.end());
    size_t end = base::utf16OffsetForUtf8(text, endByte);
    if (end < range.end()) {
        // Inside a pair: take the whole code point.
        char32_t codePoint = 0;
        endByte += endByte < text.size() ? base::utf8::decode(text, endByte, codePoint) : 0;
        end = base::utf16OffsetForUtf8(text, endByte);
    }
    return {start, end - start};
}

// The UTF-16 length of `text` when it is well-formed UTF-8 without NUL, which the text is kept as;
// nullopt when it needs repair. One pass, the hot path of every text set: ASCII eight bytes at a time,
// two- and three-byte characters in line.
std::optional<size_t> cleanUtf16Length(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t units = 0;
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            if (size - i >= 8) {
                // Copied with memcpy because bytes + i need not be aligned for a uint64_t.
                uint64_t block;
                std::memcpy(&block, bytes + i, 8);
                // Taking 1 from each byte sets the high bit of a zero byte (00 becomes FF), while
                // 01 to 7F stay below 80. A borrow may mark the byte above a zero one as well,
                // which does no harm: the test only asks whether any byte is marked.
                const uint64_t highBits = 0x8080808080808080ULL;
                // No byte with its high bit set, and none zero.
                if ((block & highBits) == 0 && ((block - 0x0101010101010101ULL) & ~block & highBits) == 0) {
                    i += 8;
                    units += 8;
                    continue;
                }
            }
            // A block that fails the test above is taken byte by byte through here, until its NUL
            // or its first non-ASCII byte comes up.
            if (lead == 0)
                return std::nullopt;
            ++i;
            ++units;
            continue;
        }
        auto continuation = [&](size_t k) { return (bytes[k] & 0xC0) == 0x80; };
        // The size is checked before `continuation` looks ahead, so a sequence cut off at the end
        // is not read past. Two-byte leads start at C2, because C0 and C1 could only begin
        // overlong forms of ASCII.
        if (lead >= 0xC2 && lead <= 0xDF && size - i >= 2 && continuation(i + 1)) {
            i += 2;
            ++units;
            continue;
        }
        // Three bytes, neither overlong (E0 80–9F) nor a surrogate (ED A0–BF).
        if ((lead & 0xF0) == 0xE0 && size - i >= 3 && continuation(i + 1) && continuation(i + 2)
            && !(lead == 0xE0 && bytes[i + 1] < 0xA0) && !(lead == 0xED && bytes[i + 1] > 0x9F)) {
            i += 3;
            ++units;
            continue;
        }
        // What gets here is a four-byte character or broken UTF-8. Four bytes make a code point
        // above U+FFFF, a surrogate pair in UTF-16, hence two units.
        const size_t length = base::utf8::read(text, i).length;
        if (length != 4)
            return std::nullopt;
        i += 4;
        units += 2;
    }
    return units;
}

} // namespace

AttributedString::AttributedString(std::string_view text, TextAttributes attributes)
    : AttributedString(text, std::make_shared<const TextAttributes>(std::move(attributes)))
{
}

AttributedString::AttributedString(std::string_view text, std::shared_ptr<const TextAttributes> attributes)
{
    adopt(std::string(text), std::move(attributes));
}

std::optional<size_t> AttributedString::keptLength(std::string_view text)
{
    return cleanUtf16Length(text);
}

// Takes a text that is already measured. Neither its form nor its length is checked here, so the
// text must be one keptLength accepts, with the length it returned; otherwise ranges would map to
// the wrong bytes. `runs` only reserves room.
AttributedString::AttributedString(
    Measured&& text, std::shared_ptr<const TextAttributes> attributes, size_t runs)
    : text_(std::move(text.text))
    , length_(text.length)
{
    runs_.reserve(runs);
    if (length_ > 0)
        runs_.push_back({0, attributes ? std::move(attributes) : std::make_shared<const TextAttributes>()});
}

// For constructors only: it appends the first run and so expects runs_ to be empty. A text that
// needs repair is measured after the repair, which can change its length.
void AttributedString::adopt(std::string&& text, std::shared_ptr<const TextAttributes> attributes)
{
    if (const std::optional<size_t> units = cleanUtf16Length(text)) {
        text_ = std::move(text);
        length_ = *units;
    } else {
        text_ = detail::cleanUtf8(text);
        length_ = base::utf16Length(text_);
    }
    // Null attributes become an empty set, since the other methods dereference a run's attributes
    // without a check.
    if (length_ > 0)
        runs_.push_back({0, attributes ? std::move(attributes) : std::make_shared<const TextAttributes>()});
}

AttributedString AttributedString::withAttachment(TextAttachment attachment)
{
    TextAttributes attributes;
    attributes.attachment = std::move(attachment);
    // The text is a single three-byte character, so the attachment takes up one UTF-16 unit and
    // can be found, replaced or cut out like any other character.
    return AttributedString("\xEF\xBF\xBC", std::move(attributes));
}

Range AttributedString::clamp(Range range) const
{
    size_t start = std::min(range.location, length_);
    // The length is compared with what remains after start, so location + length is never formed
    // and cannot overflow: {8, SIZE_MAX} on a length of 10 gives {8, 2}.
    size_t length = std::min(range.length, length_ - start);
    return {start, length};
}

const TextAttributes& AttributedString::attributesAt(size_t index, Range* effectiveRange) const
{
    // The end of the text is no character, so index == length_ gives the empty set too, not the
    // last run's attributes.
    if (index >= length_ || runs_.empty()) {
        if (effectiveRange)
            *effectiveRange = {length_, 0};
        return emptyAttributes();
    }
    // Finds the first run that starts after index; the one before it holds index, and exists
    // because the first run starts at 0. With starts 0, 5 and 9, index 5 gives the run from 5 to
    // 9.
    auto it = std::upper_bound(
        runs_.begin(), runs_.end(), index, [](size_t i, const StoredRun& run) { return i < run.start; });
    --it;
    if (effectiveRange) {
        size_t end = (it + 1 == runs_.end()) ? length_ : (it + 1)->start;
        *effectiveRange = {it->start, end - it->start};
    }
    return *it->attributes;
}

// The attribute pointers are borrowed from this string, so they are to be used before its runs
// change.
std::vector<AttributedString::Run> AttributedString::runs() const
{
    std::vector<Run> out;
    out.reserve(runs_.size());
    for (size_t i = 0; i < runs_.size(); ++i) {
        size_t end = i + 1 < runs_.size() ? runs_[i + 1].start : length_;
        out.push_back({{runs_[i].start, end - runs_[i].start}, runs_[i].attributes.get()});
    }
    return out;
}

// Makes a run start at index and returns its position, or runs_.size() for an index at or past the
// end. With starts 0 and 5, index 3 inserts a run at 3 and returns 1. Both halves share one
// attribute set, so the caller must coalesce afterwards.
size_t AttributedString::splitAt(size_t index)
{
    if (index >= length_)
        return runs_.size();
    auto it = std::upper_bound(
        runs_.begin(), runs_.end(), index, [](size_t i, const StoredRun& run) { return i < run.start; });
    size_t position = static_cast<size_t>(it - runs_.begin()) - 1;
    if (runs_[position].start == index)
        return position;
    runs_.insert(
        runs_.begin() + static_cast<std::ptrdiff_t>(position) + 1, {index, runs_[position].attributes});
    return position + 1;
}

// Merges equal neighbours among the runs at positions [first, end) and the one on either side.
void AttributedString::coalesce(size_t first, size_t end)
{
    // The runs before and after may now equal them.
    first = first > 0 ? first - 1 : 0;
    end = std::min(end + 1, runs_.size());
    if (end <= first + 1)
        return;
    // `kept` is the last run that stays. Dropping an equal run is enough, as the kept one then
    // reaches to the next start: sets A, A, B, B at 0, 2, 4, 6 leave A at 0 and B at 4.
    size_t kept = first;
    for (size_t i = first + 1; i < end; ++i) {
        // The pointers are compared first, as split runs share a set and need no comparison field
        // by field.
        if (runs_[i].attributes == runs_[kept].attributes || *runs_[i].attributes == *runs_[kept].attributes)
            continue;
        if (++kept != i)
            runs_[kept] = std::move(runs_[i]);
    }
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(kept + 1),
        runs_.begin() + static_cast<std::ptrdiff_t>(end));
}

// Gives the text from index to its end one attribute set, dropping the runs that start there or
// later. Text styled from left to right thus needs no split and no coalesce.
void AttributedString::setAttributesFrom(size_t index, TextAttributes attributes)
{
    if (index >= length_)
        return;
    // The first run starts at 0: it goes only when the index is 0 too.
    while (!runs_.empty() && runs_.back().start >= index)
        runs_.pop_back();
    // With the later runs gone, the last one already reaches to the end, so equal attributes need
    // no new run.
    if (!runs_.empty() && *runs_.back().attributes == attributes)
        return;
    // Runs often take turns (a word marked in plain text): the run before the last may already hold
    // the same values, to share.
    if (runs_.size() >= 2 && *runs_[runs_.size() - 2].attributes == attributes) {
        runs_.push_back({index, runs_[runs_.size() - 2].attributes});
        return;
    }
    runs_.push_back({index, std::make_shared<const TextAttributes>(std::move(attributes))});
}

// As above for a set the caller already shares, so no earlier run is searched for an equal one.
void AttributedString::setAttributesFrom(size_t index, std::shared_ptr<const TextAttributes> attributes)
{
    if (index >= length_)
        return;
    if (!attributes)
        attributes = std::make_shared<const TextAttributes>();
    while (!runs_.empty() && runs_.back().start >= index)
        runs_.pop_back();
    if (!runs_.empty() && (runs_.back().attributes == attributes || *runs_.back().attributes == *attributes))
        return;
    runs_.push_back({index, std::move(attributes)});
}

void AttributedString::forEachRunIn(Range range, const std::function<void(TextAttributes&)>& change)
{
    range = clamp(range);
    if (range.length == 0)
        return;
    // The start is split first: the second split can only insert behind it, so `first` stays
    // right. In the other order, a run inserted at the start would shift `last`.
    size_t first = splitAt(range.location);
    size_t last = splitAt(range.end());
    for (size_t i = first; i < last; ++i) {
        // The set may be shared with other runs and other strings, so the change is made to a
        // copy.
        auto changed = std::make_shared<TextAttributes>(*runs_[i].attributes);
        change(*changed);
        runs_[i].attributes = std::move(changed);
    }
    // Changed runs may now equal each other or a neighbour, and the splits may have left equal
    // halves.
    coalesce(first, last);
}

void AttributedString::setAttributes(const TextAttributes& attributes, Range range)
{
    forEachRunIn(range, [&](TextAttributes& run) { run = attributes; });
}

void AttributedString::addAttributes(const TextAttributes& attributes, Range range)
{
    forEachRunIn(range, [&](TextAttributes& run) { run.merge(attributes); });
}

void AttributedString::addFont(const Font& font, Range range)
{
    forEachRunIn(range, [&](TextAttributes& run) { run.font = font; });
}

void AttributedString::addForegroundColor(const Color& color, Range range)
{
    forEachRunIn(range, [&](TextAttributes& run) { run.foregroundColor = color; });
}

void AttributedString::addParagraphStyle(const ParagraphStyle& style, Range range)
{
    forEachRunIn(range, [&](TextAttributes& run) { run.paragraphStyle = style; });
}

void AttributedString::addInlineBox(const InlineBox& box, Range range)
{
    forEachRunIn(range, [&](TextAttributes& run) { run.inlineBox = box; });
}

void AttributedString::addCustom(const std::string& name, std::any value, Range range)
{
    // std::any has no equality, so all runs of the range get the same object; that lets them
    // compare equal and merge again.
    auto shared = std::make_shared<const std::any>(std::move(value));
    forEachRunIn(range, [&](TextAttributes& run) { run.custom[name] = shared; });
}

void AttributedString::removeCustom(std::string_view name, Range range)
{
    forEachRunIn(range, [&](TextAttributes& run) {
        auto it = run.custom.find(name);
        if (it != run.custom.end())
            run.custom.erase(it);
    });
}

void AttributedString::replaceCharacters(Range range, std::string_view text)
{
    // A location past the end is ignored, while one at the end appends.
    if (range.location > length_)
        return;
    range = snapToCodePoints(text_, clamp(range));
    // The new characters take the attributes of the first replaced one, or of their neighbour.
    size_t from = range.length > 0 ? range.location : (range.location > 0 ? range.location - 1 : 0);
    // Text put in at 5 takes the attributes at 4. In an empty string attributesAt gives the empty
    // set, so the new text starts plain.
    AttributedString replacement(text, attributesAt(from));
    replaceCharacters(range, replacement);
}

void AttributedString::replaceCharacters(Range range, const AttributedString& replacement)
{
    if (range.location > length_)
        return;
    // A copy, so that the steps below can change this string without changing the replacement they
    // read.
    if (&replacement == this)
        return replaceCharacters(range, AttributedString(replacement));
    range = snapToCodePoints(text_, clamp(range));
    // Both byte offsets are taken before text_ changes, while the range still describes it.
    size_t startByte = base::utf8OffsetForUtf16(text_, range.location);
    size_t endByte = base::utf8OffsetForUtf16(text_, range.end());

    std::vector<StoredRun> runs;
    runs.reserve(runs_.size() + replacement.runs_.size() + 1);
    for (const StoredRun& run : runs_) {
        // The last run taken here may reach into the range; it needs no trimming, because the next
        // start pushed ends it.
        if (run.start >= range.location)
            break;
        runs.push_back(run);
    }
    for (const StoredRun& run : replacement.runs_)
        runs.push_back({range.location + run.start, run.attributes});
    // Where the old end of the range now lies. With runs at 0 and 6 in a length of 10, replacing
    // {4, 4} by one unit makes it 5: the run at 6 is clipped to 8 and moves to 5, and the new
    // length is 7.
    size_t shiftedEnd = range.location + replacement.length_;
    for (size_t i = 0; i < runs_.size(); ++i) {
        size_t end = i + 1 < runs_.size() ? runs_[i + 1].start : length_;
        if (end <= range.end())
            continue;
        size_t start = std::max(runs_[i].start, range.end());
        runs.push_back({start - range.end() + shiftedEnd, runs_[i].attributes});
    }

    text_.replace(startByte, endByte - startByte, replacement.text_);
    length_ = length_ - range.length + replacement.length_;
    runs_ = std::move(runs);
    // The joins at either end of the replacement may bring equal runs together, and an empty
    // replacement may leave a run split in two.
    coalesce(0, runs_.size());
}

// The result can be longer than asked, as the range is widened to whole code points. Its runs
// share their attribute sets with this string.
AttributedString AttributedString::substring(Range range) const
{
    AttributedString out;
    if (range.location > length_)
        return out;
    range = snapToCodePoints(text_, clamp(range));
    size_t startByte = base::utf8OffsetForUtf16(text_, range.location);
    size_t endByte = base::utf8OffsetForUtf16(text_, range.end());
    out.text_ = text_.substr(startByte, endByte - startByte);
    out.length_ = range.length;
    for (size_t i = 0; i < runs_.size(); ++i) {
        size_t end = i + 1 < runs_.size() ? runs_[i + 1].start : length_;
        if (end <= range.location || runs_[i].start >= range.end())
            continue;
        // The first run is clipped to the start of the range, so the result's runs begin at 0
        // again.
        size_t start = std::max(runs_[i].start, range.location);
        out.runs_.push_back({start - range.location, runs_[i].attributes});
    }
    return out;
}

// Runs are compared one by one, which relies on edits having merged equal neighbours: the same
// styling split differently would compare unequal.
bool AttributedString::operator==(const AttributedString& other) const
{
    if (text_ != other.text_ || runs_.size() != other.runs_.size())
        return false;
    for (size_t i = 0; i < runs_.size(); ++i) {
        if (runs_[i].start != other.runs_[i].start || !(*runs_[i].attributes == *other.runs_[i].attributes))
            return false;
    }
    return true;
}

} // namespace gfx
