/*
 * Shows a set of widgets on one scrolling page and registers routes that its buttons open.
 * viewDidLoad() stacks the rows from the top with a running y, so resizing a row means changing
 * the amount y grows by after it. Buttons open screens by route name through ScreenRouter, so
 * registerScreens() has to run before they are tapped. The picture viewer's route falls back to
 * samplePictures() when it is given no URLs.
 */
#include "WidgetGallery.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/Utf16.h"
#include "core/util/QLLocalizable.h"
#include "richtext/public/KRRichTextView.h"
#include "richtext/public/RichTextScreens.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "uikit/controls/BoxView.h"
#include "uikit/controls/TRMGradeProgressView.h"
#include "uikit/controls/WeatherView.h"
#include "uikit/feedback/ProgressOfValue.h"
#include "uikit/feedback/ProgressView.h"
#include "uikit/feedback/TRMGradeTipView.h"
#include "uikit/feedback/TRMProgressView.h"
#include "uikit/pictures/LookPictureVC.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/screens/TRMGradeIntroViewController.h"

namespace {

// The scanner's overlay over a dark stand-in for the camera picture.
class ScanFrameScreen : public ui::ViewController {
public:
    ScanFrameScreen() { setTitle(localized("扫一扫")); }
    void viewDidLoad() override
    {
        view()->setBackgroundColor(ui::Color::rgb(58, 66, 74));
        view()->addSubview(BoxView::make(view()->bounds()));
    }
};

std::shared_ptr<ui::Label> caption(double y, double width, const std::string& text)
{
    auto label = std::make_shared<ui::Label>(ui::Rect{15, y, width - 30, 16});
    label->setFont(gfx::Font::systemFont(12));
    label->setTextColor(ui::Color::rgb(120, 120, 120));
    label->setText(text);
    return label;
}

} // namespace

// Each factory makes a new screen per call. The grade page and the picture viewer are filled from
// the route's JSON parameters; the gallery and the scan frame ignore theirs.
void WidgetGallery::registerScreens()
{
    auto& router = ScreenRouter::shared();
    router.registerRoute(kScreenName, [](const base::Json&) { return std::make_shared<WidgetGallery>(); });
    router.registerRoute(TRMGradeIntroViewController::kIdentifier, [](const base::Json& parameters) {
        return std::make_shared<TRMGradeIntroViewController>(
            TRMGradeIntroParams{.grade = base::intValue(parameters, "grade"),
                .name = base::stringValue(parameters, "name"),
                .UID = base::longLongValue(parameters, "UID"),
                .imgID = base::longLongValue(parameters, "imgID"),
                .currentExp = base::longLongValue(parameters, "currentExp")});
    });
    router.registerRoute(LookPictureVC::kIdentifier, [](const base::Json& parameters) {
        std::vector<std::string> urls;
        if (const base::Json* list = base::find(parameters, "urls"); list && list->is_array())
            for (const auto& url : *list)
                urls.push_back(base::stringValue(url));
        // The gallery's own button passes just an index, so it takes this path; an empty or
        // non-array "urls" does too.
        if (urls.empty())
            urls = samplePictures();
        return std::make_shared<LookPictureVC>(
            urls, base::intValue(parameters, "index"), base::boolValue(parameters, "stopSaveImg"));
    });
    router.registerRoute(
        kScanFrameName, [](const base::Json&) { return std::make_shared<ScanFrameScreen>(); });
}

std::vector<std::string> WidgetGallery::samplePictures()
{
    // The host comes from the VelmoraServices entry of the bundle's info and is used only if it is
    // a string.
    const base::Json* host = base::find(base::Bundle::main().infoValue("VelmoraServices"), "image_host");
    const std::string base
        = "http://" + (host && host->is_string() ? host->get<std::string>() : std::string()) + "/viewer/";
    return {base + "large.jpg", base + "small1.jpg", base + "slow.jpg", base + "small2.jpg",
        base + "missing.jpg"};
}

WidgetGallery::WidgetGallery()
{
    setTitle("Widgets");
}

void WidgetGallery::viewDidLoad()
{
    // Read once: the full-width rows below get fixed widths from it, 345 points in a 375-point
    // view with 15 on each side.
    const double width = view()->bounds().width();
    view()->setBackgroundColor(ui::Color::white(1));
    auto scroll = std::make_shared<ui::ScrollView>(view()->bounds());
    scroll->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view()->addSubview(scroll);
    // A row starts at y and then adds its height plus a gap: the caption and grade bar take 20 +
    // 20 points and 12 more, so y goes from 12 to 64.
    double y = 12;

    scroll->addSubview(caption(y, width, "Grade progress"));
    auto grade = std::make_shared<TRMGradeProgressView>(ui::Rect{15, y + 20, width - 30, 20});
    grade->setGrade(7);
    grade->setExpStr("330/500");
    scroll->addSubview(grade);
    y += 52;

    // Held weakly because the buttons sit in this screen's view: a strong pointer in their
    // handlers would let the screen keep itself alive.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    // Captures by reference, so it can be used only inside viewDidLoad(). The tap handler outlives
    // that and therefore copies the route, parameters and how. Each call moves y by 40, so the
    // first three take it from 64 to 184.
    const auto opener = [&](const std::string& title, const std::string& route, base::Json parameters,
                            ScreenRouter::How how) {
        auto button = ui::Button::make(ui::ButtonType::System, {15, y, width - 30, 36});
        button->setTitle(title);
        button->addTarget(ui::TouchUpInside, [weak, route, parameters, how](ui::Control&) {
            if (auto screen = weak.lock())
                ScreenRouter::shared().open(route, parameters, screen, how);
        });
        scroll->addSubview(button);
        y += 40;
    };
    opener("Grade page", TRMGradeIntroViewController::kIdentifier,
        {{"grade", 7}, {"name", "Lin Qiao"}, {"UID", 100812}, {"imgID", 1001}, {"currentExp", 330}},
        ScreenRouter::How::Push);
    opener("Picture viewer", LookPictureVC::kIdentifier, {{"index", 1}}, ScreenRouter::How::Present);
    opener("Scan frame", kScanFrameName, base::Json::object(), ScreenRouter::How::Push);
    scroll->addSubview(caption(y, width, "Progress bars"));
    // Places a bar at the given top and leaves y alone; the calls below are 26 points apart for
    // 18-point bars, and y moves past all three at once.
    const auto bar = [&](double top, int type, bool flat, gfx::Color color, float progress) {
        auto bar = std::make_shared<TRMProgressView>(ui::Rect{15, top, width - 30, 18});
        bar->setType(type);
        bar->setFlat(flat);
        bar->setColor(color);
        // Filled at once, the stripes moving: the gallery's picture needs no wait for the fill.
        bar->setAnimate(false);
        bar->setProgress(progress);
        bar->setAnimate(true);
        scroll->addSubview(bar);
    };
    bar(y + 22, 0, false, {0.07, 0.56, 1.0, 1}, 0.62f);
    bar(y + 48, 1, false, ui::Color::rgb(255, 149, 0), 0.8f);
    bar(y + 74, 0, true, ui::Color::rgb(255, 217, 0), 0.35f);
    y += 104;

    auto value = std::make_shared<ProgressOfValue>(ui::Rect{15, y, width - 30, 16});
    // The first value is worked out from the width and the text is given apart, so both must
    // change together: in a 375-point view (375 - 120) * 0.45 = 114.75 goes with "45%".
    value->SetProgressWidthValue(static_cast<float>((width - 120) * 0.45), "45%");
    scroll->addSubview(value);
    y += 26;

    auto upload = std::make_shared<ProgressView>(ui::Rect{15, y, width - 30, 60});
    upload->setBackgroundColor(ui::Color::rgb(60, 60, 60));
    // Centres the label in the 60-point view: 15 above, 30 for the label, 15 below.
    upload->PercentageLab()->setFrame({0, 15, width - 30, 30});
    upload->Setprograss(0.376f);
    scroll->addSubview(upload);
    y += 72;

    scroll->addSubview(caption(y, width, "Weather"));
    auto weatherBack = std::make_shared<ui::View>(ui::Rect{15, y + 20, 90, 30});
    weatherBack->setBackgroundColor(ui::Color::rgb(52, 120, 246));
    weatherBack->setCornerRadius(6);
    auto weather = WeatherView::make({8, 5, 80, 20});
    weatherBack->addSubview(weather);
    scroll->addSubview(weatherBack);
    y += 60;

    // Centred: (375 - 240) / 2 leaves 67.5 points on either side in a 375-point view.
    auto tip = std::make_shared<TRMGradeTipView>(ui::Rect{(width - 240) / 2, y, 240, 200});
    tip->setTip(wire("恭喜你升到 LV8")); // the service's wording
    scroll->addSubview(tip);
    y += 212;

    scroll->addSubview(caption(y, width, "Rich text"));
    const std::string notice
        // What a member wrote, shown as written.
        = std::string(wire("版主公告：周末读书会的报名和路线见 http://www.example.com/event/2026?from=app "))
        + wire("[f001][f014] 报名电话 0755-26681234 或 13812345678，名额有限，欢迎大家参加[f023]") + "[f107]";
    const gfx::Font font = gfx::Font::systemFont(14);
    const double textWidth = width - 30;
    // The view's height comes from this measurement, so width, font, text and the line spacing of
    // 5.2 must be the same here and in the view set up below. The height limit grows with the
    // text: 100 UTF-16 units give 500 + 1400 = 1900 points.
    gfx::Rect measured = KRRichTextView::boundingRectWithSize(
        {textWidth, 500 + 14 * static_cast<double>(base::utf16Length(notice))}, font, notice, 5.2);
    auto richText = std::make_shared<KRRichTextView>(ui::Rect{15, y + 22, textWidth, measured.height()});
    richText->setFont(font);
    richText->setLineSpace(5.2);
    richText->setText(notice);
    scroll->addSubview(richText);
    y += 22 + measured.height() + 12;
    opener("Rich text page", richtext::kSamplePageRoute, base::Json::object(), ScreenRouter::How::Push);

    // Set last, since y holds the full height only after the final button.
    scroll->setContentSize({width, y + 20});
}
