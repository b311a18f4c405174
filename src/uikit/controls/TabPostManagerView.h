#pragma once

#include "uikit/controls/PopUpMenu.h"

#include "base/Json.h"

#include <memory>
#include <string>

class TabPostManagerView;

class TabPostManagerViewDelegate {
public:
    virtual ~TabPostManagerViewDelegate() = default;
    virtual void tabPostManagerView(TabPostManagerView& view, const std::string& selectedButtonTitle) = 0;
    // A delegate that does not answer leaves the menu open.
    virtual bool respondsToSelectedButtonTitle() const { return true; }
};

// A drop-down menu of icon rows that slides out of its rectangle over a dimmed screen.
class TabPostManagerView : public PopUpMenu {
public:
    // Entries: objects with "title" (caption) and "image" (icon base name).
    TabPostManagerView(base::Json titles, std::weak_ptr<TabPostManagerViewDelegate> delegate);

    // Where the menu shows on the screen; the opener moves it before show().
    ui::Rect viewFrame;
    void show();
    void clickedButton(ui::Button& button);
    void clickedBtn() { removeLater(); }

private:
    base::Json titles_;
    std::weak_ptr<TabPostManagerViewDelegate> delegate_;
};
