#pragma once

#include "gfx/AttributedString.h"
#include "gfx/Image.h"

#include <functional>
#include <map>
#include <string>

namespace ui {

// A controller's entry in the tab bar.
class TabBarItem {
public:
    // The title look of every item, per control state, set once for the process. A state takes the
    // normal state's attributes for whatever it does not set itself.
    struct Appearance {
        std::map<unsigned, gfx::TextAttributes> titleTextAttributes;
        void setTitleTextAttributes(const gfx::TextAttributes& attributes, unsigned state);
        gfx::TextAttributes titleTextAttributesForState(unsigned state) const;
    };
    static Appearance& appearance();

    const std::string& title() const { return title_; }
    void setTitle(std::string title)
    {
        title_ = std::move(title);
        changed();
    }
    const gfx::Image& image() const { return image_; }
    void setImage(gfx::Image image)
    {
        image_ = std::move(image);
        changed();
    }
    const gfx::Image& selectedImage() const { return selectedImage_; }
    void setSelectedImage(gfx::Image image)
    {
        selectedImage_ = std::move(image);
        changed();
    }
    // Empty: no badge.
    const std::string& badgeValue() const { return badge_; }
    void setBadgeValue(std::string badge)
    {
        badge_ = std::move(badge);
        changed();
    }
    int tag = 0;

    std::function<void()> onChange;

private:
    void changed()
    {
        if (onChange)
            onChange();
    }
    std::string title_;
    gfx::Image image_;
    gfx::Image selectedImage_;
    std::string badge_;
};

} // namespace ui
