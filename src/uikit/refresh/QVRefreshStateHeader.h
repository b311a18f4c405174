#pragma once

#include "base/Localized.h"
#include "kits/RefreshControl.h"
#include "ui/Label.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The text layer of the standard pull-down header: the state's title, the last-updated time and,
// above the header, the technical-support line (when the app settings enable it).
class QVRefreshStateHeader : public kits::RefreshHeader {
public:
    // The support line, shown as it stands in every language (not looked up here).
    static constexpr const char* kSupportLine = wire("由Velmora提供技术支持");

    static std::shared_ptr<QVRefreshStateHeader> headerWithRefreshingBlock(RefreshingBlock block);

    std::shared_ptr<ui::Label> stateLabel();
    std::shared_ptr<ui::Label> lastUpdatedTimeLabel();
    // Built with the state label; shown only when the setting was on then.
    std::shared_ptr<ui::Label> supportLabel() const { return supportLabel_; }
    // Replaces the built-in time text when set.
    std::function<std::string(std::optional<double> date)> lastUpdatedTimeText;

    void setLastUpdatedTimeKey(const std::string& key) override;
    void setState(kits::RefreshState state) override;

    // "最后更新：" with "今天 HH:mm", "MM-dd HH:mm" or "yyyy-MM-dd HH:mm"; "最后更新：无记录" without a date.
    static std::string lastUpdatedText(std::optional<double> secondsSince1970);

protected:
    void prepare() override;
    void placeSubviews() override;
    void titlesChanged() override;

private:
    std::shared_ptr<ui::Label> stateLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> supportLabel_;
};
