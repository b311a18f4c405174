#pragma once

#include "base/Json.h"

#include <string>

// Readable console descriptions of dictionaries and arrays: texts show as themselves (Chinese
// included), not as escape sequences.
//   {            (
//   \ta = 1      \t1,
//   }            \t2
//                )
namespace LOG {

// Dictionaries and arrays as above (nested ones the same way); other values as their "%@" text.
// kept-uncalled: the console's description of dictionaries; the client logs none of its own yet
std::string descriptionWithLocale(const base::Json& value);

} // namespace LOG
