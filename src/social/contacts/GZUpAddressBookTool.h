#pragma once

#include "base/Dates.h"
#include "kits/AddressBook.h"

#include <optional>
#include <string>
#include <vector>

// One contact of the address book as the reader keeps it.
// kept-uncalled: the contact record, built whole; nothing the member reaches reads the address book
struct personContentInfoModel {
    std::string identifier;
    std::string namePrefix;
    std::string givenName;
    std::string middleName;
    std::string familyName;
    std::string previousFamilyName;
    std::string nameSuffix;
    std::string nickname;
    std::string phoneticGivenName;
    std::string phoneticMiddleName;
    std::string phoneticFamilyName;
    std::string organizationName;
    std::string departmentName;
    std::string jobTitle;
    std::string note;
    // The first phone number.
    std::string phone;
    std::optional<base::DateComponents> birthday;
    std::optional<base::DateComponents> nonGregorianBirthday;
    std::string imageData;
    std::string thumbnailImageData;
    bool imageDataAvailable = false;

    static personContentInfoModel fromContact(const kits::Contact& contact);
};

// Access to the device's contacts and their reading. Nothing read leaves the device or outlives a
// call: the console hears only how many contacts were read. Main thread only.
class GZUpAddressBookTool {
public:
    static constexpr const char* kAlreadyUpKey = "isAreadyUpAddressBook";

    // kept-uncalled: the tool's one instance, which holds nothing; its operations are static
    static GZUpAddressBookTool& sharedUpABTool();

    // True when access is granted; otherwise asks for it and answers false at once. A refusal, when
    // the answer comes, is told in an alert.
    static bool checkAddressBookAuthorizationStatus();
    // kept-uncalled: reading the address book, with its upload; no page starts it
    static void upAddressBook();
    static bool isAlreadyUp();
    // Reads every contact, asking for access first when it was never asked.
    // kept-uncalled: reading the address book, with its upload; no page starts it
    static void loadPerson();
    // Reads every property of every contact given; how many were read.
    // kept-uncalled: reading the address book, with its upload; no page starts it
    static size_t copyAddressBook(const std::vector<kits::Contact>& contacts);
};
