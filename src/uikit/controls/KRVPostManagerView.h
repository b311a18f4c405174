#pragma once

#include "uikit/controls/PopUpMenu.h"

#include "base/Json.h"

#include <memory>
#include <string>

class KRVPostManagerView;

class KRVPostManagerViewDelegate {
public:
    virtual ~KRVPostManagerViewDelegate() = default;
    virtual void krvPostManagerView(KRVPostManagerView& view, const std::string& selectedButtonTitle) = 0;
    // A delegate that does not answer leaves the menu open.
    virtual bool respondsToSelectedButtonTitle() const { return true; }
};

// The in-app browser's drop-down menu: 144 by 36 rows of an icon and a caption under the navigation
// bar on the right, wider for a longer caption.
class KRVPostManagerView : public PopUpMenu {
public:
    static constexpr double kRowWidth = 144;
    static constexpr double kRowHeight = 36;

    // Items: objects with "title" (shown as given) and "image" (icon base name, "%@.png").
    KRVPostManagerView(
        base::Json titles, double imageWidth, std::weak_ptr<KRVPostManagerViewDelegate> delegate);

    double imageWidth() const { return imageWidth_; }
    const base::Json& titles() const { return titles_; }

    void show();
    void selectButton(ui::Button& button);
    void clickedBtn() { removeLater(); }

private:
    base::Json titles_;
    double imageWidth_;
    double rowWidth_ = kRowWidth;
    std::weak_ptr<KRVPostManagerViewDelegate> delegate_;
};
