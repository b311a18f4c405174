#pragma once

#include <string>
#include <string_view>

// A looked-up word followed by a name, as the word's language writes them: one space between them
// unless the word ends in a script written without spaces (Chinese, Japanese, Korean and their
// full-width marks) or a space is already there. "私信" + "山风" stays "私信山风", "私信" + "Lin"
// "私信Lin"; "Message" + "山风" becomes "Message 山风".
std::string joinedWords(std::string_view head, std::string_view tail);
