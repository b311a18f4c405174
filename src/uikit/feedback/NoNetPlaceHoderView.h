#pragma once

#include "ui/Label.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>

// The full-screen placeholder of list screens, "no network" unless told otherwise; a touch anywhere on
// it runs the block (the screens retry their first request there).
class NoNetPlaceHoderView : public ui::View {
public:
    using NoNetPlaceHolderViewBlock = std::function<void()>;
    static constexpr const char* kIdentifier = "NoNetPlaceHoderView";

    // Screen-sized.
    NoNetPlaceHoderView();

    // Makes the view under its class name in ui::Factories.
    static void registerFactory();
    // Registers the view and loads it as HNPExtension::viewFromXib does.
    static std::shared_ptr<NoNetPlaceHoderView> viewFromXib();

    const NoNetPlaceHolderViewBlock& noNetPlaceHolderViewBlock() const { return block_; }
    void setNoNetPlaceHolderViewBlock(NoNetPlaceHolderViewBlock block) { block_ = std::move(block); }

    // The line it shows ("网络有误,请重试" until set).
    void setMessage(const std::string& message);

    void touchesBegan(const ui::Touch& touch) override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> label_;
    NoNetPlaceHolderViewBlock block_;
};
