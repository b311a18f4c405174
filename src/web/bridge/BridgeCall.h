#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// The actions a page asks for through a "vaz://wy." address, in the order their heads are tested.
enum class BridgeAction : uint8_t {
    None, // not a bridge call
    getLocation,
    previewImage,
    openFile,
    choseImageMany, // "vaz://wy.choseImage?0": up to nine pictures
    choseImageOne, // "vaz://wy.choseImage?1"
    getLogin,
    registerMember, // "register"
    getAppSettings,
    uploadImage,
    ajax,
    vlApi,
    shareToWechatMoments,
    shareToQZone,
    shareToQQ,
    shareToWechat,
    onShare,
    scanQRCode,
    hideTitleView,
    hideShareBtn,
    showTitleView,
    closeWindow,
    showMsg,
    shareToPost,
    exchange,
    pointsPay,
};

// A bridge address read into its action and arguments, before anything is done with it.
struct BridgeCall {
    BridgeAction action = BridgeAction::None;
    // The arguments are usable: the action runs. False for a refused call (bad JSON, a missing
    // object, too few pieces, a JSON null where a value is needed).
    bool accepted = false;
    // The JSON forms' object (only ever an object).
    base::Json object;
    // The question-mark form's pieces of the raw address; piece 0 is the head.
    std::vector<std::string> pieces;

    // What the dispatch answers the web view (true: handled, do not load), the sender aside.
    bool result() const;
};

// Reads an address; never fails, any bytes give a call (action None when it is no bridge call).
BridgeCall parseBridgeCall(std::string_view url);

// The action's name as pages write it ("choseImage" for both picker heads).
std::string_view bridgeActionName(BridgeAction action);

} // namespace web
