/*
 * Shows one member's grade page in a web view under a custom title. Loading the view sets the
 * background, then the title bar, then the web view, which requests an address built from the
 * member given to the constructor.
 */
#include "uikit/screens/TRMGradeIntroViewController.h"

#include "base/Text.h"
#include "core/app/CommunitySite.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

const ui::Color kBackground = ui::Color::rgb(230, 230, 230);

// The app id: the app kind without its "tolvex_" prefix, or the whole kind when it has none.
std::string appId()
{
    static constexpr std::string_view kPrefix = "tolvex_";
    const std::string kind = QuilTools::getApp_kind();
    // Searching backwards from position 0 can match only at the very start: "tolvex_abc" gives
    // "abc", while "my_tolvex_abc" stays whole.
    return kind.rfind(kPrefix, 0) == 0 ? kind.substr(kPrefix.size()) : kind;
}

} // namespace

std::string TRMGradeIntroViewController::gradePageAddress(
    const std::string& name, int64_t uid, int64_t imgID, int64_t currentExp)
{
    // With app id "abc", member 7, name "a b", picture 3 and experience 120, the path after the
    // base is "app/abc/level/7/a%20b/3/120". The base has to end in a slash, since none is added
    // here.
    return CommunitySite::communitySiteBase() + "app/" + appId() + "/level/" + std::to_string(uid) + "/"
        + base::percentEncode(name) + "/" + std::to_string(imgID) + "/" + std::to_string(currentExp);
}

void TRMGradeIntroViewController::viewDidLoad()
{
    view()->setBackgroundColor(kBackground);
    setUpNav();
    setUpWebView();
}

void TRMGradeIntroViewController::setUpNav()
{
    const double screenWidth = ui::Screen::main().size().width;
    auto titleView = std::make_shared<ui::View>(ui::Rect{view()->center().x - 50, 0, 100, 44});
    titleView->setBackgroundColor(ui::Color::clear());
    auto title = std::make_shared<ui::Label>(ui::Rect{0, 0.1 * 44, 100, 0.75 * 44});
    title->setText(QLLocalizable::localizedString("等级说明"));
    title->setTextAlignment(gfx::TextAlignment::Center);
    title->setFont(gfx::Font::systemFont(screenWidth > 400 ? 18 : 17));
    title->setTextColor(ui::Color::rgb(50, 50, 50));
    titleView->addSubview(title);
    // A hairline along the bottom of the 44-point title view, from 43.5 to 44. It is far wider
    // than its 100-point parent, starting 200 points to its left, so it shows in full only while
    // the title view does not clip.
    auto line = std::make_shared<ui::View>(ui::Rect{-200, 43.5, screenWidth + 200, 0.5});
    line->setBackgroundColor(kBackground);
    titleView->addSubview(line);
    navigationItem().setTitleView(titleView);
}

void TRMGradeIntroViewController::setUpWebView()
{
    webView_
        = std::make_shared<ui::WebView>(ui::Rect{0, 0, view()->bounds().width(), view()->bounds().height()});
    webView_->setBackgroundColor(kBackground);
    webView_->scalesPageToFit = true;
    view()->addSubview(webView_);
    webView_->loadRequest({gradePageAddress(member_.name, member_.UID, member_.imgID, member_.currentExp)});
}
