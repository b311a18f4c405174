#pragma once

#include "ui/ViewController.h"

#include <functional>
#include <optional>
#include <string>

namespace composer {

// What the place picker hands back: the picked place's name, or nullopt for "no place".
using PlacePicked = std::function<void(const std::optional<std::string>& place)>;

// Gives the place picker made by name (`SelectLocationTVC::kIdentifier`) the block that hears the
// member's pick; the picker keeps it. False when `picker` is no place picker.
bool setPlacePickerHandler(ui::ViewController& picker, PlacePicked picked);

} // namespace composer
