#pragma once

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>

// A member's head in a list row: a 50-point round button centred in a 54-point white ring with a
// one-point border, its top left at (7, 6) of `parent`.
struct RingedHead {
    std::shared_ptr<ui::ImageView> ring;
    std::shared_ptr<ui::Button> head;

    static RingedHead addTo(ui::View& parent, ui::Color border);
};

// The parts every member list row shares: the ringed head, the name (system 15, black) at (75, 15)
// and the message line under it (system 13, grey) at (75, 42).
struct MemberRow {
    std::shared_ptr<ui::ImageView> ring;
    std::shared_ptr<ui::Button> head;
    std::shared_ptr<ui::Label> name;
    std::shared_ptr<ui::Label> message;

    static MemberRow addTo(ui::View& parent, ui::Color ringBorder, double nameWidth, double messageWidth);
    // The time at a row's top right, 90 wide and right-aligned in system 11, its right edge at `right`.
    static std::shared_ptr<ui::Label> addTime(ui::View& parent, double right);
};
