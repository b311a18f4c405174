#pragma once

#include "base/Json.h"
#include "base/RunLoop.h"
#include "net/HttpClient.h"
#include "net/RequestScope.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <functional>
#include <memory>
#include <string>

// A small weather button: an icon for the forecast's words, the mean of the day's two temperatures and
// "℃". It asks for the forecast when made, 5 s later and on every tap, keeps the last good reply in
// "weaher.txt" and always draws from that file. Make it with make().
class WeatherView : public ui::Button {
public:
    static constexpr double kSecondRefresh = 5;
    static constexpr const char* kArchiveKey = "weaher";
    // The temperature label's width at least.
    static constexpr double kTemperatureWidth = 22;

    static std::shared_ptr<WeatherView> make(ui::Rect frame);
    explicit WeatherView(ui::Rect frame);

    // Builds the subviews, refreshes at once and once more after 5 s.
    void initUI();
    // One refresh: asks for the forecast and shows the stored one meanwhile.
    void weatherHandleSingleFingerEvent();
    // Shows the stored reply; nothing at all before the first one is stored.
    void weatherShowSetup();
    void layoutSubviews() override;

    const std::shared_ptr<ui::ImageView>& weatherImageView() const { return weatherImageView_; }
    const std::shared_ptr<ui::Label>& weather() const { return weather_; }
    const std::shared_ptr<ui::Label>& weatherC() const { return weatherC_; }

    static std::string archivePath();
    // The icon of the forecast's weather words ("weather02" for unknown words).
    static std::string iconForWeather(const std::string& words);
    // The mean of the two temperatures as shown, "" when the reply has no forecast object.
    static std::string temperatureText(const base::Json& reply);
    // The forecast object of a reply ("weatherinfo"), null without one.
    static const base::Json* forecastOf(const base::Json& reply);
    // A reply with "ret" 1 and a forecast whose temperatures are numbers or texts and whose words, when
    // present, a text.
    static bool isUsableReply(const base::Json& reply);
    // Asks for the forecast at the member's last known place: `usable` hears a reply isUsableReply
    // takes, and nothing else. The caller keeps the task.
    static net::HttpTask requestForecast(std::function<void(const base::Json& reply)> usable);

private:
    std::shared_ptr<ui::ImageView> weatherImageView_;
    std::shared_ptr<ui::Label> weather_;
    std::shared_ptr<ui::Label> weatherC_;
    base::Timer second_;
    net::RequestScope requests_;
};
