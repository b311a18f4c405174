#pragma once

#include "wallet/withdraw/WithdrawRecords.h"

#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

#include <memory>
#include <optional>

// What a step's row shows: the step, where it sits on the line, and its halo.
struct TimeLineRow {
    TRMTimeLineModel step;
    // The first step has no line above its dot, the last none below.
    bool first = false;
    bool last = false;
    // Whether the halo shows; none keeps it as the row showed it before.
    std::optional<bool> halo;
    // A refused withdrawal's halo is red, else green.
    bool refused = false;
};

// One audit step: a coloured dot on the line that joins the steps, a pulsing halo behind the dot, the
// step's title, its reason (or order number) and its time.
class TRMTimeLineCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "timeLine";
    static constexpr double kPulseDuration = 0.2;

    TRMTimeLineCell();

    const TRMTimeLineModel& timeLineM() const { return timeLineM_; }
    void configure(const TimeLineRow& row);

    const std::shared_ptr<ui::View>& spotView() const { return spotView_; }
    const std::shared_ptr<ui::View>& topHalfView() const { return topHalfView_; }
    const std::shared_ptr<ui::View>& bottomHalfView() const { return bottomHalfView_; }
    const std::shared_ptr<ui::View>& shadowView() const { return shadowView_; }
    const std::shared_ptr<ui::Label>& processLabel() const { return processLabel_; }
    const std::shared_ptr<ui::Label>& desLabel() const { return desLabel_; }
    const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
    // How many pulses the halo started (one, repeating for the cell's life).
    int pulsesStarted() const { return pulses_; }

    void layoutSubviews() override;

    // The width the time is placed by: a full date when the time begins with "2", else the month's.
    static double timeSampleWidth(const std::string& time);

private:
    // Keeps the step and fills its texts and colours.
    void setTimeLineM(const TRMTimeLineModel& step);
    void startAnimation();

    TRMTimeLineModel timeLineM_;
    std::shared_ptr<ui::View> topHalfView_;
    std::shared_ptr<ui::View> bottomHalfView_;
    std::shared_ptr<ui::View> shadowView_;
    std::shared_ptr<ui::View> spotView_;
    std::shared_ptr<ui::Label> processLabel_;
    std::shared_ptr<ui::Label> desLabel_;
    std::shared_ptr<ui::Label> dateLabel_;
    int pulses_ = 0;
};
