#pragma once

#include "core/store/localAttachment.h"

#include <memory>
#include <string>
#include <vector>

// The files one tile of the local files page collects: every downloaded file of the tile's kind.
struct IconModelGroup {
    std::string TypeName;
    std::vector<std::shared_ptr<localAttachment>> GroupModelArr;
};
