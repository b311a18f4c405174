#pragma once

#include "ui/TextField.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace discover {

// How a search page's field looks where the pages differ.
struct SearchFieldStyle {
    std::string placeholder;
    std::string text;
    double leftSpacerWidth = 16;
    double rightViewWidth = 30;
    double iconX = 2;
    // The accessibility identifier of the search icon.
    std::string iconIdentifier;
};

// The navigation bar's title view of the search pages: a clear bar as wide as the screen holding
// the rounded field, with the search icon on its right that searches as the return key does.
std::shared_ptr<ui::View> makeSearchTitleView(const SearchFieldStyle& style,
    const std::shared_ptr<ui::TextFieldDelegate>& delegate, std::function<void()> onSearch,
    std::shared_ptr<ui::TextField>& field);

} // namespace discover
