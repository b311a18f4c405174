#pragma once

#include "core/util/Amount.h"

#include "base/Json.h"
#include "gfx/Color.h"
#include "net/RequestScope.h"
#include "ui/Button.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

// What the wallet's form pages share: their colours and texts, the picture code, the title widths,
// the confirm footer.
namespace walletforms {

inline const ui::Color kBackground = ui::Color::rgb(244, 244, 244);
inline const ui::Color kRowText = ui::Color::rgb(35, 35, 35);
inline const ui::Color kPrice = ui::Color::rgb(255, 72, 47);
inline const ui::Color kGreen = ui::Color::rgb(63, 192, 0);
inline const ui::Color kGrey = ui::Color::rgb(181, 181, 182);
inline constexpr int kValueTag = 101;
inline constexpr int kInputTag = 121;
inline constexpr int kSelectTag = 66;
// The picture code's button, for a tour that types what it shows.
inline constexpr const char* kCodeButtonIdentifier = "validateCode";
inline constexpr const char* kCodeInputIdentifier = "validateCodeInput";

// The main screen's width, which the rows' frames follow.
double screenWidth();

// An opener's replacement text when it set one, else the page's own.
std::string diyOr(const std::string& diy, const std::string& fallback);
// The localised text of a Chinese key.
std::string tr(const std::string& key);

// Title widths by the number of characters: a currency name (3: 95, 4: 120, else 80); a reward's
// currency name (5: 145, 6: 170, else as a currency name); a title itself (5: 95, 6: 120, else 80).
double nameTitleWidth(const std::string& name);
double rewardTitleWidth(const std::string& name);
double textTitleWidth(const std::string& title);

// The four-symbol code a page draws and shows, checked against what the member typed.
class PictureCode {
public:
    static constexpr const char* kAlphabet = "23456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr int kLength = 4;

    // A new code; it replaces the one shown.
    const std::string& draw();
    const std::string& shown() const { return shown_; }
    // The typed text in upper case equals the code shown.
    bool accepts(const std::string& typed) const;

private:
    std::string shown_;
};
// A uniform draw over the alphabet, shared by every page.
std::mt19937& codeSource();

// The black code button, 70 × 32; touching it draws a new code.
std::shared_ptr<ui::Button> makeCodeButton(std::function<void(ui::Button&)> tapped);

// The page's confirm button in its 64-point footer: green, 48 high, page width − 24 wide.
std::shared_ptr<ui::View> confirmFooter(
    double pageWidth, const std::string& title, std::function<void()> tapped, std::shared_ptr<ui::Button>* made);
void setButtonActive(ui::Button& button, bool active);
// A money button held by its tap while its request is on its way: greyed, with a spinner before its
// title, taking no touch, until the reply or the request's time-out. `waiting` false gives the
// button its green and its touches back.
void setWaiting(ui::Button& button, bool waiting);
// Whether the button shows that its request is on its way.
bool isWaitingForTesting(ui::Button& button);
// The "当前总数:" line of a page's first header: caption at x 12, the balance right after it.
std::shared_ptr<ui::View> balanceHeader(double pageWidth, const std::string& caption, double captionWidth,
    const std::string& balance, double balanceWidth, double height = 32);
// The same line added to `header` at `y`. The caption takes `captionWidth`, or its words' width when
// they need more (up to half the page), and the balance follows it.
void addBalanceLine(ui::View& header, double y, const std::string& caption, double captionWidth,
    const std::string& balance, double balanceWidth, double height);
// An empty header or footer.
std::shared_ptr<ui::View> emptyView();

// The order was prepared for this app kind and this member.
bool identityMatches(const std::string& appKind, const std::string& uid);
// The goods entries of a list handed over (an array of objects), else none.
base::Json goodsOf(const base::Json& list);

// Whether a typed amount is one: decimal digits with at most one point and nothing else ("12",
// "12.5", ".5"); blanks, signs, exponents and a second point are not amounts.
bool isPlainAmount(std::string_view typed);

// The price in yuan of an amount of currency typed on the charge page, at `rate` units a yuan; a
// typed text that is no plain amount prices nothing.
struct ChargePrice {
    bool valid = false;
    std::string text; // what the price row shows
    std::string integral; // the amount bought, as sent
    Money payMoney; // the price, rounded half up to the fen
};
ChargePrice chargePrice(const std::string& typed, const std::string& currencyType, long long rate);
// An amount in yuan as the member's language writes one ("10元", "10 yuan", "སྒོར་10").
std::string yuan(const std::string& amount);

// A decimal text's money value cut to whole yuan ("12.5" is 12), as an integer value reads it.
Money wholeYuan(Money amount);

} // namespace walletforms

namespace walletforms {
// The leading whole number of a text, as an integer value reads it ("12.5" is 12, "abc" 0).
long long integerValue(const std::string& text);
// An amount of a text compared as a number: the typed value, zero when none reads.
Money moneyValue(const std::string& text);
} // namespace walletforms
