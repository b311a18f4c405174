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

    HNPFindCellModel() = default;
    // By key-value coding: each field from the key of its own name ("findCellID", not the reply's
    // "id"); keys the model does not have are ignored. The client builds its entries through
    // modelWithDict.
    explicit HNPFindCellModel(const base::Json& dic);
    static HNPFindCellModel modelWithDic(const base::Json& dic) { return HNPFindCellModel(dic); }

    int64_t findCellID = 0; // "id"
    std::string img_id;
    std::string type;
    std::string name;
    std::string url;
    std::string title;
    bool showRedSpot = false;

    bool isShowRedSpot() const { return showRedSpot; }
};
