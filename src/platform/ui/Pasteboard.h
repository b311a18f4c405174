#pragma once

#include "gfx/Image.h"

#include <string>

namespace ui {

// The general pasteboard; the desktop window copies to and from the system clipboard through it.
class Pasteboard {
public:
    static Pasteboard& general();

    const std::string& string() const { return string_; }
    void setString(std::string text) { string_ = std::move(text); }
    const gfx::Image& image() const { return image_; }
    void setImage(gfx::Image image) { image_ = std::move(image); }

private:
    std::string string_;
    gfx::Image image_;
};

} // namespace ui
