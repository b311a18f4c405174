// A link card's resolve reply (any JSON) to its preview control, natural size and target address.
#include "FuzzQuiet.h"
#include "richtext/core/KRSuperPV.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/Log.h"
#include "ui/Button.h"
#include "ui/WebView.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_link_card {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto reply = base::parseJson(text);
    if (!reply)
        return 0;
    auto pv = KRSuperPV::make();
    pv->readReply(*reply, "20001");

    const gfx::Size natural = pv->size;
    if (!std::isfinite(natural.width) || !std::isfinite(natural.height) || natural.width < 0
        || natural.height < 0)
        __builtin_trap();
    const bool picture = std::dynamic_pointer_cast<ui::Button>(pv->view) != nullptr;
    const bool web = std::dynamic_pointer_cast<ui::WebView>(pv->view) != nullptr;
    if (pv->view && !picture && !web)
        __builtin_trap();
    if (!pv->view && (natural.width != 0 || natural.height != 0))
        __builtin_trap();
    // The card's height for a 345-point column is a whole, finite number.
    const double ratio = natural.width > 0 ? natural.height / natural.width : 0;
    const double height = KRSuperPV::wholeLength(KRSuperPV::wholeLength(345) * ratio);
    if (!std::isfinite(height) || height < 0 || height != std::floor(height))
        __builtin_trap();
    // A target address always carries the member's id right after the page's own address.
    if (!pv->urlStr.empty() && pv->urlStr.find("vl_uid=20001&vl_app_kind=") == std::string::npos)
        __builtin_trap();
    pv->setViewFrame({0, 0, 345, height});

    // The target address of any text as a url, and a page's height answer.
    const std::string address = KRSuperPV::getTokenSuperPV(text, "20001", "k", std::nullopt, text);
    if (address.compare(0, text.size(), text) != 0)
        __builtin_trap();
    const double page = KRSuperPV::pageHeightFromAnswer(text);
    if (!std::isfinite(page) || page < 0)
        __builtin_trap();
    return 0;
}

} // namespace fuzz_link_card
