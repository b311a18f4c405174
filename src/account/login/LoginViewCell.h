#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/View.h"

#include <memory>
#include <string>

// One input row of the login and registration pages: an optional icon, a text field (tag 202) and a
// thin line under it. Laid out against the screen's width, whatever the row's own frame.
class LoginViewCell : public ui::View {
public:
    static constexpr int kFieldTag = 202;

    explicit LoginViewCell(ui::Rect frame = {});

    const std::shared_ptr<ui::TextField>& inputTextField() const { return inputTextField_; }
    const std::shared_ptr<ui::Label>& linelabel() const { return linelabel_; }
    const std::shared_ptr<ui::ImageView>& headImageView() const { return headImage_; }

    // Places the icon and moves the field right of it.
    void setHeadImage(const gfx::Image& image);
    // The placeholder in grey 183.
    void setPlaceHodler(const std::string& text);
    // Secure entry; a password row shows no line.
    void setIsPwd(bool isPwd);

private:
    std::shared_ptr<ui::ImageView> headImage_;
    std::shared_ptr<ui::TextField> inputTextField_;
    std::shared_ptr<ui::Label> linelabel_;
};
