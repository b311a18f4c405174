#pragma once

#include "base/Json.h"

#include <optional>
#include <string_view>

// The member permission value "pm" (-1 none, 0 creator, 1 super manager, 2 channel manager), read the
// same way everywhere: only a whole number, sent as a number or as decimal text, is a value. Absent,
// null, empty or other text, fractions, flags, lists and numbers past an int grant nothing, as does
// no reply at all: a right is never inferred from a value the service did not send.
namespace permission {

constexpr int kNone = -1;

// The value, or nothing when `pm` holds none.
std::optional<int> read(const base::Json& pm);
std::optional<int> readText(std::string_view pm);

// The value, `kNone` when there is none.
int valueOf(const base::Json& pm);
int valueOfText(std::string_view pm);
// The value under a reply's "pm", `kNone` when the reply has none.
int valueIn(const base::Json& reply);

} // namespace permission
