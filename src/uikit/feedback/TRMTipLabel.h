#pragma once

#include "ui/Label.h"

#include <cstdint>
#include <string>

// One coloured badge of the score toast: the message, the points or the experience.
class TRMTipLabel : public ui::Label {
public:
    enum Sort : uint32_t { Message = 0, Points = 1, Experience = 2 };

    explicit TRMTipLabel(uint32_t topSort);

    const std::string& tipCount() const { return tipCount_; }
    // Points and experience show only a count of at least 1; otherwise the text stays as it was.
    void setTipCount(const std::string& tipCount);
    uint32_t tipSort() const { return tipSort_; }

private:
    std::string tipCount_;
    uint32_t tipSort_;
};
