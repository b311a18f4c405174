#pragma once

#include <gtest/gtest.h>

#include <string>

namespace velmora::test {

// Why no X or Wayland display can be reached ("" when $DISPLAY or $WAYLAND_DISPLAY is set).
std::string missingDisplay();
// A missing display fails the tests that need one, instead of skipping them: ./test (and so CI)
// sets VELMORA_DISPLAY_REQUIRED=1 once it has a display of its own.
bool displayRequired();

} // namespace velmora::test

// For a test on the real web engine or in a window, at the top of the test or of its fixture's
// SetUp: without a display it fails the test where one is required, else skips it with the reason.
// It returns from the calling function.
#define VELMORA_REQUIRE_DISPLAY()                                                                            \
    do {                                                                                                     \
        if (const std::string velmoraNoDisplay = ::velmora::test::missingDisplay();                          \
            !velmoraNoDisplay.empty()) {                                                                     \
            if (::velmora::test::displayRequired())                                                          \
                FAIL() << velmoraNoDisplay << " (VELMORA_DISPLAY_REQUIRED is set)";                          \
            GTEST_SKIP() << velmoraNoDisplay;                                                                \
        }                                                                                                    \
    } while (false)
