/*
 * Reads font metrics from the shared text engine on each call, and keeps one process-wide string
 * for the system family.
 */
#include "gfx/Font.h"

#include "gfx/TextEngine.h"

#include <functional>

namespace gfx {

Font Font::named(std::string_view name, double size)
{
    return Font(name, size, name.find("Bold") != std::string_view::npos);
}

const std::string& Font::systemName()
{
    // Never freed, so references from name() and family() hold even during static destruction.
    static const std::string* name = new std::string(kSystemFamily);
    return *name;
}

double Font::ascender() const
{
    return detail::TextEngine::shared().metrics(*this).ascender;
}

double Font::descender() const
{
    return detail::TextEngine::shared().metrics(*this).descender;
}

double Font::leading() const
{
    return detail::TextEngine::shared().metrics(*this).leading;
}

double Font::lineHeight() const
{
    const detail::FontMetrics& metrics = detail::TextEngine::shared().metrics(*this);
    return metrics.ascender - metrics.descender + metrics.leading;
}

size_t Font::hash() const
{
    // Leaves the name out, as equality does, so equal fonts hash alike.
    return std::hash<double>()(size_) * 31 + (bold_ ? 1 : 0);
}

} // namespace gfx
