/*
 * Cuts a text to the characters worth laying out for its number of lines, and adds the ellipsis
 * when something was dropped.
 */
#include "gfx/TextCut.h"

#include "base/Text.h"

namespace gfx {

size_t shownCharacters(int lines)
{
    // The quotient is 4: three lines give 3072 characters, four or more the full 4096.
    if (lines <= 0 || static_cast<size_t>(lines) >= kShownCharacters / kOneLineCharacters)
        return kShownCharacters;
    return static_cast<size_t>(lines) * kOneLineCharacters;
}

std::string CutText::shown() const
{
    std::string text(head);
    if (cut)
        text.append(kCutEllipsis);
    return text;
}

CutText cutForLayout(std::string_view text, size_t characters)
{
    // No more bytes than the limit: no more characters either.
    if (text.size() <= characters)
        return {text, false};
    const std::string_view head = base::utf8Head(text, characters);
    // The head views the caller's text, which must outlive it.
    return {head, head.size() < text.size()};
}

std::string shownForLines(std::string_view text, int lines)
{
    return cutForLayout(text, shownCharacters(lines)).shown();
}

} // namespace gfx
