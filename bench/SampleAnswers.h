#pragma once

#include "base/Json.h"

#include <string>

// The sample community as the pairs read it, without a server.
namespace bench {

// The bundle's sample folder.
std::string sampleFolder();

// The body the sample community answers to one API request made of `fields` ("" when it has none).
// Addresses in it name another host than the community site's, so they load nothing.
std::string sampleAnswer(const base::Json& fields);

} // namespace bench
