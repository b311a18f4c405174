#pragma once

#include "base/Json.h"
#include "ui/Button.h"
#include "ui/View.h"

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
class TabPostManagerView : public ui::View {
public:
    // Entries: objects with "title" (caption) and "image" (icon base name).
    TabPostManagerView(base::Json titles, std::weak_ptr<TabPostManagerViewDelegate> delegate);

    // Where the menu shows on the screen; the opener moves it before show().
    ui::Rect viewFrame;
    void show();
    void removeSelf();
    void clickedButton(ui::Button& button);
    void clickedBtn();

    const std::shared_ptr<ui::View>& panel() const { return view_; }
    const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
    const std::shared_ptr<ui::Button>& bgButton() const { return bgButton_; }

private:
    void removeLater();

    base::Json titles_;
    std::weak_ptr<TabPostManagerViewDelegate> delegate_;
    std::shared_ptr<ui::View> view_;
    std::shared_ptr<ui::View> bgView_;
    std::shared_ptr<ui::Button> bgButton_;
};
