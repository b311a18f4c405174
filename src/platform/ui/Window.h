#pragma once

#include "ui/View.h"

#include <memory>

namespace ui {

class ViewController;

// The root of a view tree on screen. Windows are drawn by level, then by the order they were shown.
class Window : public View {
public:
    static constexpr double kLevelNormal = 0;
    static constexpr double kLevelStatusBar = 1000;
    static constexpr double kLevelAlert = 2000;

    // Screen-sized when no frame is given.
    Window();
    explicit Window(Rect frame);

    double windowLevel() const { return level_; }
    void setWindowLevel(double level) { level_ = level; }

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // Shown windows are kept by the application until hidden.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    bool isVisible() const { return visible_; }
    void setVisible(bool visible);

    // The topmost presented controller (or the root when nothing is presented).
    std::shared_ptr<ViewController> topViewController() const;

    void layoutSubviews() override;
    const Window* asWindow() const override { return this; }

private:
    double level_ = kLevelNormal;
    bool visible_ = false;
    std::shared_ptr<ViewController> root_;
};

} // namespace ui
