/*
 * Turns typed price texts into shown ones, takes their unit off again and checks them against the
 * limits, and also cuts the free summary. Everything works on the digits as text until Money or
 * Points parses them for the range check. A price gets its unit from refresh when editing ends and
 * loses it in withoutUnitForEditing when editing starts again; number and the checks take it off
 * only at the end of the text. All of them must be given the same currency name, or a points price
 * keeps a tail that the check refuses.
 */
#include "composer/publish/PaidPrice.h"

#include "richtext/core/KRCoreTextRegularMatch.h"

#include "base/Utf16.h"
#include "base/WholeNumber.h"

namespace paid_price {

namespace {

// Both parts are views into the parsed text and are valid only as long as that text lives.
struct Decimal {
    std::string_view whole;
    std::string_view fraction;
    bool point = false;
};

// Digits, at most one point, at least one digit; nothing else.
std::optional<Decimal> plainDecimal(std::string_view text)
{
    Decimal decimal;
    const size_t point = text.find('.');
    decimal.point = point != std::string_view::npos;
    decimal.whole = text.substr(0, point);
    if (decimal.point)
        decimal.fraction = text.substr(point + 1);
    // A second point lands in the fraction and fails the digit test, so "1.2.3" is refused. "5."
    // and ".5" pass with one side empty, while "." alone has no digit and does not.
    if (!base::onlyDigits(decimal.whole) || !base::onlyDigits(decimal.fraction)
        || decimal.whole.size() + decimal.fraction.size() == 0)
        return std::nullopt;
    return decimal;
}

// Leading zeros off, one kept.
std::string trimmedWhole(std::string_view whole)
{
    // "007" gives "7"; "000" and an empty whole part both give "0", so ".5" can become "0.50".
    const size_t first = whole.find_first_not_of('0');
    return first == std::string_view::npos ? std::string("0") : std::string(whole.substr(first));
}

// Two decimals, half up on the digits themselves; a carry may reach the whole part.
std::string twoDecimals(const Decimal& decimal)
{
    // Whole part and two decimals are joined into one run of digits so that a carry can cross the
    // point. "5.555" becomes "555", then "556", and is split again as "5.56".
    std::string digits = trimmedWhole(decimal.whole);
    std::string fraction(decimal.fraction.substr(0, 2));
    fraction.resize(2, '0');
    digits += fraction;
    // Only the third decimal decides, so "1.0049" stays "1.00".
    if (decimal.fraction.size() > 2 && decimal.fraction[2] >= '5') {
        size_t i = digits.size();
        while (i > 0) {
            --i;
            // The first digit from the right that is not 9 takes the carry. For "9.999" the run
            // "999" turns to "000", a 1 is put in front, and "1000" is split as "10.00".
            if (digits[i] != '9') {
                ++digits[i];
                break;
            }
            digits[i] = '0';
            if (i == 0)
                digits.insert(digits.begin(), '1');
        }
    }
    const size_t split = digits.size() - 2;
    return digits.substr(0, split) + "." + digits.substr(split);
}

bool contains(std::string_view text, std::string_view part)
{
    // An empty part counts as absent. find would report it in any text, and refresh would then
    // skip the trimming when there is no currency name.
    return !part.empty() && text.find(part) != std::string_view::npos;
}

std::string_view withoutSuffix(std::string_view text, std::string_view suffix)
{
    if (!suffix.empty() && text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix)
        text.remove_suffix(suffix.size());
    return text;
}

} // namespace

std::string moneyUnit()
{
    // Never empty, because the key itself steps in; the searches for the unit rely on that.
    std::string unit = localized(kYuan);
    return unit.empty() ? std::string(kYuan) : unit;
}

std::string refresh(std::string_view text, Kind kind, std::string_view currencyName)
{
    if (text.empty())
        return std::string();
    if (kind == Kind::Money) {
        const std::string unit = moneyUnit();
        // A text that already has its unit comes back unchanged, so refresh can run any number of
        // times on the same field.
        if (contains(text, unit))
            return std::string(text);
        const auto decimal = plainDecimal(text);
        // Only a text with a point is rewritten: "5" becomes "5元", "5." becomes "5.00元" and ".5"
        // becomes "0.50元".
        std::string shown = decimal && decimal->point ? twoDecimals(*decimal) : std::string(text);
        return shown + unit;
    }
    if (contains(text, currencyName))
        return std::string(text);
    const auto decimal = plainDecimal(text);
    // The fraction is cut, not rounded. ".5" turns into 0 points, which checkPoints then refuses
    // as below the minimum.
    std::string shown = decimal && decimal->point ? trimmedWhole(decimal->whole) : std::string(text);
    return shown + std::string(currencyName);
}

std::string withoutUnitForEditing(std::string_view text, std::string_view currencyName)
{
    // Cuts at the first unit found and drops whatever follows it. The money unit is looked for
    // first, whatever the price's kind.
    if (const size_t at = text.find(moneyUnit()); at != std::string_view::npos)
        return std::string(text.substr(0, at));
    if (!currencyName.empty())
        if (const size_t at = text.find(currencyName); at != std::string_view::npos)
            return std::string(text.substr(0, at));
    return std::string(text);
}

std::string number(std::string_view priceText, Kind kind, std::string_view currencyName)
{
    // Only one unit at the very end is removed. In "5元6" it stays in the text, which the checks
    // then refuse.
    const std::string unit = kind == Kind::Money ? moneyUnit() : std::string(currencyName);
    return std::string(withoutSuffix(priceText, unit));
}

std::optional<Money> checkMoney(std::string_view priceText)
{
    const std::string unit = moneyUnit();
    const std::string_view text = withoutSuffix(priceText, unit);
    const auto decimal = plainDecimal(text);
    // Both sides of a point hold digits: "5." and ".5" are what the refresh rewrites, not prices.
    if (!decimal || decimal->whole.empty() || (decimal->point && decimal->fraction.empty()))
        return std::nullopt;
    const auto money = Money::parse(text);
    // Units are fen here: "0.01" is 1 and "10000" is 1000000, both accepted, while "0" and
    // "10000.01" are refused.
    if (!money || money->units() < kMinFen || money->units() > kMaxFen)
        return std::nullopt;
    return money;
}

std::optional<Points> checkPoints(std::string_view priceText, std::string_view currencyName)
{
    const std::string_view text = withoutSuffix(priceText, currencyName);
    // No point is allowed, so "12.0" is refused although its value is whole; refresh has already
    // cut such a text to "12".
    if (text.empty() || !base::onlyDigits(text))
        return std::nullopt;
    const auto points = Points::parse(text);
    if (!points || points->units() < kMinPoints || points->units() > kMaxPoints)
        return std::nullopt;
    return points;
}

bool isInputOK(std::string_view priceText, Kind kind, std::string_view currencyName)
{
    return kind == Kind::Money ? checkMoney(priceText).has_value()
                               : checkPoints(priceText, currencyName).has_value();
}

} // namespace paid_price

std::string paidSummaryPreset(std::string_view content)
{
    // The first text element settles the result, even when it is short; later ones are never
    // joined to it.
    for (const auto& element : KRCoreTextRegularMatch::arrayFromString(content)) {
        if (element->kind != KRCoreTextRegularMatch::Text)
            continue;
        // Stray bytes become U+FFFD, so what is cut and counted is well-formed.
        const std::string text = base::fromUtf16(base::toUtf16(element->string));
        if (base::utf16Length(text) <= kPaidSummaryUnits)
            return text;
        // Whole characters only: a pair of surrogates or a joined emoji is kept or left out as one.
        size_t keep = 0;
        // keep moves from one character end to the next. If an emoji covers units 59 to 61, its
        // end is past 60 and the cut falls at 59.
        for (const auto& range : base::composedCharacterRanges(text)) {
            if (range.end() > kPaidSummaryUnits)
                break;
            keep = range.end();
        }
        return base::utf16Substring(text, 0, keep);
    }
    // A post without any text element gets an empty summary.
    return std::string();
}
