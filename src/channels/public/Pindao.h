#pragma once

#include "base/Json.h"

#include <memory>
#include <string>

// A channel as the channel lists send it. Records of different actions name the same things
// differently; the reader takes each name in turn and never rejects a record.
class Pindao {
public:
    // "id", else "kind_id"; "(null)" with neither.
    std::string pindaoId;
    // "kind", else "title", else "bbs_kind"; empty with none.
    std::string name;

    static std::shared_ptr<Pindao> getPindaoByJson(const base::Json& json);
};
