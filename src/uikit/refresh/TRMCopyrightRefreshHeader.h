#pragma once

#include "kits/RefreshControl.h"
#include "ui/Label.h"

#include <memory>

// A 54-point pull-down header whose only content is the technical-support line (when the app
// settings enable it). Pulling shows the line; releasing never starts a refresh: only
// beginRefreshing does.
class TRMCopyrightRefreshHeader : public kits::RefreshHeader {
public:
    static constexpr const char* kSupportLine = "由Velmora提供技术支持";

    static std::shared_ptr<TRMCopyrightRefreshHeader> headerWithRefreshingBlock(RefreshingBlock block);

    // The support line's label, whether or not it was added.
    std::shared_ptr<ui::Label> supportLabel() const { return supportLabel_; }

protected:
    void prepare() override;

private:
    std::shared_ptr<ui::Label> supportLabel_;
};
