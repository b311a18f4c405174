#pragma once

#include "composer/public/PostContentsModel.h"
#include "composer/public/PostingModel.h"
#include "core/store/localAttachment.h"

#include <memory>
#include <variant>

// One block of the long-post composer: text, a picture or an attached file.
using PostingItem = std::variant<std::shared_ptr<PostContentsModel>, std::shared_ptr<PostingModel>,
    std::shared_ptr<localAttachment>>;
