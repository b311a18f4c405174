// Any bytes as the account pages' replies: the account list and an account's information on their
// cards and page, a detail page merged into a held list (twice, as overlapping pages arrive), an
// order's detail with its texts, and the post and chat links of its two buttons.
#include "wallet/accounts/AccountActions.h"
#include "wallet/accounts/AccountDetailRows.h"
#include "wallet/accounts/AccountTexts.h"
#include "wallet/accounts/HNPTradeDetailModel.h"
#include "wallet/public/QMAccountInfo.h"
#include "wallet/records/QMWalletRecords.h"

#include "core/util/QLLocalizable.h"

#include "FuzzQuiet.h"

#include "base/Json.h"
#include "base/JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

namespace fuzz_wallet_accounts {

namespace {

volatile size_t sink;

void checkLink(const std::string& link, const tradelinks::Site& site, size_t& n)
{
    if (auto id = tradelinks::postIdOf(link, site)) {
        // The id is the one piece right after a post prefix.
        if (id->empty() || id->find('/') != std::string::npos
            || link.find("/post/" + *id) == std::string::npos)
            std::abort();
        n += id->size();
    }
    if (auto peer = tradelinks::chatPeerOf(link, site)) {
        if (peer->uid.empty() || peer->name.empty() || peer->uid.find('/') != std::string::npos
            || peer->name.find('/') != std::string::npos
            || link.find("/chat/" + peer->uid + "/" + peer->name) == std::string::npos)
            std::abort();
        n += peer->uid.size() + peer->name.size();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    // A refusal's fallback text is looked up: chosen as the app does at start-up, or it reads empty.
    static const bool chosen = (QLLocalizable::initUserLanguageToChinese(), true);
    (void)chosen;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const base::Json reply = base::Json::parse(text, nullptr, false);
    if (reply.is_discarded())
        return 0;
    size_t n = 0;

    // The account list as cards.
    const base::Json* list = base::find(reply, "list");
    if (list && list->is_array())
        for (const auto& item : *list) {
            const accounttexts::Card card = accounttexts::cardOf(QMAccount::modelWithDic(item));
            n += card.balance.size() + card.title.size();
            n += accounttexts::sixPlaces(QMAccount::modelWithDic(item).sum).size();
        }

    // The account's information and the withdraw check's phone.
    const QMAccountInfo info = QMAccountInfo::modelWithDic(reply);
    // A link opens an account only from a done reply; a refusal always has a text to show.
    const ActionResult<accountactions::AccountInfoReply> linked
        = accountactions::FetchAccountInfo::linkResult(reply);
    if (!linked.isDone() && linked.message().empty())
        std::abort();
    n += linked.data().account.currency_name.size();
    n += accounttexts::canWithdraw(info.sum) + info.sum.shortText().size() + info.pv.size();
    n += std::to_string(base::longLongValue(reply, "bound_phone")).size();
    n += accounttexts::canWithdraw(accounttexts::typedMoney(base::stringValue(reply, "sum")));

    // A detail page taken as a first page, again as the next page, and again by a pull-down: the
    // rows it gave the first time are all there are, each once.
    if (list && list->is_array()) {
        AccountDetailRows rows;
        PageLoader::Rows merge = rows.loaderRows();
        for (bool first : {true, false, true}) {
            if (first)
                merge.clear();
            for (const auto& item : *list)
                if (item.is_object())
                    merge.append(item);
            merge.pageTaken(first);
        }
        std::set<std::string> keys;
        for (const auto& row : rows.rows()) {
            if (!keys.insert(AccountDetailRows::keyOf(row)).second)
                std::abort();
            n += accounttexts::detailTexts(row, base::stringValue(reply, "currency_type")).amount.size();
        }
        if (merge.nextBegin() % AccountDetailRows::kPageSize != 0 || merge.nextBegin() > merge.count())
            std::abort();
    }

    // The order's detail and its buttons' links.
    const HNPTradeDetailModel model = HNPTradeDetailModel::modelWithDic(reply);
    n += model.amountText("积分").value_or("").size() + model.stateKey().value_or("").size();
    if (auto way = model.payWay("积分"))
        n += way->text.size();
    const tradelinks::Site site{"http://127.0.0.1:8790/site/", "tolvex_10001", "10001"};
    checkLink(model.detail_url, site, n);
    checkLink(model.person_url, site, n);
    checkLink(text, site, n);
    sink = n;
    return 0;
}

} // namespace fuzz_wallet_accounts
