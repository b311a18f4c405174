/*
 * PrintTo overloads that GoogleTest finds by argument-dependent lookup, so they have to stay in
 * the namespace of the types they print.
 */
#pragma once

// Readable values in test failures.

#include "gfx/Color.h"
#include "gfx/Geometry.h"

#include <ostream>

namespace gfx {

// Channels are held as 0 to 1 and shown as 0 to 255; alpha stays a fraction.
inline void PrintTo(const Color& c, std::ostream* out)
{
    *out << "rgba(" << c.red * 255 << ", " << c.green * 255 << ", " << c.blue * 255 << ", " << c.alpha << ")";
}

inline void PrintTo(const Point& p, std::ostream* out)
{
    *out << "(" << p.x << ", " << p.y << ")";
}

inline void PrintTo(const Size& s, std::ostream* out)
{
    *out << s.width << " × " << s.height;
}

inline void PrintTo(const Rect& r, std::ostream* out)
{
    *out << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

} // namespace gfx
