// The tests that need a display: without one they fail under ./test, which sets
// VELMORA_DISPLAY_REQUIRED, and skip elsewhere.
#include "support/Display.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Puts the named variables back as they were.
class SavedEnvironment {
public:
    explicit SavedEnvironment(std::vector<std::string> names)
    {
        for (auto& name : names) {
            const char* value = std::getenv(name.c_str());
            saved_.emplace_back(std::move(name), value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~SavedEnvironment()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

bool wentOn = false;

void needsADisplay()
{
    wentOn = false;
    VELMORA_REQUIRE_DISPLAY();
    wentOn = true;
}

TEST(DisplayRequiredTest, AMissingDisplayFailsTheTestOnlyWhereOneIsRequired)
{
    SavedEnvironment saved({"DISPLAY", "WAYLAND_DISPLAY", "VELMORA_DISPLAY_REQUIRED"});
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_NE(velmora::test::missingDisplay(), "");

    setenv("VELMORA_DISPLAY_REQUIRED", "1", 1);
    EXPECT_TRUE(velmora::test::displayRequired());
    EXPECT_FATAL_FAILURE(needsADisplay(), "VELMORA_DISPLAY_REQUIRED is set");
    EXPECT_FALSE(wentOn);

    // Not required: the test skips (and says why) instead.
    for (const char* value : {"0", ""}) {
        setenv("VELMORA_DISPLAY_REQUIRED", value, 1);
        EXPECT_FALSE(velmora::test::displayRequired()) << value;
    }
    unsetenv("VELMORA_DISPLAY_REQUIRED");
    EXPECT_FALSE(velmora::test::displayRequired());

    // Either kind of display will do.
    setenv("VELMORA_DISPLAY_REQUIRED", "1", 1);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        SCOPED_TRACE(name);
        setenv(name, name == std::string("DISPLAY") ? ":7" : "wayland-7", 1);
        EXPECT_EQ(velmora::test::missingDisplay(), "");
        needsADisplay();
        EXPECT_TRUE(wentOn);
        unsetenv(name);
    }
}

} // namespace
