// The weather button's display from whatever the stored file holds, and from whatever reply is stored.
#include "base/Json.h"
#include "core/store/ArchiverAndUnarchiver.h"
#include "uikit/controls/WeatherView.h"

#include "FuzzHome.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz_weather_display {

namespace {

WeatherView& widget()
{
    // One widget for every input: made once, its first request goes nowhere as the loop never turns.
    static std::shared_ptr<WeatherView> view = WeatherView::make({0, 0, 80, 20});
    return *view;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A home of its own, so the stored file is the fuzzer's.
    fuzz::privateHome();
    if (size == 0)
        return 0;
    WeatherView& view = widget();
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        // The file as any bytes.
        std::ofstream(WeatherView::archivePath(), std::ios::binary | std::ios::trunc) << rest;
    } else {
        // A reply as the service might send it, stored as a good one would be.
        auto reply = base::parseJson(rest);
        if (!reply)
            return 0;
        WeatherView::temperatureText(*reply);
        ArchiverAndUnarchiver().archiverPath(WeatherView::archivePath(), *reply, WeatherView::kArchiveKey);
    }
    view.weatherShowSetup();
    view.layoutSubviews();
    return 0;
}

} // namespace fuzz_weather_display
