/*
 * Draws a weather button from a reply archived on disk, never straight from the network. Each
 * refresh sends a request and at once redraws from the file; when a usable reply arrives it is
 * archived first and then drawn through the same path. A failed request therefore leaves the last
 * stored reading on show. Drawing ends in a layout, because the unit sign's place depends on the
 * width of the digits.
 */
#include "uikit/controls/WeatherView.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/KeyedArchive.h"
#include "base/Localized.h"
#include "core/store/ArchiverAndUnarchiver.h"
#include "gfx/TextMeasure.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

namespace {

// The service's weather words, each with its picture.
const std::unordered_map<std::string, std::string>& iconTable()
{
    // Built on the first call and never destroyed, so the returned reference holds until the
    // process ends. The match is exact: combined words need an entry of their own.
    static const auto* table = new std::unordered_map<std::string, std::string>{{wire("晴"), "weather01"},
        {wire("多云"), "weather02"}, {wire("阴"), "weather03"}, {wire("阵雨"), "weather04"},
        {wire("雷阵雨"), "weather05"}, {wire("雷阵雨并伴有冰雹"), "weather06"}, {wire("雨加雪"), "weather07"},
        {wire("小雨"), "weather08"}, {wire("中雨"), "weather09"}, {wire("大雨"), "weather10"},
        {wire("暴雨"), "weather11"}, {wire("大暴雨"), "weather12"}, {wire("特大暴雨"), "weather13"},
        {wire("阵雪"), "weather14"}, {wire("小雪"), "weather15"}, {wire("中雪"), "weather16"},
        {wire("大雪"), "weather17"}, {wire("暴雪"), "weather18"}, {wire("雾"), "weather19"},
        {wire("冻雨"), "weather20"}, {wire("沙尘暴"), "weather21"}, {wire("小雨-中雨"), "weather22"},
        {wire("中雨-大雨"), "weather23"}, {wire("大雨-暴雨"), "weather24"},
        {wire("暴雨-大暴雨"), "weather25"}, {wire("大暴雨-特大暴雨"), "weather26"},
        {wire("小雪-中雪"), "weather27"}, {wire("中雪-大雪"), "weather28"}, {wire("大雪-暴雪"), "weather29"},
        {wire("浮尘"), "weather30"}, {wire("扬沙"), "weather31"}, {wire("强沙尘暴"), "weather32"},
        {wire("多云转阴"), "weather02"}, {wire("阴转多云"), "weather02"}, {wire("晴转小雨"), "weather08"},
        {wire("多云转晴"), "weather02"}, {wire("多云转阵雨"), "weather04"}, {wire("晴转多云"), "weather01"},
        {wire("阴转小雨"), "weather03"}};
    return *table;
}

} // namespace

std::shared_ptr<WeatherView> WeatherView::make(ui::Rect frame)
{
    // Two steps, because initUI takes a weak reference to the view, which cannot be had while the
    // constructor is still running.
    auto view = std::make_shared<WeatherView>(frame);
    view->initUI();
    return view;
}

WeatherView::WeatherView(ui::Rect frame)
    : ui::Button(ui::ButtonType::Custom, frame)
{
}

std::string WeatherView::archivePath()
{
    return base::documentsFolder() + "/weaher.txt";
}

std::string WeatherView::iconForWeather(const std::string& words)
{
    auto found = iconTable().find(words);
    return found == iconTable().end() ? "weather02" : found->second;
}

std::string WeatherView::temperatureText(const base::Json& reply)
{
    const base::Json* info = WeatherView::forecastOf(reply);
    if (!info)
        return {};
    // In 64 bits, so two extreme readings cannot overflow the sum.
    const long long sum
        = static_cast<long long>(base::intValue(*info, "temp1")) + base::intValue(*info, "temp2");
    // Whole degrees, with the half cut off towards zero: 5 and 8 give 13 / 2 = 6, while -3 and 0
    // give -1.
    return std::to_string(sum / 2);
}

void WeatherView::initUI()
{
    weatherImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 24, 20});
    weatherImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    weatherImageView_->setClipsToBounds(true);
    addSubview(weatherImageView_);
    weather_ = std::make_shared<ui::Label>(ui::Rect{25, 0, kTemperatureWidth, 20});
    weather_->setFont(gfx::Font::systemFont(20));
    weather_->setTextColor(ui::Color::white(1));
    addSubview(weather_);
    weatherC_ = std::make_shared<ui::Label>(ui::Rect{0, 12, 20, 8});
    weatherC_->setFont(gfx::Font::systemFont(8));
    weatherC_->setTextColor(ui::Color::white(1));
    addSubview(weatherC_);

    // The button keeps this handler, so a strong reference to itself in it would keep the view
    // alive for good.
    std::weak_ptr<ui::View> weak = sharedView();
    addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto view = std::static_pointer_cast<WeatherView>(weak.lock()))
            view->weatherHandleSingleFingerEvent();
    });
    // Comes after the subviews are added, since the refresh writes to all three of them straight
    // away.
    weatherHandleSingleFingerEvent();
    second_
        = base::RunLoop::main().schedule(kSecondRefresh, false, [this] { weatherHandleSingleFingerEvent(); });
}

void WeatherView::weatherHandleSingleFingerEvent()
{
    std::weak_ptr<ui::View> weak = sharedView();
    // The reply may come after the view is gone; it is then dropped and not archived either.
    requests_.add(requestForecast([weak](const base::Json& reply) {
        auto view = std::static_pointer_cast<WeatherView>(weak.lock());
        if (!view)
            return;
        // Stored before drawing, as weatherShowSetup reads nothing but the file.
        ArchiverAndUnarchiver().archiverPath(archivePath(), reply, kArchiveKey);
        view->weatherShowSetup();
    }));
    // Runs without waiting for the reply, so a stored forecast shows immediately.
    weatherShowSetup();
    layoutSubviews();
}

void WeatherView::weatherShowSetup()
{
    const auto stored = base::KeyedArchive::unarchiveObjectWithFile(archivePath(), kArchiveKey);
    // Nothing stored yet (or a damaged file): an empty widget.
    if (!stored || !stored->is_object()) {
        weather_->setText({});
        weatherImageView_->setImage({});
        weatherC_->setText({});
        return;
    }
    weather_->setText(temperatureText(*stored));
    const base::Json* info = WeatherView::forecastOf(*stored);
    const std::string words = info ? base::stringValue(*info, "weather") : std::string();
    // An icon missing from the bundle clears the picture, so the previous weather's icon does not
    // stay beside new digits.
    weatherImageView_->setImage(gfx::Image::named(iconForWeather(words)).value_or(gfx::Image()));
    weatherC_->setText("℃");
    // Called directly so that the unit sign moves to the new digits now.
    layoutSubviews();
}

void WeatherView::layoutSubviews()
{
    ui::Button::layoutSubviews();
    // A layout can come before initUI has made the labels.
    if (!weather_ || !weatherC_)
        return;
    const double textWidth = gfx::measureText(weather_->laidOutText(), weather_->font(), {200, 0}).width;
    // The digits never end in "…": a wider reading (or a wider font) widens the label.
    ui::Rect digits = weather_->frame();
    // Digits 12 points wide keep the label at 22; digits of 30.4 widen it to 31.
    digits.size.width = std::max(kTemperatureWidth, std::ceil(textWidth));
    weather_->setFrame(digits);
    ui::Rect unit = weatherC_->frame();
    // Placed after the digits themselves, not the label's edge: with the label at 25 and 12-point
    // digits the sign starts at 38, with no gap left by the unused width.
    unit.origin.x = weather_->frame().minX() + textWidth + 1;
    weatherC_->setFrame(unit);
}
