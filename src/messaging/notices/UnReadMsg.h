#pragma once

#include "base/Json.h"

#include <string>

// One notice of the wallet and system service, as the notice box lists it.
class UnReadMsg {
public:
    // Each key sets the field of its name through the lenient readers; what is missing stays empty.
    static UnReadMsg modelWithDic(const base::Json& dic);

    std::string msg_id;
    // A trade notice's order number.
    std::string order_sn;
    std::string msg_title;
    std::string msg_content;
    long long state = 0;
    // The link a tap follows.
    std::string url;
    // Unix seconds, as text.
    std::string create_time_i;
};

// One system message of the system message list: the text carries tags for a post, a member and an
// amount, which the row rewrites into links.
class UnReadMsg_3 {
public:
    static UnReadMsg_3 modelWithDic(const base::Json& dic);

    std::string uid;
    std::string sys_id;
    std::string create_time;
    std::string content;
    long long states = 0;
    std::string app_kind;
    long long create_time_i = 0;

    // The height of the tagged content in a 20-point system font at the screen's width less 60,
    // measured on the first read and kept while it is not 0.
    // kept-uncalled: the message's own measure; the list sizes its rows by the cell's rule
    float cellHeight();
    void setCellHeight(float height) { cellHeight_ = height; }

private:
    float cellHeight_ = 0;
};
