#pragma once

#include "ui/Button.h"
#include "ui/TextView.h"

#include <array>
#include <memory>
#include <string>

class PaidStepHost;

// The paid step's price, count and summary: five presets and an own price, the count with its stepper
// and "不限", the free summary with its clear button, and the channel-rules link. It takes the
// layout's taps and answers the summary box, as a part of its step.
class PaidStepChoosing : public ui::TextViewDelegate {
public:
    explicit PaidStepChoosing(PaidStepHost& host);
    PaidStepChoosing(const PaidStepChoosing&) = delete;
    PaidStepChoosing& operator=(const PaidStepChoosing&) = delete;

    // Fills the presets by kind and the summary from the post, and takes the controls' taps; once the
    // step's view loaded.
    void load();

    // The layout's actions.
    void priceBtnClick(const std::shared_ptr<ui::Button>& button);
    // The third preset, chosen again each time the step appears.
    void chooseDefaultPreset();
    void wuxianBtnClick();
    void substackBtnClick();
    void addBtnClick();
    void cleanBtnClick();
    void pindaoDesClick();

    // A keyboard opens: the own price loses its unit, the count leaves "不限". True when it opens for
    // the summary, which the step then lifts above it.
    bool keyboardWillShow();
    // The keyboard closes: an emptied count reads "0", the prices settle, the borders go back.
    void keyboardWillHide();
    // Some field of the step is being edited.
    bool isEditing() const;
    // The price state after a keyboard: the own price, when typed, becomes the chosen one with its unit.
    void setupKeyBoard();

    // The preset chosen last; it shows as chosen while it is selected.
    std::shared_ptr<ui::Button> preBtn() const { return preBtn_.lock(); }
    std::string chosenPriceText() const;
    // -1 for unlimited.
    long long count() const;
    std::string summaryText() const;
    // The chosen price is within its kind's range; else its border turns red and a toast says the range.
    bool isInputOK();

    bool shouldChangeTextInRange(
        ui::TextView&, base::Utf16Range range, const std::string& replacement) override;
    // Dragging the summary ends the editing, as dragging the page does.
    void scrollViewWillBeginDragging(ui::ScrollView&) override;

private:
    std::shared_ptr<PaidStepChoosing> shared();
    void configurePresets();
    void paintOwnPrice(bool chosen);
    void paintCount();
    void selectPreset(const std::shared_ptr<ui::Button>& button, bool selected);
    void updateCleanButton(const std::string& summary, bool typing);

    PaidStepHost& host_;
    std::weak_ptr<ui::Button> preBtn_;
    // The presets' prices with their units, as the price checks read them.
    std::array<std::string, 5> presetPrices_;
};
