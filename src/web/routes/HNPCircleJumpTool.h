#pragma once

#include <memory>
#include <string>

namespace ui {
class NavigationController;
}

// Turns a channel id into its home screen, by the kind bits of the channel record in the reply cache,
// and answers the paid-reading questions from the same record. Keeps no state.
class HNPCircleJumpTool {
public:
    // The cached record's "k_status", or -1 when the channel's record is not cached.
    static long channelWithId(const std::string& id);
    // Exactly 64: posts sold for points.
    static bool isBuyGiftChannelWithKindId(const std::string& id);
    // Exactly 32: posts sold for money.
    static bool isBuyMoneyChannelWithKindId(const std::string& id);

    // Pushes the channel's home, or the loader screen when the record is not cached. Kind bits of 256
    // or more (negative values included) show "未知频道" and open nothing. The name reaches only the
    // certification channel's screen.
    static void jumpWithId(const std::string& id, const std::shared_ptr<ui::NavigationController>& vc);
    static void jumpWithId(const std::string& id, const std::shared_ptr<ui::NavigationController>& vc,
        const std::string& channelName);
};
