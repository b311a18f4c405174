#pragma once

#include "base/Json.h"

#include <optional>
#include <string>

// The device values of the statistics records, collected once per process.
struct dataModel {
    std::string imei;
    std::string mac;
    std::string phone;
    std::string os;
    float os_version = 0;
    std::string pixes;
    std::string net;
    std::string app_kind;
    std::string pre_uid;
    long long install_time = 0;
    std::string vlid;
    std::string uid;
    std::optional<std::string> reg_phone;
    long long reg_time = 0;
    base::Json eventList;
};

// Builds the three statistics records: an event record for one named event, an app-use record for
// one run, and a device record. Event ids come from the bundle's ClassAndEventID table.
class getDeviceInfo {
public:
    static getDeviceInfo& defaultManager();
    // {"vlid", "app_kind", "uid" (read now), "list": [event object]}; the event object has
    // "event_id" only when the name is in the table.
    base::Json collectEventInfoWithEventName(const std::string& name);
    // The app-use record; "uid" is the one of the moment the device values were collected.
    base::Json collectInfo();
    // The device record; also kept in the user default "deviceInfoModelDict".
    base::Json collectDeviceInfo();
    const dataModel& dataInfomodel();
    // Today as "YYYY-MM-dd" (week-based year).
    // kept-uncalled: one of the device helpers; no record of ours carries the date as text
    std::string currentTime() const;

private:
    std::optional<dataModel> model_;
};
