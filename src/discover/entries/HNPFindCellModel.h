#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>

// One entry of the discover tab as the service configures it: a screen built into the client ("ys",
// chosen by its id) or an address.
class HNPFindCellModel {
public:
    // As the list reads a reply's entry: "id" feeds findCellID, texts and numbers come across.
    static HNPFindCellModel modelWithDict(const base::Json& dict);

    int64_t findCellID = 0; // "id"
    std::string img_id;
    std::string type;
    std::string name;
    std::string url;
    std::string title;
    bool showRedSpot = false;

    bool isShowRedSpot() const { return showRedSpot; }
};
