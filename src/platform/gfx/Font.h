#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gfx {

// A font by name, size in points and weight. Every name is drawn with the one pinned family (see
// resources/fonts/fonts.conf), so measurements are the same on every machine; the name is kept for
// the code that asks for it. Metrics are read through the text engine: main thread only.
class Font {
public:
    // The family every font draws with.
    static constexpr std::string_view kSystemFamily = "WenQuanYi Micro Hei";

    // The system font of 17 points.
    Font()
        : Font({}, 17, false)
    {
    }
    static Font systemFont(double size) { return Font({}, size, false); }
    static Font boldSystemFont(double size) { return Font({}, size, true); }
    // A named font ("HelveticaNeue", "TrebuchetMS-Bold"): bold when the name says Bold.
    static Font named(std::string_view name, double size);

    const std::string& name() const { return name_.empty() ? systemName() : name_; }
    // The family that draws it: always the system family.
    const std::string& family() const { return systemName(); }
    double pointSize() const { return size_; }
    bool isBold() const { return bold_; }
    Font withSize(double size) const { return Font(name_, size, bold_); }

    // Distances from the baseline in points: ascender above (positive), descender below (negative,
    // as the platform reports it); leading is the extra line gap; lineHeight = ascender − descender
    // + leading.
    double ascender() const;
    double descender() const;
    double leading() const;
    double lineHeight() const;

    // Two fonts that draw the same compare equal (the name does not take part).
    bool operator==(const Font& other) const { return size_ == other.size_ && bold_ == other.bold_; }
    size_t hash() const;

private:
    static constexpr double kMaxSize = 4096;
    static const std::string& systemName();
    // An empty name is the system font's: most fonts are, and they then cost no allocation.
    Font(std::string_view name, double size, bool bold)
        : name_(name)
        , size_(size > 0 ? (size < kMaxSize ? size : kMaxSize) : 0)
        , bold_(bold)
    {
    }

    std::string name_;
    double size_;
    bool bold_;
};

} // namespace gfx
