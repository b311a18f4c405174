#pragma once

// Small drawing enumerations shared by images and the painter.
namespace gfx {

enum class BlendMode {
    Normal, // source over
    DestinationIn, // keeps the destination where the source is opaque: a silhouette tint
    Overlay,
    Multiply,
    Copy,
    Clear,
};

enum class InterpolationQuality { None, Low, Medium, High };

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class FillRule { NonZero, EvenOdd };

} // namespace gfx
