#include "wallet/forms/FormScreens.h"

#include "wallet/forms/ChargePages.h"
#include "wallet/forms/PasswordPages.h"

#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"

namespace walletforms {

namespace {

std::string text(const base::Json& parameters, const char* key)
{
    return base::optionalString(parameters, key).value_or("");
}

QMAccountInfo account(const base::Json& parameters)
{
    const base::Json* info = base::find(parameters, "accountInfo");
    return QMAccountInfo::modelWithDic(info && info->is_object() ? *info : base::Json::object());
}

base::Json goods(const base::Json& parameters)
{
    const base::Json* list = base::find(parameters, "list");
    return goodsOf(list ? *list : base::Json());
}

} // namespace

void registerScreens(ScreenRouter& router)
{
    router.registerRoute(routes::kGiftExchange, [](const base::Json& p) {
        auto page = std::make_shared<MyGiftTableViewController>();
        page->goodsId = text(p, "goodsId");
        page->goodsName = text(p, "goodsName");
        page->goodsNum = text(p, "goodsNum");
        page->integral = text(p, "integral");
        page->currencyId = text(p, "currencyId");
        page->currencyType = text(p, "currencyType");
        page->uid = text(p, "uid");
        page->appKind = text(p, "appKind");
        page->token = text(p, "token");
        page->callbackUrl = text(p, "callbackUrl");
        page->appId = text(p, "appId");
        page->userPoint = text(p, "userPoint");
        page->accountInfo = account(p);
        return page;
    });
    router.registerRoute(routes::kGiftConfirm, [](const base::Json& p) {
        auto page = std::make_shared<NewGiftChargeTableViewController>();
        page->prizeVc = base::boolValue(p, "prizeVc");
        page->accountInfo = account(p);
        page->integral = text(p, "integral");
        page->money = text(p, "money");
        page->currencyId = text(p, "currencyId");
        page->currencyType = text(p, "currencyType");
        page->uid = text(p, "uid");
        page->appKind = text(p, "appKind");
        page->appId = text(p, "appId");
        page->token = text(p, "token");
        page->param = text(p, "param");
        page->info = text(p, "info");
        page->list = goods(p);
        page->callbackUrl = text(p, "callbackUrl");
        page->detailsUrl = text(p, "detailsUrl");
        page->orderName = text(p, "orderName");
        page->mtitle = text(p, "mtitle");
        page->post_title = base::optionalString(p, "post_title");
        page->diyTitle = text(p, "diyTitle");
        page->diyName = text(p, "diyName");
        page->diyMoney = text(p, "diyMoney");
        page->diyPassword = text(p, "diyPassword");
        page->diySureText = text(p, "diySureText");
        page->userPoint = text(p, "userPoint");
        page->currentName = text(p, "currentName");
        page->to_uid = text(p, "to_uid");
        page->post_id = text(p, "post_id");
        page->toUserName = text(p, "toUserName");
        return page;
    });
    router.registerRoute(routes::kBalanceCharge, [](const base::Json& p) {
        auto page = std::make_shared<BalanceChargeViewController>();
        page->sum = text(p, "sum");
        page->integral = text(p, "integral");
        page->list = goods(p);
        for (auto [field, key] : {std::pair{&page->money, "money"}, {&page->currencyId, "currencyId"},
                 {&page->currencyType, "currencyType"}, {&page->uid, "uid"}, {&page->appKind, "appKind"},
                 {&page->appId, "appId"}, {&page->token, "token"}, {&page->param, "param"}, {&page->info, "info"},
                 {&page->callbackUrl, "callbackUrl"}, {&page->orderName, "orderName"},
                 {&page->detailsUrl, "detailsUrl"}, {&page->diyPassword, "diyPassword"},
                 {&page->diySureText, "diySureText"}})
            *field = text(p, key);
        return page;
    });
    router.registerRoute(routes::kMoneyPayment, [](const base::Json& p) {
        RmbChargeTableViewController::Params order;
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
        auto page = std::make_shared<MyChargeTableViewController>(ui::TableViewStyle::Grouped,
            MyChargeTableViewController::Params{.currencyId = text(p, "currencyId"),
                .currencyName = text(p, "currencyName"),
                .rate = text(p, "rate"),
                .flag = base::boolValue(p, "flag")});
        page->setTitle(text(p, "title"));
        page->hidesBottomBarWhenPushed = true;
        return page;
    });
    router.registerRoute(routes::kChargeOrder, [](const base::Json& p) {
        const base::Json* order = base::find(p, "chargeOrder");
        const base::Json* currency = base::find(p, "currency");
        auto page = std::make_shared<MyChargeOrderTableViewController>(ui::TableViewStyle::Grouped,
            MyChargeOrderTableViewController::Params{
                QMOrder::modelWithDic(order ? *order : base::Json::object()),
                QMCurrency::modelWithDic(currency ? *currency : base::Json::object())});
        page->setTitle(text(p, "title"));
        page->hidesBottomBarWhenPushed = true;
        return page;
    });
    router.registerRoute(routes::kShortBalance, [](const base::Json& p) {
        return std::make_shared<MyNoEnoughTableViewController>(
            ShortBalancePage::Balance{text(p, "integral"), text(p, "currencyId"), account(p)},
            text(p, "goodsName"));
    });
    router.registerRoute(routes::kShortBalanceOrder, [](const base::Json& p) {
        NewNoEnoughTabelViewController::Order order;
        order.list = goods(p);
        order.diyTitle = text(p, "diyTitle");
        order.diyName = text(p, "diyName");
        order.diyMoney = text(p, "diyMoney");
        order.diySureText = text(p, "diySureText");
        order.diyCancelText = text(p, "diyCancelText");
        order.prizeJump = base::boolValue(p, "prizeJump");
        return std::make_shared<NewNoEnoughTabelViewController>(
            ShortBalancePage::Balance{text(p, "integral"), text(p, "currencyId"), account(p)},
            std::move(order));
    });
}

} // namespace walletforms
