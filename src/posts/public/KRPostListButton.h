#pragma once

#include "ui/Button.h"

#include <memory>
#include <string>

// The small right-aligned icon-and-count button of post rows. A zero count shows the icon alone.
class KRPostListButton : public ui::Button {
public:
    explicit KRPostListButton(gfx::Rect frame = {});
    static std::shared_ptr<KRPostListButton> make(gfx::Rect frame = {})
    {
        return std::make_shared<KRPostListButton>(frame);
    }

    // "0" becomes the empty title; every other title passes unchanged.
    void setTitle(const std::string& title, unsigned state = ui::StateNormal);
    // The current title's width in the title font, wrapped within 100 points; 0 without a title.
    float buttonTitleWidth();
};
