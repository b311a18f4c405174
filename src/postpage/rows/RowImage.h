#pragma once

#include "gfx/Image.h"

#include <string_view>

namespace postpage {

// A picture of the bundle, or an empty one when the bundle has none by that name.
inline gfx::Image rowImage(std::string_view name)
{
    return gfx::Image::named(name).value_or(gfx::Image());
}

} // namespace postpage
