/*
 * Holds what the wallet form pages share: title column widths, the picture code, button states,
 * footer and balance views, and the arithmetic that turns a typed amount into a price. A price
 * goes from isPlainAmount, which rejects anything but digits and one point, through
 * leadingDecimal, which splits the digits, to chargePrice, which works in whole numbers without
 * floating point. A button's waiting state lives in the button itself, as a tagged spinner and its
 * touch flag, so pages keep no record of it.
 */
#include "wallet/forms/FormKit.h"

#include "core/util/BrintUtil.h"
#include "core/util/LocalizedFilled.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/text/LabelSize.h"

#include "base/JsonValue.h"
#include "base/Utf16.h"
#include "gfx/TextMeasure.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace walletforms {

double screenWidth()
{
    return ui::Screen::main().bounds().width();
}

std::string diyOr(const std::string& diy, const std::string& fallback)
{
    return diy.empty() ? fallback : diy;
}

std::string tr(const std::string& key)
{
    return QLLocalizable::localizedString(key);
}

// Length is counted in UTF-16 units, not bytes, so three Chinese characters count as 3 and get 95.
// Lengths other than 3 and 4, shorter or longer, share the 80 column.
double nameTitleWidth(const std::string& name)
{
    switch (base::utf16Length(name)) {
    case 3:
        return 95;
    case 4:
        return 120;
    default:
        return 80;
    }
}

// Adds two longer cases to nameTitleWidth: 3 units still give 95 and 4 give 120, while 7 fall back
// to 80.
double rewardTitleWidth(const std::string& name)
{
    switch (base::utf16Length(name)) {
    case 5:
        return 145;
    case 6:
        return 170;
    default:
        return nameTitleWidth(name);
    }
}

double textTitleWidth(const std::string& title)
{
    switch (base::utf16Length(title)) {
    case 5:
        return 95;
    case 6:
        return 120;
    default:
        return 80;
    }
}

// One generator for the whole process, seeded at the first call; later codes continue its sequence
// instead of seeding again.
std::mt19937& codeSource()
{
    static std::mt19937 source{std::random_device{}()};
    return source;
}

// Replaces the code held in shown_, so the previous one is no longer accepted once a new one is
// drawn.
const std::string& PictureCode::draw()
{
    static const std::string alphabet = kAlphabet;
    // Both ends of the distribution are inclusive, hence the size less one.
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string code;
    for (int i = 0; i < kLength; ++i)
        code += alphabet[pick(codeSource())];
    shown_ = std::move(code);
    return shown_;
}

// Only the typed side is upper-cased, so letter case is ignored just as long as kAlphabet has no
// lower-case letters. Until a code is drawn shown_ is empty and nothing passes, not even an empty
// text.
bool PictureCode::accepts(const std::string& typed) const
{
    if (shown_.empty() || typed.size() != shown_.size())
        return false;
    for (size_t i = 0; i < typed.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(typed[i])) != static_cast<unsigned char>(shown_[i]))
            return false;
    }
    return true;
}

std::shared_ptr<ui::Button> makeCodeButton(std::function<void(ui::Button&)> tapped)
{
    auto button = ui::Button::make();
    button->accessibilityIdentifier = kCodeButtonIdentifier;
    button->setBackgroundColor(ui::Color::black());
    button->setTitleColor(ui::Color::rgb(255, 255, 255));
    button->setCornerRadius(5);
    button->setClipsToBounds(true);
    // The button reaches the callback through the event's control. Capturing its shared_ptr in its
    // own handler would form a cycle and keep it alive.
    button->addTarget(ui::TouchUpInside, [tapped = std::move(tapped)](ui::Control& control) {
        if (auto* self = dynamic_cast<ui::Button*>(&control))
            tapped(*self);
    });
    return button;
}

// This and setWaiting both paint the background, so the later call decides the colour. They block
// touches by different flags: enabled here, user interaction there.
void setButtonActive(ui::Button& button, bool active)
{
    button.setEnabled(active);
    button.setBackgroundColor(active ? kGreen : kGrey);
}

namespace {

// Marks the spinner among the button's subviews. Another subview with this tag could be found in
// its place, and the cast would then give null.
constexpr int kWaitingTag = 9107;

std::shared_ptr<ui::ActivityIndicatorView> waitingSpinner(ui::Button& button)
{
    return std::dynamic_pointer_cast<ui::ActivityIndicatorView>(button.viewWithTag(kWaitingTag));
}

} // namespace

// The spinner is made at the first wait and reused for later ones. Ending a wait that never began
// just restores touches and the green colour.
void setWaiting(ui::Button& button, bool waiting)
{
    auto spinner = waitingSpinner(button);
    if (waiting && !spinner) {
        spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::White);
        spinner->setTag(kWaitingTag);
        const ui::Size size = spinner->sizeThatFits({0, 0});
        // Centres the spinner vertically: a 20 high spinner in a 48 high button sits at 14. The
        // button needs its frame before the first wait, as the position isn't worked out again
        // here.
        spinner->setFrame({12, (button.bounds().height() - size.height) / 2, size.width, size.height});
        button.addSubview(spinner);
    }
    button.setUserInteractionEnabled(!waiting);
    button.setBackgroundColor(waiting ? kGrey : kGreen);
    if (!spinner)
        return;
    if (waiting)
        spinner->startAnimating();
    else
        spinner->stopAnimating();
}

bool isWaitingForTesting(ui::Button& button)
{
    auto spinner = waitingSpinner(button);
    return spinner && spinner->isAnimating() && !button.isUserInteractionEnabled();
}

// The button keeps 12 points free on each side, so a 320 wide page gives it 296. Pass null for
// `made` when the button isn't needed afterwards; otherwise it shares ownership with the footer.
std::shared_ptr<ui::View> confirmFooter(
    double pageWidth, const std::string& title, std::function<void()> tapped, std::shared_ptr<ui::Button>* made)
{
    auto footer = std::make_shared<ui::View>(ui::Rect{0, 0, pageWidth, 64});
    auto button = ui::Button::make();
    button->setFrame({12, 16, pageWidth - 24, 48});
    button->setBackgroundColor(kGreen);
    button->setTitle(title);
    button->setTitle(title, ui::StateDisabled);
    button->setTitleColor(ui::Color::rgb(255, 255, 255));
    button->setTitleColor(ui::Color::rgb(255, 255, 255), ui::StateDisabled);
    button->setCornerRadius(5);
    button->setClipsToBounds(true);
    button->addTarget(ui::TouchUpInside, [tapped = std::move(tapped)](ui::Control&) { tapped(); });
    footer->addSubview(button);
    if (made)
        *made = button;
    return footer;
}

// `height` is that of the labels; the header itself is 64 high whatever is passed.
std::shared_ptr<ui::View> balanceHeader(double pageWidth, const std::string& caption, double captionWidth,
    const std::string& balance, double balanceWidth, double height)
{
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, pageWidth, 64});
    addBalanceLine(*header, 0, caption, captionWidth, balance, balanceWidth, height);
    return header;
}

// Reads the page width from the header's bounds, so the header must have its frame by now.
void addBalanceLine(ui::View& header, double y, const std::string& caption, double captionWidth,
    const std::string& balance, double balanceWidth, double height)
{
    const gfx::Font font = gfx::Font::systemFont(12);
    const double pageWidth = header.bounds().width();
    // "Total:" outgrows the Chinese design's column in Tibetan.
    const double wide = std::min(std::max(captionWidth, std::ceil(gfx::textWidth(caption, font)) + 6),
        std::max(captionWidth, pageWidth / 2));
    // `wide` is never below captionWidth, and grows to at most half the page. With a captionWidth
    // of 50 on a 320 page, a caption measuring 80 gets 86 and one measuring 200 gets 160; the
    // balance label starts where that column ends.
    auto captionLabel = std::make_shared<ui::Label>(ui::Rect{12, y, wide, height});
    captionLabel->setFont(font);
    captionLabel->setText(caption);
    LabelSize::growToShowLetters(*captionLabel);
    header.addSubview(captionLabel);
    auto balanceLabel = std::make_shared<ui::Label>(ui::Rect{12 + wide, y, balanceWidth, height});
    balanceLabel->setFont(font);
    balanceLabel->setText(balance);
    header.addSubview(balanceLabel);
}

std::shared_ptr<ui::View> emptyView()
{
    return std::make_shared<ui::View>(ui::Rect{0, 0, 1, 1});
}

// An empty uid is refused before the comparison, otherwise it would match an empty device id.
bool identityMatches(const std::string& appKind, const std::string& uid)
{
    return appKind == QuilTools::getApp_kind() && !uid.empty() && uid == BrintUtil::getUdidStr();
}

// Gives an array for any input, so callers can loop over it without checks. Entries that aren't
// objects are dropped, which means positions may differ from those in `list`.
base::Json goodsOf(const base::Json& list)
{
    base::Json goods = base::Json::array();
    if (!list.is_array())
        return goods;
    for (const auto& entry : list) {
        if (entry.is_object())
            goods.push_back(entry);
    }
    return goods;
}

namespace {

// The leading plain decimal of a typed text, as a reader of numbers takes it: blanks, a sign,
// digits with at most one point. Trailing zeros of the fraction are dropped.
struct TypedDecimal {
    bool negative = false;
    // Without leading zeros; empty stands for zero, as for "000" or ".5".
    std::string whole;
    std::string fraction;
};

// Stops at the first character that doesn't fit and never fails: " -007.50x" gives negative, "7"
// and "5", while "abc" leaves both parts empty. The digits stay text so that callers can check
// their count before std::stoll, which throws on overflow.
TypedDecimal leadingDecimal(const std::string& text)
{
    TypedDecimal out;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        out.negative = text[i++] == '-';
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        out.whole += text[i++];
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            out.fraction += text[i++];
    }
    while (!out.fraction.empty() && out.fraction.back() == '0')
        out.fraction.pop_back();
    const size_t lead = out.whole.find_first_not_of('0');
    out.whole = lead == std::string::npos ? std::string() : out.whole.substr(lead);
    return out;
}

ChargePrice offWith(std::string text)
{
    ChargePrice price;
    price.text = std::move(text);
    return price;
}

} // namespace

// Accepts "5." and ".5"; refuses an empty text, a lone ".", signs, blanks, "1e3" and a second
// point.
bool isPlainAmount(std::string_view typed)
{
    bool point = false;
    bool digit = false;
    for (char c : typed) {
        if (c == '.' && !point)
            point = true;
        else if (c >= '0' && c <= '9')
            digit = true;
        else
            return false;
    }
    return digit;
}

std::string yuan(const std::string& amount)
{
    return localizedFilled("%@元", {amount});
}

// Type "1" is sold in whole multiples of the rate, type "2" with up to two decimals. `valid` is
// set on the two paths that reach a payable price; the other returns carry only the text to show.
ChargePrice chargePrice(const std::string& typed, const std::string& currencyType, long long rate)
{
    const std::string zero = yuan("0");
    const std::string limit = tr("额度不能超过5000");
    // Refusing a rate below 1 also guards the divisions by `rate` further down.
    if (rate < 1 || (currencyType != "1" && currencyType != "2"))
        return offWith(zero);
    if (!isPlainAmount(typed))
        return offWith(zero);
    const TypedDecimal decimal = leadingDecimal(typed);
    if (decimal.whole.empty() && decimal.fraction.empty())
        return offWith(zero);
    // Beyond 15 whole digits no amount is under the limit at any rate a currency has.
    if (decimal.whole.size() > 15)
        return offWith(limit);
    const long long whole = decimal.whole.empty() ? 0 : std::stoll(decimal.whole);
    if (currencyType == "1") {
        // Comes before the limit, so at rate 100 an amount of 600050 is told about the multiple,
        // not about 5000.
        if (!decimal.fraction.empty() || whole % rate != 0)
            return offWith(tr("数值必须为") + std::to_string(rate) + tr("的倍数"));
        const long long quotient = whole / rate;
        // The quotient is in whole yuan and 5000 itself is allowed: at rate 100, 500000 passes and
        // 500100 doesn't.
        if (quotient >= 5001)
            return offWith(limit);
        if (whole == 0)
            return offWith(zero);
        ChargePrice price;
        price.valid = true;
        price.text = yuan(std::to_string(quotient));
        price.integral = std::to_string(whole);
        price.payMoney = Money::fromUnits(quotient * 100);
        return price;
    }
    // At rate 10, "50000.001" shows the limit and "49999.999" shows zero.
    if (decimal.fraction.size() > 2) {
        // Not payable to the fen, but past the limit the limit explains it: with a fraction, f is above
        // 5000 × r exactly when its whole part reaches 5000 × r.
        return offWith(whole / rate >= 5000 ? limit : zero);
    }
    std::string fen = decimal.fraction;
    // A fraction of "5" means fifty hundredths, so it is padded to "50"; "12.5" then becomes 1250
    // units. With at most 15 whole digits the product below stays within long long.
    fen.resize(2, '0');
    const long long units = whole * 100 + std::stoll(fen);
    // units / rate above 5000 yuan, exactly.
    const long long quotient = units / rate;
    const long long rest = units % rate;
    // The quotient is in fen, so 500000 is 5000 yuan. At rate 10, "50000" leaves no rest and
    // passes, while "50000.01" leaves a rest of 1 and is over.
    if (quotient > 500000 || (quotient == 500000 && rest != 0))
        return offWith(limit);
    if (units == 0)
        return offWith(zero);
    // Rounds half a fen up, comparing without doubling `rest`, which could overflow at a huge
    // rate. At rate 10, "0.05" is 5 units and becomes 1 fen; "0.04" becomes 0 and is turned away
    // below.
    const Money payMoney = Money::fromUnits(quotient + (rest >= rate - rest ? 1 : 0));
    // Less than half a fen buys nothing.
    if (payMoney.isZero())
        return offWith(zero);
    ChargePrice price;
    price.valid = true;
    price.payMoney = payMoney;
    price.text = yuan(price.payMoney.text());
    // The currency amount is the typed one, not recalculated from the rounded payment.
    price.integral = Money::fromUnits(units).text();
    return price;
}

// Integer division drops the fen toward zero: 1299 units become 1200, and -150 become -100.
Money wholeYuan(Money amount)
{
    return Money::fromUnits(amount.units() / 100 * 100);
}

} // namespace walletforms

namespace walletforms {

// Cuts the fraction instead of rounding, so "12.9" gives 12 and "-12.9" gives -12; a text without
// leading digits gives 0. Beyond 18 digits, leading zeros not counted, the result is held at
// 999999999999999999 with the sign kept, because std::stoll might throw.
long long integerValue(const std::string& text)
{
    const TypedDecimal decimal = leadingDecimal(text);
    if (decimal.whole.empty() || decimal.whole.size() > 18)
        return decimal.whole.empty() ? 0 : (decimal.negative ? -1 : 1) * 999999999999999999LL;
    const long long whole = std::stoll(decimal.whole);
    return decimal.negative ? -whole : whole;
}

// A text that Money::typed can't read gives a default Money instead of an error.
Money moneyValue(const std::string& text)
{
    return Money::typed(text).value_or(Money());
}

} // namespace walletforms
