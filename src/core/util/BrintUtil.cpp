/*
 * Reads session values from the database with a default for absent ones, and derives the login
 * checks from the length of those values. Separate helpers format distances, read file sizes and
 * build alerts.
 */
#include "core/util/BrintUtil.h"

#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/Utf16.h"
#include "ui/AlertView.h"

namespace {

std::string stored(const char* key, const char* absent)
{
    // Only a missing entry gives the default; a stored empty text is returned as it is, and the
    // length checks count it as absent.
    return SQLDataBase().queryWithCondition(key).value_or(absent);
}

bool longerThanTwo(const std::string& text)
{
    return base::utf16Length(text) > 2;
}

} // namespace

std::string BrintUtil::getUdidStr()
{
    return stored("phone_uid", "0");
}

std::string BrintUtil::getPhoneStr()
{
    return stored("phone", "0");
}

std::string BrintUtil::getSessionIdStr()
{
    return stored("session_id", "0");
}

std::string BrintUtil::getSafeMd5Str()
{
    // This default is four characters long, so longerThanTwo would take it for a real value,
    // unlike "0".
    return stored("safe_md5", "null");
}

bool BrintUtil::isLogined()
{
    return longerThanTwo(getPhoneStr());
}

bool BrintUtil::hasUdid()
{
    return longerThanTwo(getUdidStr());
}

bool BrintUtil::hasSessionId()
{
    return longerThanTwo(getSessionIdStr());
}

std::string BrintUtil::getFriendlyDistance(const base::Json& metres)
{
    long long d = base::longLongValue(metres);
    // Zero and negative distances also end here.
    if (d <= 100)
        return "100m";
    // Integer division cuts rather than rounds: 299 gives "200m", and below 1999 gives "1km".
    if (d < 1000)
        return std::to_string(d / 100 * 100) + "m";
    return std::to_string(d / 1000) + "km";
}

int64_t BrintUtil::getFileSize(const std::string& path)
{
    // An empty file and an unreadable one both give 0.
    return static_cast<int64_t>(base::fileSize(path).value_or(0));
}

std::shared_ptr<ui::AlertView> BrintUtil::showMsg(const std::string& message, const std::string& title)
{
    // make takes the title first, the reverse of this method's parameters.
    auto alert = ui::AlertView::make(title, message, {}, QLLocalizable::localizedString("确定"));
    alert->show();
    return alert;
}

std::shared_ptr<ui::AlertView> BrintUtil::Showtitle(const std::string& title, const std::string& msg,
    const std::string& cancelButtonTitle, const std::string& otherButtonTitles,
    std::weak_ptr<ui::AlertViewDelegate> Delegate, long tag)
{
    std::vector<std::string> others;
    if (!otherButtonTitles.empty())
        others.push_back(otherButtonTitles);
    auto alert = ui::AlertView::make(title, msg, std::move(Delegate), cancelButtonTitle, others);
    // The tag is narrowed to int, so it has to fit one to come back unchanged.
    alert->setTag(static_cast<int>(tag));
    return alert;
}
