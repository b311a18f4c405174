#pragma once

#include "base/Json.h"

#include <string>

// One item of a dynamic or comment feed, as the service sends it; rows size themselves by cellHeight.
class HNPDynamicCellModel {
public:
    // Each key sets the field of its name through the lenient readers; a missing key keeps the default.
    static HNPDynamicCellModel modelWithDic(const base::Json& dic);

    std::string content;
    std::string pv;
    std::string user_name;
    long long tx_id = 0;
    std::string title;
    // May hold face codes "[f…]" and voice tags "[yy:…]".
    std::string msg;
    bool readed = false;
    long long save_time = 0;

    bool isreader() const { return readed; }

    // The row height for the main screen's width, worked out on the first call and kept from then on,
    // whatever happens to the texts, until setCellHeight replaces it (0: work it out again).
    float cellHeight();
    void setCellHeight(float height) { cellHeight_ = height; }

private:
    float cellHeight_ = 0;
};
