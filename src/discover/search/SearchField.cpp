/*
 * Builds the search bar placed in a navigation bar: a rounded grey text field with a spacer on the
 * left and a tappable search icon on the right. The caller gets the container as the result and
 * the field through the last parameter, and the container holds the field.
 */
#include "discover/search/SearchField.h"

#include "base/Localized.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace discover {

std::shared_ptr<ui::View> makeSearchTitleView(const SearchFieldStyle& style,
    const std::shared_ptr<ui::TextFieldDelegate>& delegate, std::function<void()> onSearch,
    std::shared_ptr<ui::TextField>& field)
{
    // Used for the field and the icon's box, so the two look like one piece.
    const ui::Color grey = ui::Color::rgb(239, 239, 239);
    const ui::Color textColour = ui::Color::rgb(51, 51, 51);
    const double screenWidth = ui::Screen::main().bounds().width();
    auto titleView = std::make_shared<ui::View>(ui::Rect{0, 0, screenWidth, 44});
    titleView->setBackgroundColor(ui::Color::clear());

    // The height of 32 at y = 6 leaves 6 above and below in the 44-high bar. On a 320-wide screen
    // the field is 250 wide and ends at 266.5.
    field = std::make_shared<ui::TextField>(ui::Rect{16.5, 6, screenWidth - 70, 32});
    field->setBackgroundColor(grey);
    field->setCornerRadius(6);
    field->setClipsToBounds(true);
    field->setFont(gfx::Font::systemFont(12));
    field->textColor = textColour;
    field->setTintColor(textColour);
    field->returnKeyType = ui::ReturnKeyType::Search;
    field->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    field->setPlaceholder(style.placeholder);
    field->placeholderColor = ui::Color::rgb(204, 204, 204);
    field->setText(style.text);
    field->setDelegate(delegate);

    auto searchView = std::make_shared<ui::View>(ui::Rect{0, 0, style.rightViewWidth, 32});
    searchView->setBackgroundColor(grey);
    searchView->accessibilityIdentifier = style.iconIdentifier;
    // Gives y = 8.5, centring the icon; dividing by 2.0 avoids integer division, which would give
    // 8.
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{style.iconX, (32 - 15) / 2.0, 15, 15});
    icon->setImage(gfx::Image::named(wire("搜索_new")).value_or(gfx::Image()));
    searchView->addSubview(icon);
    // The tap belongs to the whole box, not just the icon. The callback must not be empty, as
    // calling an empty std::function throws.
    searchView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [onSearch = std::move(onSearch)](ui::GestureRecognizer&) { onSearch(); }));
    field->setRightView(searchView);
    field->rightViewMode = ui::TextFieldViewMode::Always;
    // A blank left view serves as padding, moving the text in from the rounded edge.
    field->setLeftView(std::make_shared<ui::View>(ui::Rect{0, 0, style.leftSpacerWidth, 32}));
    field->leftViewMode = ui::TextFieldViewMode::Always;
    titleView->addSubview(field);
    return titleView;
}

} // namespace discover
