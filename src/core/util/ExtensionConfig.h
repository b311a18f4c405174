#pragma once

// Layout facts shared by the rich-text sizing and the long-post composer.
class ExtensionConfig {
public:
    // The width of post content: the screen's width in points minus 30.
    static float getPostWidth();
};
