/*
 * Builds what the order and payment requests carry: an order becomes a JSON record or a flat list
 * of key and value members, a payment becomes JSON. The page links inside them come from detailUrl
 * and chatUrl, which both extend appPath. The paying side's link uses the uid and name QuilTools
 * gives at the moment of the call, the other side's uses to_uid and to_name. inAppMembers extends
 * a finished list instead of building one.
 */
#include "wallet/public/QMTransactionRecords.h"

#include "core/app/CommunitySite.h"
#include "core/util/QuilTools.h"

#include "base/Text.h"

namespace {

// Names and ids go into a path: a "/" or "?" in a member's name must not change the address.
std::string segment(const std::string& text)
{
    return base::percentEncode(text);
}

// The site base is joined straight to "app/", so it has to end in "/". The result itself ends
// without one, which is why both callers begin their part with "/".
std::string appPath()
{
    return CommunitySite::communitySiteBase() + "app/" + segment(QuilTools::getApp_kindNoTolvex());
}

} // namespace

// Carries neither the two origin codes nor "pay_money" or "pay_order_name"; those go out only
// through the member lists.
base::Json QMTransactionOrder::createJson() const
{
    base::Json record = base::Json::object();
    record["to_uid"] = to_uid;
    record["app_kind"] = QuilTools::getApp_kind();
    record["order_name"] = order_name;
    record["seller_order_name"] = seller_order_name;
    // The type goes out as text: 2 becomes "2".
    record["currency_type"] = std::to_string(currency_type);
    record["money"] = money;
    record["detail_url"] = detailUrl(post_id);
    record["callback_url"] = "";
    record["payment_person"] = chatUrl(QuilTools::getUidStr(), QuilTools::getUserNameStr());
    record["transaction_person"] = chatUrl(to_uid, to_name);
    record["source"] = "0";
    record["post_id"] = post_id;
    record["post_subject"] = post_subject;
    record["kind_id"] = kind_id;
    record["action"] = action;
    record["user_meg_title"] = user_meg_title;
    record["user_meg_content"] = user_meg_content;
    record["to_user_meg_title"] = to_user_meg_title;
    record["to_user_meg_content"] = to_user_meg_content;
    return record;
}

// The keys of createJson plus the two origin codes and "pay_money". A field added to one of the
// three builders does not reach the others by itself.
web::OrderMembers QMTransactionOrder::payMembers() const
{
    return {{"to_uid", to_uid}, {"app_kind", QuilTools::getApp_kind()}, {"order_name", order_name},
        {"seller_order_name", seller_order_name}, {"currency_type", std::to_string(currency_type)},
        {"money", money}, {"detail_url", detailUrl(post_id)}, {"callback_url", ""},
        {"payment_person", chatUrl(QuilTools::getUidStr(), QuilTools::getUserNameStr())},
        {"transaction_person", chatUrl(to_uid, to_name)}, {"source", "0"},
        {"order_alipay_from", order_alipay_from}, {"pay_order_alipay_from", pay_order_alipay_from},
        {"post_id", post_id}, {"post_subject", post_subject}, {"kind_id", kind_id}, {"action", action},
        {"user_meg_title", user_meg_title}, {"user_meg_content", user_meg_content},
        {"to_user_meg_title", to_user_meg_title}, {"to_user_meg_content", to_user_meg_content},
        {"pay_money", pay_money}};
}

// Adds "pay_order_name" to what payMembers sends, since here a charge and its payment are named
// apart.
web::OrderMembers QMTransactionOrder::chargeAndPayMembers() const
{
    return {{"to_uid", to_uid}, {"order_name", order_name}, {"pay_order_name", pay_order_name},
        {"seller_order_name", seller_order_name}, {"currency_type", std::to_string(currency_type)},
        {"money", money}, {"detail_url", detailUrl(post_id)}, {"callback_url", ""},
        {"payment_person", chatUrl(QuilTools::getUidStr(), QuilTools::getUserNameStr())},
        {"transaction_person", chatUrl(to_uid, to_name)}, {"source", "0"}, {"post_id", post_id},
        {"post_subject", post_subject}, {"kind_id", kind_id}, {"action", action}, {"pay_money", pay_money},
        {"app_kind", QuilTools::getApp_kind()}, {"order_alipay_from", order_alipay_from},
        {"pay_order_alipay_from", pay_order_alipay_from}, {"user_meg_title", user_meg_title},
        {"user_meg_content", user_meg_content}, {"to_user_meg_title", to_user_meg_title},
        {"to_user_meg_content", to_user_meg_content}};
}

// Works on its own copy of the list and keeps the entries already there, so "pay_money" occurs
// twice in the result: a list holding 6 with an appleMoney of "8" ends in pay_money 6, apple_money
// 8. Without an earlier "pay_money" the appended one is empty.
web::OrderMembers QMTransactionOrder::inAppMembers(
    web::OrderMembers chargedAndPaid, const std::string& appleMoney)
{
    std::string payMoney;
    for (const auto& [key, value] : chargedAndPaid) {
        // The loop runs to the end, so the last of several entries wins.
        if (key == "pay_money")
            payMoney = value;
    }
    chargedAndPaid.emplace_back("pay_money", payMoney);
    chargedAndPaid.emplace_back("apple_money", appleMoney);
    return chargedAndPaid;
}

std::string QMTransactionOrder::detailUrl(const std::string& postId)
{
    return appPath() + "/post/" + segment(postId);
}

// Uid and name are escaped one by one; escaping the joined text would also encode the "/" between
// them.
std::string QMTransactionOrder::chatUrl(const std::string& uid, const std::string& name)
{
    return appPath() + "/chat/" + segment(uid) + "/" + segment(name);
}

base::Json QMTransactionPayment::json() const
{
    base::Json record = base::Json::object();
    record["order_sn"] = order_sn;
    record["money"] = money;
    record["source"] = "0";
    // An unset password leaves the key out altogether; one that is set but empty is still sent.
    if (pwd)
        record["pwd"] = *pwd;
    record["action"] = action;
    return record;
}
