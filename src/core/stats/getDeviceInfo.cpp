/*
 * Turns device and user values into JSON records for the statistics service. The event record
 * reads the app kind and uid afresh on each call and takes its id from a bundled table, while the
 * app-use and device records copy from one model, gathered at first need and held by the object.
 * Those two therefore agree with each other, but can differ from an event record once the uid has
 * changed. The device record is also written to the user defaults as it is built.
 */
#include "core/stats/getDeviceInfo.h"

#include "core/util/QuilTools.h"

#include "base/Bundle.h"
#include "base/Dates.h"
#include "base/Files.h"
#include "base/Singleton.h"
#include "base/UserDefaults.h"

#include <cstdio>

namespace {

// Loaded on every call, as the table may be replaced with the bundle.
std::optional<base::Json> eventIdFor(const std::string& name)
{
    // A missing resource, unreadable text, a table that is not an object and an unknown name all
    // end as nullopt, so the caller handles a single case.
    std::string path = base::Bundle::main().pathForResource("ClassAndEventID", "json");
    if (path.empty())
        return std::nullopt;
    std::optional<std::string> text = base::readFile(path);
    std::optional<base::Json> table = text ? base::parseJson(*text) : std::nullopt;
    if (!table || !table->is_object())
        return std::nullopt;
    auto found = table->find(name);
    if (found == table->end())
        return std::nullopt;
    // Copied out, because the parsed table dies with this call; the id keeps whatever JSON type
    // the table gives it.
    return *found;
}

} // namespace

getDeviceInfo& getDeviceInfo::defaultManager()
{
    return base::Singleton<getDeviceInfo>::instance();
}

const dataModel& getDeviceInfo::dataInfomodel()
{
    // Filled on the first call and not refreshed afterwards, so a later change of network or user
    // does not show here, and the returned reference stays good as long as this object.
    if (!model_) {
        dataModel model;
        model.imei = QuilTools::getApp_Imei();
        model.mac = QuilTools::getMacAddress();
        model.phone = "123123123";
        model.os = QuilTools::getDeviceOs();
        model.os_version = QuilTools::getIOSVersion();
        model.pixes = QuilTools::getPixes();
        model.net = QuilTools::getNetWorkStates();
        model.app_kind = QuilTools::getApp_kind();
        model.pre_uid = QuilTools::getUidStr();
        model.vlid = "random";
        model.uid = model.pre_uid;
        // Assigned last: if a getter above throws, model_ stays empty and the next call gathers
        // everything again.
        model_ = std::move(model);
    }
    return *model_;
}

base::Json getDeviceInfo::collectEventInfoWithEventName(const std::string& name)
{
    base::Json record = base::Json::object();
    record["vlid"] = "random";
    record["app_kind"] = QuilTools::getApp_kind();
    record["uid"] = QuilTools::getUidStr();
    base::Json event = base::Json::object();
    // An event without a table entry is still recorded, by its name alone.
    if (std::optional<base::Json> id = eventIdFor(name))
        event["event_id"] = std::move(*id);
    event["event_name"] = name;
    for (const char* key : {"point_add", "exp_add", "money_add", "open_time", "leave_time", "stay_time",
             "pre_event", "next_event"})
        event[key] = 1;
    record["list"] = base::Json::array({std::move(event)});
    return record;
}

base::Json getDeviceInfo::collectInfo()
{
    const dataModel& model = dataInfomodel();
    base::Json record = base::Json::object();
    record["vlid"] = model.vlid;
    record["app_kind"] = model.app_kind;
    record["uid"] = model.uid;
    for (const char* key :
        {"loc", "day", "kind_read", "post_read", "reward_money", "post_num", "praise_num", "share_num",
            "reply_num", "point_add", "exp_add", "money_add", "open_time", "leave_time", "stay_time"})
        record[key] = 1;
    return record;
}

base::Json getDeviceInfo::collectDeviceInfo()
{
    const dataModel& model = dataInfomodel();
    base::Json record = base::Json::object();
    record["imei"] = model.imei;
    record["app_kind"] = model.app_kind;
    record["mac"] = model.mac;
    record["phone"] = model.phone;
    record["os"] = model.os;
    record["os_version"] = model.os_version;
    record["pixes"] = model.pixes;
    record["net"] = model.net;
    record["pre_uid"] = model.pre_uid;
    // Left out when unset, so the record has no such key rather than a null one.
    if (model.reg_phone)
        record["reg_phone"] = *model.reg_phone;
    record["reg_time"] = model.reg_time;
    record["vlid"] = model.vlid;
    record["install_time"] = model.install_time;
    record["uid"] = model.uid;
    auto& defaults = base::UserDefaults::standard();
    defaults.setDictionary("deviceInfoModelDict", record);
    defaults.synchronize();
    return record;
}

std::string getDeviceInfo::currentTime() const
{
    return base::formatDate(base::secondsSince1970(), "YYYY-MM-dd");
}
