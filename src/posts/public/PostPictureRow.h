#pragma once

#include "ui/Button.h"
#include "ui/View.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// The row of up to three pictures under a post's title in the post-bar cells: its size follows the
// screen's width alone, so a list can know a row's height before any cell exists.
class PostPictureRow {
public:
    // Height over width of every picture of the row.
    static constexpr double kAspect = 0.64349;
    static constexpr size_t kMaxPictures = 3;

    // The width of one picture on a screen `screenWidth` points wide.
    static double pictureWidth(double screenWidth);
    // The row's height; a row adds it to its height only when the post has pictures.
    static double pictureHeight(double screenWidth);

    // The three picture buttons, made on first use; a tap on a picture selects the row.
    const std::array<std::shared_ptr<ui::Button>, kMaxPictures>& imgs();

    // Takes every picture off the cell, then adds the first three of `imageIds` to `host` at `y` and
    // loads them at twice their width.
    void layout(ui::View& host, const std::vector<std::string>& imageIds, double y, double screenWidth);
    // The same with pictures `side` points wide, for rows whose margins differ.
    void layoutWithSide(ui::View& host, const std::vector<std::string>& imageIds, double y, double side);
    // The same with tiles `width` by `height` from `x`, for rows whose pictures have another shape.
    void layoutTiles(ui::View& host, const std::vector<std::string>& imageIds, double x, double y,
        double width, double height);

private:
    std::array<std::shared_ptr<ui::Button>, kMaxPictures> imgs_;
};
