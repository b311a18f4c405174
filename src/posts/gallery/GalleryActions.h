#pragma once

#include "core/net/ActionRequest.h"

#include "base/Json.h"

#include <optional>
#include <string>
#include <vector>

// The sample lists the cell gallery fills its rows from, as action values (ActionRequest::send).
namespace gallery {

// The first 15 records of the list `action` ("begin" 0), whatever "ret" says: done carries the
// reply's "list" (none when it is missing or no array).
struct FetchSampleList {
    using Data = std::vector<base::Json>;
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::AnyReply;
    std::string action;
    ActionCall call() const;
    static std::optional<Data> read(const base::Json& reply);
};

} // namespace gallery
