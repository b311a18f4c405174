#pragma once

#include <optional>
#include <string>

// A channel of the hot tab's navigation bar. `ID` is the channel kind id as decimal text ("1", "2",
// "3", "-1" and "0" are the built-in pages); `status` is carried along, never read.
struct NaviPindao {
    std::optional<std::string> ID;
    std::optional<std::string> name;
    std::optional<std::string> status;
};
