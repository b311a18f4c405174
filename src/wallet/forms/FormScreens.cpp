/*
 * Connects the wallet's form routes to their pages. A builder registered for a route takes the
 * JSON parameters of the opening, copies them into the page's own parameter structure and returns
 * a new page. The small helpers settle what a missing entry means, so pages receive empty texts,
 * an empty account or an empty goods list instead of raw JSON. The builders capture nothing and
 * share no state, so two openings of one route do not affect each other.
 */
#include "wallet/forms/FormScreens.h"

#include "wallet/forms/ChargePages.h"
#include "wallet/forms/PasswordPages.h"

#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"

namespace walletforms {

namespace {

// A missing key and an empty text look the same to the page afterwards. Where the difference
// matters, read the optional itself, as the confirm page's post_title does.
std::string text(const base::Json& parameters, const char* key)
{
    return base::optionalString(parameters, key).value_or("");
}

// An entry that is missing or is no object is replaced by an empty object, so modelWithDic is
// handed an object in every case. The null test has to come first, as the entry is dereferenced
// right after it.
QMAccountInfo account(const base::Json& parameters)
{
    const base::Json* info = base::find(parameters, "accountInfo");
    return QMAccountInfo::modelWithDic(info && info->is_object() ? *info : base::Json::object());
}

// A missing list is passed on as a null value, which goodsOf turns into no goods. Pages therefore
// get the filtered entries and need not check the kind of the list again.
base::Json goods(const base::Json& parameters)
{
    const base::Json* list = base::find(parameters, "list");
    return goodsOf(list ? *list : base::Json());
}

} // namespace

// The keys read below are the contract with whoever opens a route: a key renamed on one side only
// raises no error, it just leaves the field empty.
void registerScreens(ScreenRouter& router)
{
    // Amounts and ids travel as text here, integral and goodsNum included; nothing is parsed or
    // checked before the page gets it.
    router.registerRoute(routes::kGiftExchange, [](const base::Json& p) {
        MyGiftTableViewController::Params pageParams;
        pageParams.goodsId = text(p, "goodsId");
        pageParams.goodsName = text(p, "goodsName");
        pageParams.goodsNum = text(p, "goodsNum");
        pageParams.integral = text(p, "integral");
        pageParams.currencyId = text(p, "currencyId");
        pageParams.currencyType = text(p, "currencyType");
        pageParams.uid = text(p, "uid");
        pageParams.appKind = text(p, "appKind");
        pageParams.token = text(p, "token");
        pageParams.callbackUrl = text(p, "callbackUrl");
        pageParams.appId = text(p, "appId");
        pageParams.userPoint = text(p, "userPoint");
        pageParams.accountInfo = account(p);
        // The parameters are moved into the page, so pageParams must not be read after this line.
        auto page = std::make_shared<MyGiftTableViewController>(std::move(pageParams));
        return page;
    });
    router.registerRoute(routes::kGiftConfirm, [](const base::Json& p) {
        NewGiftChargeTableViewController::Params pageParams;
        // A flag, read as a boolean and not through text() like most of its neighbours.
        pageParams.prizeVc = base::boolValue(p, "prizeVc");
        pageParams.accountInfo = account(p);
        pageParams.integral = text(p, "integral");
        pageParams.money = text(p, "money");
        pageParams.currencyId = text(p, "currencyId");
        pageParams.currencyType = text(p, "currencyType");
        pageParams.uid = text(p, "uid");
        pageParams.appKind = text(p, "appKind");
        pageParams.appId = text(p, "appId");
        pageParams.token = text(p, "token");
        pageParams.param = text(p, "param");
        pageParams.info = text(p, "info");
        pageParams.list = goods(p);
        pageParams.callbackUrl = text(p, "callbackUrl");
        pageParams.detailsUrl = text(p, "detailsUrl");
        pageParams.orderName = text(p, "orderName");
        pageParams.mtitle = text(p, "mtitle");
        // Kept optional, unlike the other texts, so the page can tell a title that was not sent
        // from one sent empty.
        pageParams.post_title = base::optionalString(p, "post_title");
        // The diy texts stay empty when the opener sends none, and diyOr takes an empty one as the
        // sign to use the page's own text.
        pageParams.diyTitle = text(p, "diyTitle");
        pageParams.diyName = text(p, "diyName");
        pageParams.diyMoney = text(p, "diyMoney");
        pageParams.diyPassword = text(p, "diyPassword");
        pageParams.diySureText = text(p, "diySureText");
        pageParams.userPoint = text(p, "userPoint");
        pageParams.currentName = text(p, "currentName");
        pageParams.to_uid = text(p, "to_uid");
        pageParams.post_id = text(p, "post_id");
        pageParams.toUserName = text(p, "toUserName");
        auto page = std::make_shared<NewGiftChargeTableViewController>(std::move(pageParams));
        return page;
    });
    router.registerRoute(routes::kBalanceCharge, [](const base::Json& p) {
        BalanceChargeViewController::Params order;
        order.sum = text(p, "sum");
        order.integral = text(p, "integral");
        order.list = goods(p);
        // Pairs the address of a field with its key, so the loop body writes straight into order.
        // The first entry spells out std::pair to give the list its type, and the bare braces
        // after it convert to that type. A text field added to Params stays empty until it is
        // listed here too.
        for (auto [field, key] : {std::pair{&order.money, "money"}, {&order.currencyId, "currencyId"},
                 {&order.currencyType, "currencyType"}, {&order.uid, "uid"}, {&order.appKind, "appKind"},
                 {&order.appId, "appId"}, {&order.token, "token"}, {&order.param, "param"},
                 {&order.info, "info"}, {&order.callbackUrl, "callbackUrl"}, {&order.orderName, "orderName"},
                 {&order.detailsUrl, "detailsUrl"}, {&order.diyPassword, "diyPassword"},
                 {&order.diySureText, "diySureText"}})
            *field = text(p, key);
        // Moved only after the loop, while the pointers in the list still refer to the fields of
        // this order.
        return std::make_shared<BalanceChargeViewController>(std::move(order));
    });
    router.registerRoute(routes::kMoneyPayment, [](const base::Json& p) {
        RmbChargeTableViewController::Params order;
        // The goods list is filled apart from the loop, which handles text fields only.
        order.list = goods(p);
        for (auto [field, key] : {std::pair{&order.diyTitle, "diyTitle"}, {&order.diySureText, "diySureText"},
                 {&order.integral, "integral"}, {&order.userPoint, "userPoint"},
                 {&order.currencyId, "currencyId"}, {&order.currencyType, "currencyType"},
                 {&order.goodsName, "goodsName"}, {&order.info, "info"}, {&order.detailsUrl, "detailsUrl"},
                 {&order.param, "param"}, {&order.callbackUrl, "callbackUrl"}, {&order.money, "money"},
                 {&order.uid, "uid"}, {&order.appKind, "appKind"}, {&order.appId, "appId"},
                 {&order.token, "token"}})
            *field = text(p, key);
        return std::make_shared<RmbChargeTableViewController>(std::move(order));
    });
    router.registerRoute(routes::kCurrencyCharge, [](const base::Json& p) {
        // Designated initialisers have to follow the order in which Params declares its fields; a
        // changed order there stops this from compiling. The rate is handed over as text, not as a
        // number.
        auto page = std::make_shared<MyChargeTableViewController>(ui::TableViewStyle::Grouped,
            MyChargeTableViewController::Params{.currencyId = text(p, "currencyId"),
                .currencyName = text(p, "currencyName"),
                .rate = text(p, "rate"),
                .flag = base::boolValue(p, "flag")});
        page->setTitle(text(p, "title"));
        // Set before the page is returned, so that it already holds when the page is pushed.
        page->hidesBottomBarWhenPushed = true;
        return page;
    });
    router.registerRoute(routes::kChargeOrder, [](const base::Json& p) {
        const base::Json* order = base::find(p, "chargeOrder");
        const base::Json* currency = base::find(p, "currency");
        // Filled by position: the order first, the currency second. A missing entry becomes an
        // empty object, so both models are built even when the opener sends neither.
        auto page = std::make_shared<MyChargeOrderTableViewController>(ui::TableViewStyle::Grouped,
            MyChargeOrderTableViewController::Params{
                QMOrder::modelWithDic(order ? *order : base::Json::object()),
                QMCurrency::modelWithDic(currency ? *currency : base::Json::object())});
        page->setTitle(text(p, "title"));
        page->hidesBottomBarWhenPushed = true;
        return page;
    });
    router.registerRoute(routes::kShortBalance, [](const base::Json& p) {
        // Balance is filled by position, and its first two values are both texts: swapping the
        // amount and the currency id would still compile.
        return std::make_shared<MyNoEnoughTableViewController>(
            ShortBalancePage::Balance{text(p, "integral"), text(p, "currencyId"), account(p)},
            text(p, "goodsName"));
    });
    router.registerRoute(routes::kShortBalanceOrder, [](const base::Json& p) {
        NewNoEnoughTabelViewController::Order order;
        // The order form of the short-balance page shows a goods list where the plain one takes a
        // single goodsName; the balance part is built the same way for both.
        order.list = goods(p);
        order.diyTitle = text(p, "diyTitle");
        order.diyName = text(p, "diyName");
        order.diyMoney = text(p, "diyMoney");
        order.diySureText = text(p, "diySureText");
        order.diyCancelText = text(p, "diyCancelText");
        // Another flag read as a boolean; the remaining order fields here are texts, apart from
        // the list.
        order.prizeJump = base::boolValue(p, "prizeJump");
        return std::make_shared<NewNoEnoughTabelViewController>(
            ShortBalancePage::Balance{text(p, "integral"), text(p, "currencyId"), account(p)},
            std::move(order));
    });
}

} // namespace walletforms
