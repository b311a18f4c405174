#include "web/bridge/BridgeCall.h"

#include "base/Text.h"
#include "base/Utf16.h"

#include <optional>

namespace web {

namespace {

enum class Form : uint8_t {
    None, // nothing after the head is read
    Pieces, // the raw address split at every "?"
    Framed, // a separator, a JSON object, a closing character; percent-escaped
    Open, // a separator and a JSON object to the end; percent-escaped
};

struct Head {
    std::string_view text;
    BridgeAction action;
    Form form;
};

constexpr std::string_view kScheme = "vaz://wy.";

// Tested in this order; the first head the address begins with decides. The moments head comes
// before the chat head, which is a prefix of it.
constexpr Head kHeads[] = {
    {"vaz://wy.getLocation", BridgeAction::getLocation, Form::None},
    {"vaz://wy.previewImage", BridgeAction::previewImage, Form::Framed},
    {"vaz://wy.openFile", BridgeAction::openFile, Form::Framed},
    {"vaz://wy.choseImage?0", BridgeAction::choseImageMany, Form::None},
    {"vaz://wy.choseImage?1", BridgeAction::choseImageOne, Form::None},
    {"vaz://wy.getLogin", BridgeAction::getLogin, Form::None},
    {"vaz://wy.register", BridgeAction::registerMember, Form::None},
    {"vaz://wy.getAppSettings", BridgeAction::getAppSettings, Form::None},
    {"vaz://wy.uploadImage", BridgeAction::uploadImage, Form::Pieces},
    {"vaz://wy.ajax", BridgeAction::ajax, Form::Framed},
    {"vaz://wy.vlApi", BridgeAction::vlApi, Form::Framed},
    {"vaz://wy.shareToWechatMoments", BridgeAction::shareToWechatMoments, Form::Framed},
    {"vaz://wy.shareToQZone", BridgeAction::shareToQZone, Form::Framed},
    {"vaz://wy.shareToQQ", BridgeAction::shareToQQ, Form::Framed},
    {"vaz://wy.shareToWechat", BridgeAction::shareToWechat, Form::Framed},
    {"vaz://wy.onShare", BridgeAction::onShare, Form::Framed},
    {"vaz://wy.scanQRCode", BridgeAction::scanQRCode, Form::Pieces},
    {"vaz://wy.hideTitleView", BridgeAction::hideTitleView, Form::None},
    {"vaz://wy.hideShareBtn", BridgeAction::hideShareBtn, Form::None},
    {"vaz://wy.showTitleView", BridgeAction::showTitleView, Form::None},
    {"vaz://wy.closeWindow", BridgeAction::closeWindow, Form::None},
    {"vaz://wy.showMsg", BridgeAction::showMsg, Form::Pieces},
    {"vaz://wy.shareToPost", BridgeAction::shareToPost, Form::Framed},
    {"vaz://wy.exchange", BridgeAction::exchange, Form::Open},
    {"vaz://wy.pointsPay", BridgeAction::pointsPay, Form::Open},
};

// Bytes of the UTF-8 sequence a lead byte starts (the text is valid UTF-8).
size_t sequenceLength(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The JSON text of a decoded address, counted in UTF-16 units as the page's address is: one unit of
// separator skipped, and in the framed form one unit of closing character dropped. A character
// outside the basic plane there would be cut in half, which no JSON text survives, so it refuses;
// so does an address that ends before the text can start.
std::optional<std::string_view> jsonText(std::string_view decoded, size_t headSize, bool framed)
{
    size_t at = headSize;
    if (at >= decoded.size())
        return std::nullopt;
    const size_t separator = sequenceLength(static_cast<unsigned char>(decoded[at]));
    if (separator == 4)
        return std::nullopt;
    at += separator;
    size_t end = decoded.size();
    if (framed) {
        if (end <= at)
            return std::nullopt;
        size_t last = end - 1;
        while (last > at && (static_cast<unsigned char>(decoded[last]) & 0xC0) == 0x80)
            --last;
        if (end - last == 4)
            return std::nullopt;
        end = last;
    }
    return decoded.substr(at, end - at);
}

std::optional<base::Json> jsonObject(std::string_view url, size_t headSize, bool framed)
{
    std::optional<std::string> decoded = base::percentDecode(url);
    if (!decoded)
        return std::nullopt;
    std::optional<std::string_view> text = jsonText(*decoded, headSize, framed);
    if (!text)
        return std::nullopt;
    std::optional<base::Json> object = base::parseJson(*text);
    if (!object || !object->is_object())
        return std::nullopt;
    return object;
}

std::vector<std::string> splitAtQuestionMarks(std::string_view url)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t mark = url.find('?', start);
        pieces.emplace_back(url.substr(start, mark == std::string_view::npos ? mark : mark - start));
        if (mark == std::string_view::npos)
            return pieces;
        start = mark + 1;
    }
}

// A missing key is fine; a JSON null where a value is needed refuses the call.
bool anyNull(const base::Json& object, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        auto it = object.find(key);
        if (it != object.end() && it->is_null())
            return true;
    }
    return false;
}

bool accepts(BridgeCall& call)
{
    switch (call.action) {
    case BridgeAction::uploadImage:
        return call.pieces.size() == 3 && base::utf16Length(call.pieces[2]) >= 8;
    case BridgeAction::showMsg:
        return call.pieces.size() >= 2;
    case BridgeAction::ajax:
        return !anyNull(call.object, {"url", "value", "host"});
    case BridgeAction::vlApi:
        return !anyNull(call.object, {"action", "value", "host"});
    default:
        return true;
    }
}

} // namespace

BridgeCall parseBridgeCall(std::string_view url)
{
    BridgeCall call;
    if (!url.starts_with(kScheme))
        return call;
    for (const Head& head : kHeads) {
        if (!url.starts_with(head.text))
            continue;
        call.action = head.action;
        switch (head.form) {
        case Form::None:
            break;
        case Form::Pieces:
            call.pieces = splitAtQuestionMarks(url);
            break;
        case Form::Framed:
        case Form::Open: {
            std::optional<base::Json> object = jsonObject(url, head.text.size(), head.form == Form::Framed);
            if (!object)
                return call;
            call.object = std::move(*object);
            break;
        }
        }
        call.accepted = accepts(call);
        return call;
    }
    return call;
}

bool BridgeCall::result() const
{
    if (!accepted)
        return false;
    switch (action) {
    case BridgeAction::None:
    case BridgeAction::hideTitleView:
    case BridgeAction::hideShareBtn:
    case BridgeAction::showTitleView:
    case BridgeAction::closeWindow:
    case BridgeAction::showMsg:
    case BridgeAction::shareToPost:
        return false;
    default:
        return true;
    }
}

std::string_view bridgeActionName(BridgeAction action)
{
    switch (action) {
    case BridgeAction::None:
        return {};
    case BridgeAction::choseImageMany:
    case BridgeAction::choseImageOne:
        return "choseImage";
    case BridgeAction::registerMember:
        return "register";
    default:
        break;
    }
    for (const Head& head : kHeads)
        if (head.action == action)
            return head.text.substr(kScheme.size());
    return {};
}

} // namespace web
