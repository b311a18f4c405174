#pragma once

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/View.h"

#include <memory>

// A member's head in a list row: a 50-point round button centred in a 54-point white ring with a
// one-point border, its top left at (7, 6) of `parent`.
struct RingedHead {
    std::shared_ptr<ui::ImageView> ring;
    std::shared_ptr<ui::Button> head;

    static RingedHead addTo(ui::View& parent, ui::Color border);
};
