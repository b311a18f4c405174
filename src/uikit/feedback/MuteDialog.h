#pragma once

#include "core/util/QLLocalizable.h"
#include "ui/Button.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CustomWindow;

// The one mute panel of the client: the member's name, five durations and "确定", in a window of its
// own over everything. Whoever opens it sends the mute and closes it; a refused mute leaves it open
// for another try.
class MuteDialog : public std::enable_shared_from_this<MuteDialog> {
public:
    struct Duration {
        const char* title; // looked up in the language bundle
        int64_t minutes;
    };
    static constexpr std::array<Duration, 5> kDurations = {{
        {textKey("1天"), 1440},
        {textKey("3天"), 4320},
        {textKey("1个星期"), 10080},
        {textKey("1个月"), 43200},
        {textKey("永久"), 4320000},
    }};
    // A duration button's tag is this plus its place in kDurations.
    static constexpr int kFirstDurationTag = 100;

    // `onOk` runs for "确定", `onClose` for the close button; neither closes the panel by itself.
    static std::shared_ptr<MuteDialog> make(
        const std::string& name, std::function<void()> onOk, std::function<void()> onClose);
    ~MuteDialog();
    MuteDialog(const MuteDialog&) = delete;
    MuteDialog& operator=(const MuteDialog&) = delete;

    // Shows the panel with the first duration chosen.
    void show();
    // Hides and drops the window; the panel is not shown again.
    void close();
    bool isOpen() const { return window_ != nullptr; }

    void selectTime(ui::Button& button);
    // Minutes of the chosen duration; one day when none is chosen.
    int64_t getMinuteBySelectTag() const;

    // The panel's parts, for tests to tap.
    const std::shared_ptr<CustomWindow>& windowForTesting() const { return window_; }
    std::shared_ptr<ui::Button> durationButtonForTesting(size_t index) const
    {
        return durationButtons_.at(index);
    }
    const std::shared_ptr<ui::Button>& okButtonForTesting() const { return okButton_; }
    const std::shared_ptr<ui::Button>& closeButtonForTesting() const { return closeButton_; }

private:
    MuteDialog() = default;
    void build(const std::string& name);

    std::function<void()> onOk_;
    std::function<void()> onClose_;
    std::shared_ptr<ui::View> panel_;
    std::shared_ptr<CustomWindow> window_;
    std::array<std::shared_ptr<ui::Button>, kDurations.size()> durationButtons_;
    std::shared_ptr<ui::Button> chosenButton_;
    std::shared_ptr<ui::Button> okButton_;
    std::shared_ptr<ui::Button> closeButton_;
};
