/*
 * Turns a shop page's purchase object and the wallet's replies into order records, payment sheets
 * and request descriptions. A record goes from its builder through orderText, which writes it as
 * JSON in member order, and then orderField, which enciphers that text for a request's "data"
 * field. The replies then feed the trade sheet, the Alipay order and the charge sheets. Nothing
 * here sends a request or shows a sheet; callers do that with the returned values. The free
 * functions keep no state, but several read the current member, application kind or currency from
 * shared helpers, so the same purchase can give another record after those change.
 */
#include "web/payments/ShopOrders.h"

#include "core/app/CommunityCurrency.h"
#include "core/app/CommunitySite.h"
#include "core/crypto/Base64.h"
#include "core/crypto/krmsg.h"
#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

#include "base/Text.h"
#include "base/JsonValue.h"
#include "base/Utf16.h"

#include <iterator>

namespace web {

namespace {

const base::Json* shopFirstGoods(const base::Json& purchase)
{
    const base::Json* list = base::find(purchase, "list");
    // The emptiness test must come before front(), which is undefined on an empty array. The
    // result points into `purchase` and must not outlive it.
    if (!list || !list->is_array() || list->empty() || !list->front().is_object())
        return nullptr;
    return &list->front();
}

std::string shopSeller(const base::Json& purchase)
{
    std::string toUid = purchaseText(purchase, "to_uid");
    // A missing, null or empty "to_uid" all read as empty text here, so each falls to the default
    // seller.
    return toUid.empty() ? kDefaultSeller : toUid;
}

// The community site's chat addresses, up to the member.
std::string shopChatPrefix()
{
    return CommunitySite::communitySiteBase() + "app/" + QuilTools::getApp_kindNoTolvex() + "/chat/";
}

// Both parties' chat addresses of an order.
struct ShopParties {
    std::string payer;
    std::string seller;
};

ShopParties shopParties(const base::Json& purchase, const std::string& sellerName)
{
    const std::string prefix = shopChatPrefix();
    const QuilTools::Member member = QuilTools::getMember();
    // Member 7 named Li gets an address that ends in "/chat/7/Li".
    return {prefix + member.uid + "/" + member.name,
        prefix + purchaseText(purchase, "to_uid") + "/" + sellerName};
}

// The notice of a goods purchase: " 【G】商品, <what><price><unit>".
std::string shopNotice(const std::string& goods, const char* what, const std::string& price, const std::string& unit)
{
    // Goods "Cup", price "5" and unit "元" with "购买消耗" give " 【Cup】商品, 购买消耗5元". The leading space
    // is part of the notice; the notices in createOrderRecord start at the bracket.
    return " 【" + goods + wire("】商品, ") + what + price + unit;
}

// True when the serializer would write the text as it stands: well-formed UTF-8 without a control
// character, quote or backslash. Most values are, and they skip the serializer's copy and escaping.
bool plainJsonText(std::string_view value)
{
    for (size_t i = 0; i < value.size();) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c < 0x80) {
            // DEL (0x7F) passes, because the serializer also writes it unchanged when it is not
            // asked for ASCII only.
            if (c < 0x20 || c == '"' || c == '\\')
                return false;
            ++i;
            continue;
        }
        // A length of zero marks bytes that are not well-formed UTF-8. Returning here sends the
        // value to the serializer, whose replace handler writes U+FFFD for them, and keeps the
        // loop from standing still.
        const size_t length = base::utf8::read(value, i).length;
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// The members in order, moved into the record rather than copied out of an initializer list.
template <size_t N>
OrderMembers orderMembers(std::pair<std::string_view, std::string> (&&members)[N])
{
    // N is deduced from the braced list, so adding a member needs no count to be changed. The
    // array is a temporary of the calling expression, so nothing reads its strings after they are
    // moved out.
    return OrderMembers(std::make_move_iterator(members), std::make_move_iterator(members + N));
}

} // namespace

// Writes the object by hand because a base::Json object would keep one value per key, while
// payOrderRecord needs "app_kind" twice and in its place. No members give "{}".
std::string orderText(const OrderMembers& members)
{
    // Two for the braces, then six a member: four quotes, a colon and a comma. "source" with "1"
    // counts 6 + 1 + 6 = 13, which is "source":"1" and its comma.
    size_t length = 2;
    for (const auto& [key, value] : members)
        length += key.size() + value.size() + 6;
    std::string text;
    // The extra eighth leaves room for escapes. It is only a reservation, so a text that needs
    // more still grows.
    text.reserve(length + length / 8);
    // One serializer for every member: the text is written straight into `text`.
    nlohmann::detail::serializer<base::Json> writer(
        nlohmann::detail::output_adapter<char, std::string>(text), ' ', base::Json::error_handler_t::replace);
    text += '{';
    for (const auto& [key, value] : members) {
        // Before the first member the text holds just the brace, so a size above 1 means a comma
        // is due.
        if (text.size() > 1)
            text += ',';
        // Keys are this client's own plain names; values come from pages and replies.
        text += '"';
        text += key;
        text += "\":";
        if (plainJsonText(value)) {
            text += '"';
            text += value;
            text += '"';
        } else {
            // Neither pretty-printed nor forced to ASCII, so Chinese text stays UTF-8 just as in
            // the branch above. The serializer adds the quotes itself.
            writer.dump(base::Json(value), false, false, 0);
        }
    }
    text += '}';
    return text;
}

std::optional<std::string> orderField(const std::string& jsonText)
{
    std::optional<std::string> bytes = krmsg().encryptUseDES(jsonText);
    if (!bytes)
        return std::nullopt;
    // The cipher gives bytes that need not be text; Base64 makes them fit for a JSON string.
    return Base64::encode(*bytes);
}

std::string purchaseText(const base::Json& purchase, std::string_view key)
{
    // Replies and goods elements are read through this too. A caller cannot tell a missing value
    // from an empty one, so those that need a value test for empty, as tradeSheet does with the
    // order number.
    return base::optionalString(purchase, key).value_or("");
}

std::string firstGoodsText(const base::Json& purchase, std::string_view key)
{
    const base::Json* goods = shopFirstGoods(purchase);
    return goods ? purchaseText(*goods, key) : std::string();
}

std::string returnAddress(const base::Json& purchase)
{
    return purchaseText(purchase, "callback_url") + "?" + purchaseText(purchase, "param");
}

std::optional<long long> wholePrice(const base::Json& purchase)
{
    const std::optional<Money> price = Money::fromJson(purchase, "integral");
    if (!price || price->isNegative())
        return std::nullopt;
    // Money counts hundredths here: 12.50 is 1250 units and gives 12. Negative prices are already
    // gone, so the division always rounds down.
    return price->units() / 100;
}

// The price is copied as text into "integral", "money" and both notices, so a page's "5.00" stays
// "5.00". wholePrice is what parses it.
OrderMembers createOrderRecord(const base::Json& purchase)
{
    const std::string goods = firstGoodsText(purchase, "goods_name");
    const std::string price = purchaseText(purchase, "integral");
    const ShopParties parties = shopParties(purchase, purchaseText(purchase, "to_user_name"));
    return orderMembers({
        {"to_uid", shopSeller(purchase)},
        {"app_kind", purchaseText(purchase, "app_kind")},
        {"order_name", wire("消费通知")},
        {"seller_order_name", wire("收入通知")},
        {"currency_type", purchaseText(purchase, "currency_type")},
        {"integral", price},
        {"detail_url", purchaseText(purchase, "detailsUrl")},
        {"callback_url", returnAddress(purchase)},
        {"payment_person", parties.payer},
        {"transaction_person", parties.seller},
        {"source", "1"},
        {"post_id", "0"},
        {"post_subject", goods},
        {"kind_id", purchaseText(purchase, "kind_id")},
        {"action", purchaseText(purchase, "action")},
        {"money", price},
        {"user_meg_title", wire("消费通知")},
        {"user_meg_content", "【" + goods + wire("】商品, 购买消耗") + price + wire("元")},
        {"to_user_meg_title", wire("收入通知")},
        {"to_user_meg_content", "【" + goods + wire("】商品, 被购买获取") + price + wire("元")},
    });
}

// Differs from createOrderRecord in its wording: "diy_title" replaces both the subject and the
// buyer's notice title, each with its own fallback, and the buyer's notice is the page's "info".
// The seller's chat address uses a fixed name, and the price also goes in as "pay_money".
OrderMembers payOrderRecord(const base::Json& purchase)
{
    const std::string price = purchaseText(purchase, "integral");
    const std::string title = purchaseText(purchase, "diy_title");
    const ShopParties parties = shopParties(purchase, wire("卖家"));
    return orderMembers({
        {"to_uid", shopSeller(purchase)},
        {"app_kind", purchaseText(purchase, "app_kind")},
        {"order_name", purchaseText(purchase, "order_name")},
        {"currency_type", purchaseText(purchase, "currency_type")},
        {"integral", price},
        {"detail_url", purchaseText(purchase, "detailsUrl")},
        {"callback_url", returnAddress(purchase)},
        {"payment_person", parties.payer},
        {"transaction_person", parties.seller},
        {"source", "1"},
        {"post_id", "0"},
        {"post_subject", title.empty() ? wire("商城购买") : title},
        {"kind_id", purchaseText(purchase, "kind_id")},
        {"action", purchaseText(purchase, "action")},
        {"money", price},
        {"user_meg_title", title.empty() ? wire("消耗通知") : title},
        {"user_meg_content", purchaseText(purchase, "info")},
        {"to_user_meg_title", wire("获取通知")},
        {"to_user_meg_content", wire("您的商品被购买, 获取") + price + wire("元")},
        {"pay_money", price},
        // The service may read the last of the two: the application's own kind.
        {"app_kind", QuilTools::getApp_kind()},
    });
}

// The action picks the return address, the subject and the two notices; `head` then decides only
// which subject is recorded. The remaining members do not depend on either, apart from "action"
// itself.
OrderMembers browserOrderRecord(const base::Json& purchase, PurchaseHead head)
{
    const std::string action = purchaseText(purchase, "action");
    const std::string price = purchaseText(purchase, "integral");
    const std::string currency = CommunityCurrency::getCurrencyInfo();
    const std::string g1 = firstGoodsText(purchase, "goods_name");
    // An action of none of the three leaves these empty.
    std::string back, subject, mine, theirs;
    if (action == "integral_mall_pay") {
        back = returnAddress(purchase);
        subject = purchaseText(purchase, "order_name");
        mine = shopNotice(g1, wire("兑换消耗"), price, currency);
        theirs = shopNotice(g1, wire("售卖获取"), price, currency);
    } else if (action == "krv_pay") {
        back = returnAddress(purchase);
        subject = g1;
        // Currency type 2 is priced in yuan; other types use the community currency's name.
        const std::string unit = base::intValue(purchase, "currency_type") == 2 ? wire("元") : currency;
        mine = shopNotice(g1, wire("购买消耗"), price, unit);
        theirs = shopNotice(g1, wire("售卖获取"), price, unit);
    } else if (action == "sign_pay") {
        // This action builds its query from single purchase values instead of "param". A uid of 7
        // and goods 3 give "?uid=7&goods_id=3&app_kind=...&goods_num=1&token=...", where the kind
        // is the application's own and not the purchase's.
        back = purchaseText(purchase, "callback_url") + "?uid=" + purchaseText(purchase, "uid")
            + "&goods_id=" + purchaseText(purchase, "goods_id") + "&app_kind=" + QuilTools::getApp_kind()
            + "&goods_num=1&token=" + purchaseText(purchase, "token");
        // The goods name stands on the purchase itself for this action, not in its "list".
        subject = purchaseText(purchase, "goods_name");
        mine = shopNotice(subject, wire("购买消耗"), price, currency);
        theirs = shopNotice(subject, wire("售卖获取"), price, currency);
    }
    const ShopParties parties = shopParties(purchase, purchaseText(purchase, "to_user_name"));
    std::string postSubject = subject;
    // A points payment records the first goods' name, so "integral_mall_pay" loses its order name
    // here, "krv_pay" is unchanged and other actions get an empty subject. An exchange keeps the
    // subject chosen above. The notices are already written and do not change.
    if (head == PurchaseHead::PointsPay)
        postSubject = action == "integral_mall_pay" || action == "krv_pay" ? g1 : std::string();
    return orderMembers({
        {"to_uid", shopSeller(purchase)},
        {"app_kind", purchaseText(purchase, "app_kind")},
        {"order_name", wire("商品支出")},
        {"seller_order_name", wire("商品收入")},
        {"currency_type", purchaseText(purchase, "currency_type")},
        {"integral", price},
        {"detail_url", purchaseText(purchase, "detailsUrl")},
        {"callback_url", back},
        {"payment_person", parties.payer},
        {"transaction_person", parties.seller},
        {"source", "1"},
        {"post_id", "0"},
        {"post_subject", postSubject},
        {"kind_id", purchaseText(purchase, "kind_id")},
        {"action", action},
        {"money", price},
        {"user_meg_title", wire("消费通知")},
        {"user_meg_content", mine},
        {"to_user_meg_title", wire("收入通知")},
        {"to_user_meg_content", theirs},
    });
}

OrderMembers paymentRecord(const std::string& orderSn, const std::string& money, const std::string& action)
{
    return {{"order_sn", orderSn}, {"money", money}, {"source", "1"}, {"action", action}, {"pwd", ""}};
}

ChargeSheetSettings pointsChargeSheet(const base::Json& purchase, Money balance, bool exchange)
{
    ChargeSheetSettings sheet;
    // "%@" is the placeholder of the localized text, so a currency named "Gold" gives "Gold不足"
    // where the text is untranslated.
    sheet.topTitle = base::replaceAll(localized("%@不足"), "%@", CommunityCurrency::getCurrencyInfo());
    const std::string action = purchaseText(purchase, "action");
    if (exchange) {
        sheet.orderAlipayFrom = "6";
        sheet.payOrderAlipayFrom = "11";
        sheet.orderName = wire("签到兑换充值");
    } else {
        // Any other action leaves both origins empty, which the sheet takes as unset.
        if (action == "integral_mall_pay") {
            sheet.orderAlipayFrom = "5";
            sheet.payOrderAlipayFrom = "10";
        } else if (action == "krv_pay") {
            sheet.orderAlipayFrom = "4";
            sheet.payOrderAlipayFrom = "9";
        }
        sheet.orderName = wire("商城充值");
    }
    sheet.yesBtnTitle = wire("充值并购买");
    sheet.type = 3;
    sheet.haveGift = balance;
    // Goes through wholePrice, so the sheet asks for whole units: 12.50 becomes 12, then 1200
    // hundredths. A price that is negative or does not read asks for zero.
    sheet.needGift = Money::fromUnits(wholePrice(purchase).value_or(0) * 100);
    sheet.rate = CommunityCurrency::getGiftRate();
    sheet.currencyType = purchaseText(purchase, "currency_type");
    sheet.currencyId = purchaseText(purchase, "currency_id");
    sheet.fullScreen = false;
    sheet.presentation = ChargeSheetSettings::Presentation::TradeWindow;
    return sheet;
}

ChargeSheetSettings payOrderChargeSheet(const base::Json& purchase, const base::Json& reply, Money price)
{
    ChargeSheetSettings sheet;
    sheet.topTitle = localized("余额不足");
    sheet.orderAlipayFrom = "4";
    sheet.payOrderAlipayFrom = "9";
    sheet.yesBtnTitle = wire("充值并购买");
    sheet.fullScreen = true;
    sheet.showOneMoneyLabel = true;
    sheet.type = 4;
    // A reply without a readable balance counts as a balance of zero.
    sheet.haveGift = Money::roundedFromJson(reply, "currency_money").value_or(Money());
    sheet.needGift = price;
    // The fallback "2" is the type that browserOrderRecord prices in yuan.
    sheet.currencyType = base::optionalString(reply, "currency_type").value_or("2");
    sheet.currencyId = purchaseText(reply, "currency_id");
    sheet.postSubject = wire("商城充值");
    sheet.toName = wire("卖家");
    sheet.toUid = purchaseText(purchase, "to_uid");
    sheet.presentation = ChargeSheetSettings::Presentation::Presented;
    return sheet;
}

std::optional<TradeSheetSettings> tradeSheet(const base::Json& purchase, const base::Json& reply)
{
    const std::string orderSn = purchaseText(reply, "order_sn");
    const std::optional<Money> price = Money::fromJson(reply, "pay_money");
    // A price of zero is accepted; only a missing, unreadable or negative one is refused. The
    // check must stay ahead of the dereference of `price` below.
    if (orderSn.empty() || !price || price->isNegative())
        return std::nullopt;
    TradeSheetSettings sheet;
    sheet.shopMoneyPay = true;
    // Two of the goods "Cup" read "Cup *2".
    sheet.title = firstGoodsText(purchase, "goods_name") + " *" + firstGoodsText(purchase, "goods_num");
    sheet.orderSn = orderSn;
    sheet.price = *price;
    return sheet;
}

std::optional<AlipayOrderValues> alipayOrder(const base::Json& purchase, const base::Json& reply)
{
    AlipayOrderValues order;
    order.tradeNo = purchaseText(reply, "order_sn");
    order.productName = purchaseText(purchase, "order_name");
    order.productDescription = purchaseText(reply, "order_detial");
    order.amount = purchaseText(reply, "pay_money");
    // Parsed only to check it. The order carries the reply's own text, so the amount is not
    // reformatted on its way to payment.
    const std::optional<Money> amount = Money::fromJson(reply, "pay_money");
    if (order.tradeNo.empty() || !amount || amount->isNegative())
        return std::nullopt;
    return order;
}

std::string alipayResultText(AlipayOutcome outcome)
{
    switch (outcome) {
    case AlipayOutcome::Success:
        return localized("购买成功");
    case AlipayOutcome::Cancelled:
        return localized("购买取消");
    case AlipayOutcome::Failed:
        // Failure shares the return below the switch, so a value outside the enumerators also gets
        // a text. With no default label, compilers can warn when an outcome is added and not
        // handled.
        break;
    }
    return localized("购买失败");
}

PurchaseAlert::PurchaseAlert(
    std::string message, std::weak_ptr<ui::AlertViewDelegate> delegate, int tag, std::string address)
    : ui::AlertView(localized("提示"), std::move(message), std::move(delegate), localized("取消"), {localized("确定")})
    , address_(std::move(address))
{
    // The tag is how a delegate tells an exchange from a points payment, by kExchangeAlertTag and
    // kPointsPayAlertTag. The delegate is held weakly, so its owner must keep it alive until the
    // alert is answered.
    setTag(tag);
}

ActionCall FetchShopAccount::call() const
{
    return {ApiUrl::getQMAccountInfo(), {{"currency_id", currencyId}, {"currency_type", currencyType}},
        ApiUrl::getQMBaseUrl()};
}

ActionCall CreateShopOrder::call() const
{
    return {ApiUrl::getTransactionCreatOrderStr(), fields, ApiUrl::getQMBaseUrl()};
}

ActionCall CreateMoneyOrder::call() const
{
    // Delegates so that both kinds of order creation keep the same address and fields; they differ
    // in how the reply is read.
    return CreateShopOrder{fields}.call();
}

ActionCall ShopPayOrder::call() const
{
    return {ApiUrl::getTransactionPayOrderStr(), {{"data", field}}, ApiUrl::getQMTestBaseUrl()};
}

ActionCall PayShopOrder::call() const
{
    return {ApiUrl::getTransactionPaymentStr(), fields, ApiUrl::getQMBaseUrl()};
}

} // namespace web
