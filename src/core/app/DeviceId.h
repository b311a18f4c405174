#pragma once

#include <optional>
#include <string>

// The device id file: the versioned archive "imeiFile", made once per application version.
class DeviceId {
public:
    static bool isImeiFileExist();
    static void createImeiFile();
    // kept-uncalled: the device-id file's reader beside its writer; requests send the vendor id itself
    static std::optional<std::string> getImei();
};
