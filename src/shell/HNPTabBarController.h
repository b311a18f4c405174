#pragma once

#include "shell/HNPTabBar.h"

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "core/app/VuoTabsModel.h"
#include "gfx/Image.h"
#include "ui/TabBarController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The root of the running client: one tab per entry of the community's tab layout, each screen in
// its own navigation controller, under the custom bar. Create it with std::make_shared and install
// it; everything is built when its view first loads, and nothing rebuilds it later in the process.
//
// Buttons and screens stay aligned: an entry that gets no screen (an unknown tab id, a channel
// address without an id) gets no button either. When channel records must be fetched, the buttons
// are created once, after the last of them answers; a channel whose record cannot be had shows the
// plain circle channel home.
class HNPTabBarController : public ui::TabBarController {
public:
    static constexpr const char* kMovieEnterFullscreen
        = "UIMoviePlayerControllerDidEnterFullscreenNotification";
    static constexpr const char* kMovieExitFullscreen
        = "UIMoviePlayerControllerWillExitFullscreenNotification";

    enum class InterfaceOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };
    enum InterfaceOrientationMask : unsigned {
        MaskPortrait = 1 << 1,
        MaskLandscapeRight = 1 << 3,
        MaskLandscapeLeft = 1 << 4,
    };

    // What a custom tab's address opens.
    enum class CustomTab { Channel, Square, Event, Web };
    struct CustomTabTarget {
        CustomTab kind = CustomTab::Web;
        // For a channel tab; may be empty.
        std::string channelId;
    };

    // The icons of one tab, with where they came from.
    struct TabIcons {
        gfx::Image normal;
        gfx::Image selected;
        // The bundle images used when no cached icon is.
        std::string normalName;
        std::string selectedName;
        // Set when the community's own icon came from the icon cache.
        std::optional<int32_t> cachedImageId;
    };

    HNPTabBarController();

    void viewDidLoad() override;
    // The title look of every tab bar item: grey system 12 points, orange when selected.
    void setupItem();
    void setupChildVcs();
    // Adds the home screen of a channel tab, chosen by the record's "k_status", at `finalIndex`.
    void setUpXtabWithDic(const base::Json& dic, const std::string& pindaoID, long finalIndex);
    // Wraps the screen in a navigation controller and adds it as a tab: at the end for a negative
    // `finalIndex`, else at that position among the tabs.
    void setupChildVc(std::shared_ptr<ui::ViewController> vc, const std::string& title,
        const std::string& image, const std::string& selectedImage, bool hidenNavBar, long finalIndex);

    std::shared_ptr<HNPTabBar> customTabBar() const { return bar_; }

    // While a movie plays in full screen.
    bool shouldAutorotate() const { return isAutorotate_; }
    unsigned supportedInterfaceOrientations() const { return orientationsFor(isAutorotate_); }
    // kept-uncalled: the older rotation query; the desktop window never rotates
    static bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation);

    // The rotation answers of a tab bar root, shared with the older tab bar: portrait, and both
    // landscapes while a movie plays in full screen.
    // kept-uncalled: the rotation answers of a tab bar root; the desktop window never rotates
    static unsigned orientationsFor(bool isAutorotate);
    struct MovieWatch {
        base::ObserverToken enter;
        base::ObserverToken exit;
    };
    // Calls `fullscreen` with true when a movie enters full screen and with false when it leaves,
    // while the returned tokens live.
    static MovieWatch watchMovieFullscreen(std::function<void(bool fullscreen)> fullscreen);

    // The channel home for the first set bit of `kStatus` (1, 2, 4, 8, 16, 32, 64, 128 in that order);
    // the circle channel home when none is set.
    static std::shared_ptr<ui::ViewController> channelHomeForKind(long kStatus, const std::string& pindaoID);
    // The icons of a tab-layout entry; none for an entry outside the five tab kinds. Starts the
    // download of a community icon that is not cached yet.
    static std::optional<TabIcons> iconsForTab(const VuoTabsModel& tab);
    static CustomTabTarget customTabTarget(const std::string& url);
    // The reply-cache key of a channel record.
    static std::string channelRecordKey(const std::string& pindaoID);
    // The square: latest replies, hottest and picture posts under one title, also a route.
    static std::shared_ptr<ui::ViewController> squarePager();
    static void registerSquare();
    // The installed root's button with that current title, or null.
    static std::shared_ptr<ui::Button> tabBarButtonWithTitle(const std::string& title);

private:
    std::shared_ptr<ui::ViewController> activityList();
    void addChannelTab(const std::string& pindaoID);
    void applyScreens();
    void createButtons();

    std::shared_ptr<HNPTabBar> bar_;
    // One per tab; null while its channel record is awaited.
    std::vector<std::shared_ptr<ui::ViewController>> slots_;
    std::vector<std::string> names_;
    std::vector<gfx::Image> normalImages_;
    std::vector<gfx::Image> selectedImages_;
    size_t firstPage_ = 0;
    size_t pendingChannels_ = 0;
    bool building_ = false;
    MovieWatch movieWatch_;
    bool isAutorotate_ = false;
};
