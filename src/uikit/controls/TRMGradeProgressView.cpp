/*
 * Fills a row with a grade badge, a progress bar and an experience text. setExpStr parses the text
 * to move the bar, hands the same text to the label and then requests a layout, because the bar
 * takes the width that badge and text leave over. setGrade only forwards its number to the badge.
 */
#include "uikit/controls/TRMGradeProgressView.h"

#include "base/JsonValue.h"
#include "gfx/TextMeasure.h"

TRMGradeProgressView::TRMGradeProgressView(ui::Rect frame)
    : ui::View(frame)
{
    gradeLabel_ = std::make_shared<TRMGradeLabel>(ui::Rect{0, 0, 0, 0});
    addSubview(gradeLabel_);

    progressView_ = std::make_shared<TRMProgressView>();
    progressView_->setShowBackground(true);
    progressView_->setBackground(ui::Color::rgb(239, 239, 239));
    progressView_->setColor(ui::Color::rgb(27, 206, 0));
    progressView_->setFlat(true);
    progressView_->setAnimate(true);
    progressView_->setShowStroke(false);
    progressView_->setShowText(true);
    progressView_->setShowBackgroundInnerShadow(false);
    progressView_->setType(0);
    addSubview(progressView_);

    expLabel_ = std::make_shared<TRMExpLabel>();
    addSubview(expLabel_);
}

void TRMGradeProgressView::setGrade(int32_t grade)
{
    grade_ = grade;
    gradeLabel_->setGrade(grade);
}

void TRMGradeProgressView::setExpStr(const std::string& expStr)
{
    expStr_ = expStr;
    const size_t slash = expStr.find('/');
    // Without a slash the whole text is read as the current value, and the bar is not touched.
    const int current = base::intValue(base::Json(expStr.substr(0, slash)));
    if (slash != std::string::npos) {
        const int needed = base::intValue(base::Json(expStr.substr(slash + 1)));
        // "30/120" moves the bar to 0.25; the cast to double keeps the integer division from
        // cutting that to 0.
        if (needed != 0)
            progressView_->setProgress(static_cast<float>(static_cast<double>(current) / needed));
    }
    expLabel_->setText(expStr);
    expLabel_->sizeToFit();
    setNeedsLayout();
}

void TRMGradeProgressView::layoutSubviews()
{
    const ui::Rect box = bounds();
    ui::Rect exp = expLabel_->frame();
    exp.origin.x = box.width() - gfx::textWidth(expStr_, TRMExpLabel::expFont());
    expLabel_->setFrame(exp);
    expLabel_->setCenter({expLabel_->center().x, box.height() / 2});
    expLabel_->sizeToFit();

    // In a 300-point row with the badge ending at 40 and a 60-point text, the bar runs from 45 to
    // 235, 5 points short of the text at 240.
    const double gradeRight = gradeLabel_->frame().maxX();
    progressView_->setFrame(
        {gradeRight + 5, 0, box.width() - gradeRight - 5 - expLabel_->frame().width() - 5, 10});
    progressView_->setCenter({progressView_->center().x, box.height() / 2});
}
