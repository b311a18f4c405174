#pragma once

#include "uikit/feedback/TRMProgressView.h"
#include "uikit/text/TRMExpLabel.h"
#include "uikit/text/TRMGradeLabel.h"

#include <cstdint>
#include <memory>
#include <string>

// The member's grade badge, a striped bar of the experience gathered towards the next grade and
// the "current/needed" text.
class TRMGradeProgressView : public ui::View {
public:
    explicit TRMGradeProgressView(ui::Rect frame = {});

    const std::shared_ptr<TRMGradeLabel>& gradeLabel() const { return gradeLabel_; }
    const std::shared_ptr<TRMProgressView>& progressView() const { return progressView_; }
    const std::shared_ptr<TRMExpLabel>& expLabel() const { return expLabel_; }

    int32_t grade() const { return grade_; }
    void setGrade(int32_t grade);
    const std::string& expStr() const { return expStr_; }
    // "current/needed": the bar moves to current ÷ needed; without a needed part, or with 0, it
    // stays where it was. The label shows the whole text.
    void setExpStr(const std::string& expStr);

    void layoutSubviews() override;

private:
    std::shared_ptr<TRMGradeLabel> gradeLabel_;
    std::shared_ptr<TRMProgressView> progressView_;
    std::shared_ptr<TRMExpLabel> expLabel_;
    int32_t grade_ = 0;
    std::string expStr_;
};
