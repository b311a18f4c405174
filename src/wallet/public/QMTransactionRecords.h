#pragma once

#include "base/Json.h"
#include "web/payments/ShopOrders.h"

#include <optional>
#include <string>

// The order record of a trade between two members (buying a post, rewarding it), sent enciphered as
// the request field "data". The service reads the keys in a fixed order per request and every value
// as a text.
struct QMTransactionOrder {
    std::string to_uid;
    std::string to_name; // the other party's name, for its chat address
    std::string order_name;
    std::string pay_order_name;
    std::string seller_order_name;
    long long currency_type = 1; // 1 points, 2 money
    std::string money;
    std::string post_id;
    std::string post_subject;
    std::string kind_id;
    std::string action; // "post_pay", "post_reward"
    std::string user_meg_title;
    std::string user_meg_content;
    std::string to_user_meg_title;
    std::string to_user_meg_content;
    // Paying with money: the charge's and the payment's origin codes and the money to pay.
    std::string order_alipay_from;
    std::string pay_order_alipay_from;
    std::string pay_money;

    // The record of "transaction/create_order" (19 keys).
    base::Json createJson() const;
    // "transaction/pay_order" of a money post whose balance is short (22 keys).
    web::OrderMembers payMembers() const;
    // "transaction/pay_order" of the charge-and-pay sheet (23 keys).
    web::OrderMembers chargeAndPayMembers() const;
    // "transaction/ios_pay_order": the charge-and-pay record as it was sent, then its "pay_money" again
    // and "apple_money", the App Store price (25 keys).
    static web::OrderMembers inAppMembers(web::OrderMembers chargedAndPaid, const std::string& appleMoney);

    // The post's page on the community site.
    static std::string detailUrl(const std::string& postId);
    // A member's chat address on the community site.
    static std::string chatUrl(const std::string& uid, const std::string& name);
};

// Pays an order already created ("transaction/payment"); with the member's password when the payment
// page asked for it.
struct QMTransactionPayment {
    std::string order_sn;
    std::string money;
    std::optional<std::string> pwd;
    std::string action;

    base::Json json() const;
};
