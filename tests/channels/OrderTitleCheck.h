#pragma once

// The order title of a channel home's bar: its words show whole, and the arrow after them stays clear
// of them and inside the title view.

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <gtest/gtest.h>

namespace order_title {

inline void expectTheTitleFits(ui::Button& title, const ui::ImageView& arrow)
{
    const auto label = title.titleLabel();
    const auto drawn = label->drawnText();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->text, title.currentTitle());
    EXPECT_FALSE(drawn->cut) << drawn->text;
    const auto bar = arrow.superview();
    ASSERT_TRUE(bar);
    const ui::Rect words = label->convertRectTo(drawn->ink, bar.get());
    EXPECT_LE(words.maxX(), arrow.frame().x()) << drawn->text;
    EXPECT_LE(arrow.frame().maxX(), bar->bounds().width()) << drawn->text;
}

} // namespace order_title
