#pragma once

#include "models/channels/Pindao.h"

#include "base/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/View.h"

#include <memory>
#include <string>
#include <vector>

class PostMoreBtnView;

// Hears what the more sheet collected; it closes the sheet itself.
class PostMoreBtnViewDelegate {
public:
    virtual ~PostMoreBtnViewDelegate() = default;
    // The titles of the chosen options, in option order (never empty).
    virtual void postMoreBtnViewSelectedBtnArray(
        PostMoreBtnView& view, const std::vector<std::string>& selectedBtnArray)
        = 0;
    // One chosen channel's id; once for every channel named as a chosen option.
    virtual void postMoreBtnViewSelectedChannelId(PostMoreBtnView& view, const std::string& selectedChannelId)
        = 0;
};

// An option of the more sheet: its look follows its state (chosen green, disabled grey).
class PostMoreBtn : public ui::Button {
public:
    static std::shared_ptr<PostMoreBtn> button();
    PostMoreBtn();

protected:
    void stateDidChange() override;
};

// The bottom sheet of the post page's menu that collects either a channel to move the post to or
// the reasons of a report (the last of which the member may type). It only collects; the post page
// sends the request and closes it.
class PostMoreBtnView : public ui::View, public ui::TextFieldDelegate {
public:
    static constexpr double kPanelHeight = 400;
    static constexpr double kRowHeight = 55;
    static constexpr double kOptionHeight = 40;
    static constexpr double kOptionGap = 12.5;
    static constexpr double kKeyboardLift = -60;

    // Name mode: the texts are looked up in the language bundle. Channel mode: the channels' names.
    static std::shared_ptr<PostMoreBtnView> initWithBtnNames(
        std::vector<std::string> names, std::weak_ptr<PostMoreBtnViewDelegate> delegate);
    static std::shared_ptr<PostMoreBtnView> initWithBtnModel(
        std::vector<std::shared_ptr<Pindao>> channels, std::weak_ptr<PostMoreBtnViewDelegate> delegate);
    PostMoreBtnView();

    bool isRepelBtn() const { return repelBtn_; }
    void setRepelBtn(bool repel) { repelBtn_ = repel; }
    bool isReport() const { return report_; }
    // True switches the built sheet to the report layout: its heading and the typed-reason field.
    void setReport(bool report);

    void show();
    void postBtnClick(PostMoreBtn& button);
    void commitBtnClick();
    void bgBtnClick();
    // A tap on the panel ends text editing.
    void tap();
    void keyboardWasShown();
    void keyboardWillBeHidden();
    bool textFieldShouldReturn(ui::TextField& field) override;

    const std::vector<std::shared_ptr<PostMoreBtn>>& btnArrayM() const { return btnArrayM_; }
    std::shared_ptr<ui::Button> bgBtn() const { return bgBtn_.lock(); }
    std::shared_ptr<ui::View> panel() const { return panel_.lock(); }
    std::shared_ptr<ui::TextField> inputField() const { return inputField_.lock(); }
    std::shared_ptr<PostMoreBtn> otherBtn() const { return OtherBtn_.lock(); }
    std::shared_ptr<PostMoreBtn> preBtn() const { return preBtn_.lock(); }
    std::shared_ptr<ui::Label> descLabel() const { return descLabel_.lock(); }
    std::shared_ptr<ui::Label> descLabel2() const { return descLabel2_.lock(); }
    std::shared_ptr<ui::ScrollView> btnScrollView() const { return BtnScrollView_.lock(); }
    std::shared_ptr<ui::Button> commitBtn() const { return commitBtn_.lock(); }

private:
    bool isNameMode() const { return !btnNamesArray_.empty(); }
    double optionWidth() const;
    void setup();

    bool repelBtn_ = false;
    bool report_ = false;
    std::weak_ptr<ui::Button> bgBtn_;
    std::vector<std::string> btnNamesArray_;
    std::vector<std::shared_ptr<Pindao>> btnModelArray_;
    std::vector<std::shared_ptr<PostMoreBtn>> btnArrayM_;
    std::weak_ptr<PostMoreBtnViewDelegate> delegate_;
    std::weak_ptr<PostMoreBtn> preBtn_;
    std::weak_ptr<ui::TextField> inputField_;
    std::weak_ptr<PostMoreBtn> OtherBtn_;
    std::weak_ptr<ui::Label> descLabel_;
    std::weak_ptr<ui::Label> descLabel2_;
    std::weak_ptr<ui::ScrollView> BtnScrollView_;
    std::weak_ptr<ui::View> panel_;
    std::weak_ptr<ui::Button> commitBtn_;
    base::ObserverToken willShow_;
    base::ObserverToken willHide_;
};
