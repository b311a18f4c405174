#pragma once

#include "standin/StandinServer.h"

#include <optional>

namespace standin {

// What the sample site's bridge page asks for with its own requests:
//   "/bridge/ajax/html"   a JSON reply sent as text/html: {"ret":1,"msg","method","value"}, "value"
//                         holding the parameters the page sent (query of a GET, form of a POST)
//   "/bridge/ajax/json"   the same reply as application/json
//   "/bridge/ajax/text"   a text/html page that is not JSON
//   "lbbs/bridge_echo"    an API action: {"ret":1,"msg","echo"}, "echo" holding the parameters the
//                         page added to the common ones
// nullopt for any other route.
std::optional<Reply> bridgeRequestsAnswer(const Request& request);

} // namespace standin
