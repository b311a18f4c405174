#pragma once

#include <optional>
#include <string>

// The device id file: the versioned archive "imeiFile", made once per application version.
class DeviceId {
public:
    static bool isImeiFileExist();
    static void createImeiFile();
    static std::optional<std::string> getImei();
};
