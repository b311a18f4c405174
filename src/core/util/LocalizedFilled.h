#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The current language's text for `key` with its "%@" blanks filled in order, one value each; a value
// that itself holds "%@" is never filled again. Defined beside the lookup, in QLLocalizable.cpp.
std::string localizedFilled(std::string_view key, std::initializer_list<std::string_view> values);
