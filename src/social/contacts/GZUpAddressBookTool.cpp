/*
 * Asks for access to the address book, reads its contacts and remembers in the user defaults
 * whether the book was marked as uploaded. loadPerson checks the authorization and passes the
 * contacts to copyAddressBook, which converts and counts them. checkAddressBookAuthorizationStatus
 * is a separate path that asks for access and explains a refusal. Within this code the contacts go
 * no further than the count.
 */
#include "social/contacts/GZUpAddressBookTool.h"

#include "base/Log.h"
#include "base/Singleton.h"
#include "base/UserDefaults.h"
#include "core/util/LocalizedFilled.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "ui/AlertView.h"

personContentInfoModel personContentInfoModel::fromContact(const kits::Contact& contact)
{
    personContentInfoModel model;
    model.identifier = contact.identifier;
    model.namePrefix = contact.namePrefix;
    model.givenName = contact.givenName;
    model.middleName = contact.middleName;
    model.familyName = contact.familyName;
    model.previousFamilyName = contact.previousFamilyName;
    model.nameSuffix = contact.nameSuffix;
    model.nickname = contact.nickname;
    model.phoneticGivenName = contact.phoneticGivenName;
    model.phoneticMiddleName = contact.phoneticMiddleName;
    model.phoneticFamilyName = contact.phoneticFamilyName;
    model.organizationName = contact.organizationName;
    model.departmentName = contact.departmentName;
    model.jobTitle = contact.jobTitle;
    model.note = contact.note;
    // Only the first number is kept; a contact without one gets an empty string.
    model.phone = contact.phones.empty() ? std::string() : contact.phones.front().value;
    model.birthday = contact.birthday;
    model.imageData = contact.imageData;
    // The full picture also serves as the thumbnail, so the two fields hold equal data.
    model.thumbnailImageData = contact.imageData;
    model.imageDataAvailable = !contact.imageData.empty();
    return model;
}

GZUpAddressBookTool& GZUpAddressBookTool::sharedUpABTool()
{
    return base::Singleton<GZUpAddressBookTool>::instance();
}

bool GZUpAddressBookTool::checkAddressBookAuthorizationStatus()
{
    auto& book = kits::AddressBook::shared();
    if (book.authorizationStatus() == kits::AddressBook::AuthorizationStatus::Authorized)
        return true;
    // The function returns false even when access is then granted, so a caller has to check again
    // to see true.
    book.requestAccess([](bool granted, const std::string& error) {
        // An error is only logged; the alert is kept for a plain refusal without one.
        if (!error.empty()) {
            base::log(base::LogLevel::Warning, "Error: ", error);
            return;
        }
        if (granted)
            return;
        // The empty delegate means nobody is told when OK is tapped.
        auto alert = ui::AlertView::make(localized("通讯录未授权"),
            localizedFilled("设置->%@->通讯录.", {QuilTools::getAppName()}),
            std::weak_ptr<ui::AlertViewDelegate>(), "OK");
        alert->show();
    });
    return false;
}

void GZUpAddressBookTool::upAddressBook()
{
    // Changes only the stored flag, which isAlreadyUp reads back.
    base::UserDefaults::standard().setBool(kAlreadyUpKey, true);
}

bool GZUpAddressBookTool::isAlreadyUp()
{
    return base::UserDefaults::standard().boolForKey(kAlreadyUpKey);
}

void GZUpAddressBookTool::loadPerson()
{
    auto& book = kits::AddressBook::shared();
    using Status = kits::AddressBook::AuthorizationStatus;
    switch (book.authorizationStatus()) {
    case Status::NotDetermined:
        // The contacts are requested once the question is answered, whatever the answer was. The
        // book is fetched again inside, so the callback captures nothing.
        book.requestAccess(
            [](bool, const std::string&) { copyAddressBook(kits::AddressBook::shared().allContacts()); });
        break;
    case Status::Authorized:
        copyAddressBook(book.allContacts());
        break;
    // Any other status reads nothing and shows no message.
    default:
        break;
    }
}

size_t GZUpAddressBookTool::copyAddressBook(const std::vector<kits::Contact>& contacts)
{
    // Other people's names, numbers and dates stay out of the log.
    size_t read = 0;
    // Each model is dropped as soon as it is built, so only the count outlives the loop; an empty
    // book logs and returns 0.
    for (const kits::Contact& contact : contacts) {
        (void)personContentInfoModel::fromContact(contact);
        ++read;
    }
    base::log(base::LogLevel::Info, "address book: ", read, " contacts read");
    return read;
}
