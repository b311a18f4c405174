#pragma once

#include "base/Json.h"

#include <string>

// The order record of a trade between two members (buying a post, rewarding it), sent enciphered as
// the request field "data". The service reads the keys in this order and every value as a text.
struct QMTransactionOrder {
    std::string to_uid;
    std::string to_name; // the other party's name, for its chat address
    std::string order_name;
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

    // The record of "transaction/create_order".
    base::Json createJson() const;

    // The post's page on the community site.
    static std::string detailUrl(const std::string& postId);
    // A member's chat address on the community site.
    static std::string chatUrl(const std::string& uid, const std::string& name);
};

// Pays an order already created ("transaction/payment").
struct QMTransactionPayment {
    std::string order_sn;
    std::string money;
    std::string action;

    base::Json json() const;
};
