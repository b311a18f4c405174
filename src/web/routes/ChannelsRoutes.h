#pragma once

#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include <memory>
#include <string>

class Pindao;

namespace ui {
class ViewController;
} // namespace ui

// Hears which channel the member picked in the channel chooser.
class SelectedPindaoDelegate {
public:
    virtual ~SelectedPindaoDelegate() = default;
    virtual void selectedPindaoTVC(ui::ViewController& chooser, const std::shared_ptr<Pindao>& selectedPindao)
        = 0;
    // A delegate that does not answer leaves the chooser open after a tap.
    virtual bool respondsToSelectedPindaoTVCSelectedPindao() const { return true; }
};

namespace channels {

// The composers' channel chooser: a tap hands the channel to `delegate` and pops the chooser. By
// name it reads "pindao" (web/Routes.h) and has no delegate.
struct ChannelChooserParams {
    std::weak_ptr<SelectedPindaoDelegate> delegate;
    // The channel chosen so far, checked in the list.
    std::shared_ptr<Pindao> selected;
};
inline constexpr Route<ChannelChooserParams> kChannelChooserRoute{routes::kChannelChooser};

// A channel's edit page for its record; `mode` 1 from the introduction entry, 2 from the edit entry.
struct EditChannelParams {
    std::shared_ptr<Pindao> pindao;
    long mode = 2;
};
inline constexpr Route<EditChannelParams> kEditChannelRoute{routes::kEditChannel};

// A channel's home, by the kind that picks the screen: the channel id ("kind_id" by name) and whether
// it is a tab's root with the messages button on the left.
struct ChannelHomeParams {
    std::string kindId;
    bool showLeftMsgBtn = false;
};
inline constexpr Route<ChannelHomeParams> kPictureHomeRoute{routes::kPictureHome};
inline constexpr Route<ChannelHomeParams> kChannelPageRoute{routes::kChannelPage};

// The circle home takes the paid-reading kinds its composer offers besides.
struct CircleHomeParams {
    ChannelHomeParams home;
    bool buyMoneyPost = false;
    bool buyGiftPost = false;
};
inline constexpr Route<CircleHomeParams> kCircleHomeRoute{routes::kCircleHome};

} // namespace channels
