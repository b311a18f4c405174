#pragma once

#include "uikit/controls/ColorTagButton.h"
#include "uikit/text/HNPPlaceholderTextView.h"

#include "net/RequestScope.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/View.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The pages of the channel set-up wizard. Each stands in the wizard's pager, which only the pages'
// own buttons move, and writes the member's choices into the creation parameters.
class ChannelWizardPage : public ui::View {
public:
    using ui::View::View;

    // The pager this page stands in, or null.
    std::shared_ptr<ui::ScrollView> GetScrollerView() const;
    // The pager one screen width on or back.
    void moveForward();
    void moveBack();
    void toast(const std::string& text);

protected:
    static std::shared_ptr<ui::Button> stepButton(const std::string& title);
    // Green and touchable, or grey and not.
    static void setActive(ui::Button& button, bool active);
};

// The last page of a wizard: it sends the create request with the dictionary, one at a time.
class ChannelSendingPage : public ChannelWizardPage {
public:
    using ChannelWizardPage::ChannelWizardPage;

    // Runs after a successful create (the wizard's return to the root).
    std::function<void()> PopToViewcontrollerBlock;
    bool isSending() const { return sending_; }

protected:
    // Writes the fields a sending page adds and posts the dictionary; `popDelay` after a success the
    // pop block runs. A tap while a request runs (or after a success) sends nothing.
    void sendCreate(bool division, const std::string& rates, double popDelay);

private:
    net::RequestScope scope_;
    bool sending_ = false;
};

class ChannelCertifyFlagView;

// The name (for the certification kind, the identity name).
class ChannelConfigurationView : public ChannelWizardPage {
public:
    ChannelConfigurationView();
    static std::shared_ptr<ChannelConfigurationView> make();

    int32_t channelType() const { return channelType_; }
    void setChannelType(int32_t type);
    std::weak_ptr<ChannelCertifyFlagView> certifyView;

    void TheNextStep();
    void textChanged();
    void layoutSubviews() override;

    std::shared_ptr<ui::TextField> NameFile;
    std::shared_ptr<ui::Button> NextBt;
    std::shared_ptr<ui::Label> channelNameLabel;

private:
    void writeName();
    bool certification() const;

    int32_t channelType_ = 0;
    std::shared_ptr<ui::Label> certifyLabel_;
    double fieldLeft_ = 15;
};

// The certification label: its name and colour, with a preview.
class ChannelCertifyFlagView : public ChannelWizardPage {
public:
    ChannelCertifyFlagView();
    static std::shared_ptr<ChannelCertifyFlagView> make()
    {
        return std::make_shared<ChannelCertifyFlagView>();
    }

    void BtnClick(ColorTagButton& swatch);
    void TheNextStep();
    void ThePreStep() { moveBack(); }
    void textChanged();
    void layoutSubviews() override;

    std::shared_ptr<ui::TextField> nameTextField;
    std::shared_ptr<ui::Button> CertifyFlagBtn;
    std::shared_ptr<ui::Button> theNextStepBtn;
    std::shared_ptr<ui::Button> preStepBtn;
    // The chosen swatch; null until one is tapped.
    std::shared_ptr<ColorTagButton> preBtn;
    std::array<std::shared_ptr<ColorTagButton>, 8> swatches;
    const std::shared_ptr<ui::Label>& caption() const { return caption_; }

private:
    void refreshForward();
    void sizePreview();
    std::shared_ptr<ui::Label> caption_;
};

class CannelIconView;

class CannelIconViewDelegate {
public:
    virtual ~CannelIconViewDelegate() = default;
    virtual void selectIconBtnClick(ui::Button& button, CannelIconView& page) = 0;
};

// The icon, uploaded the moment it is picked.
class CannelIconView : public ChannelWizardPage {
public:
    CannelIconView();
    static std::shared_ptr<CannelIconView> make() { return std::make_shared<CannelIconView>(); }

    std::weak_ptr<CannelIconViewDelegate> delegate;
    // Run when an upload succeeded: the forward button wakes.
    std::function<void()> HaveBtImageBlock;
    bool IsUploadSucceff() const { return UploadSucceff; }
    bool UploadSucceff = false;

    void SelectImage(ui::Button& button);
    void layoutSubviews() override;

    std::shared_ptr<ui::Button> PDIconButton;
    std::shared_ptr<ui::Button> nextBt;
    std::shared_ptr<ui::Button> preBt;

private:
    std::shared_ptr<ui::Label> caption_;
};

// The description; the last page of the kinds without revenue division.
class ChannelDescView : public ChannelSendingPage, public ui::TextViewDelegate {
public:
    ChannelDescView();
    static std::shared_ptr<ChannelDescView> make();

    static constexpr double kPopDelay = 2.0;

    bool isBuyChannel() const { return buyChannel_; }
    // Paid kinds go on ("下一步"); the others send ("立即发布").
    void setBuyChannel(bool buy);

    void TheNextStep(ui::Button& button);
    void textChanged();
    void endedEditing();
    void textViewDidChange(ui::TextView&) override { textChanged(); }
    void textViewDidEndEditing(ui::TextView&) override { endedEditing(); }
    void layoutSubviews() override;

    std::shared_ptr<HNPPlaceholderTextView> inputTextView;
    std::shared_ptr<ui::View> myBgView;
    std::shared_ptr<ui::Button> preBtn;
    std::shared_ptr<ui::Button> nextBtn;

private:
    bool buyChannel_ = false;
};

// Who may post: everybody or managers only.
class ChannelPowerView : public ChannelWizardPage {
public:
    ChannelPowerView();
    static std::shared_ptr<ChannelPowerView> make() { return std::make_shared<ChannelPowerView>(); }

    void allManBtnClick();
    void pmManBtnClick();
    void layoutSubviews() override;

    std::shared_ptr<ui::Button> allManBtn;
    std::shared_ptr<ui::Button> pmManBtn;
    std::shared_ptr<ui::Button> preBtn;
    std::shared_ptr<ui::Button> nextBtn;

private:
    void style(ui::Button& button);
    std::shared_ptr<ui::Label> caption_;
};
