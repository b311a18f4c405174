#pragma once

#include "base/Dates.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kits {

// One value of a contact with the label it was filed under ("CELL", "HOME", "WORK" …, "" for none).
struct LabeledValue {
    std::string label;
    std::string value;

    bool operator==(const LabeledValue&) const = default;
};

struct PostalAddress {
    std::string label;
    std::string street;
    std::string city;
    std::string state;
    std::string zip;
    std::string country;
    std::string countryCode;

    bool operator==(const PostalAddress&) const = default;
};

struct InstantMessageAccount {
    std::string label;
    std::string service;
    std::string userName;

    bool operator==(const InstantMessageAccount&) const = default;
};

// A contact with every property the address book keeps.
struct Contact {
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
    std::optional<base::DateComponents> birthday;
    // Seconds since 1970, when the card says.
    std::optional<double> creationDate;
    std::optional<double> modificationDate;
    std::vector<LabeledValue> phones;
    std::vector<LabeledValue> emails;
    std::vector<LabeledValue> urls;
    std::vector<LabeledValue> dates;
    std::vector<PostalAddress> addresses;
    std::vector<InstantMessageAccount> instantMessages;
    bool isOrganization = false;
    // The photo's bytes.
    std::string imageData;

    bool operator==(const Contact&) const = default;
};

// The contacts of a vCard text (versions 2.1 to 4.0), in file order. Any bytes: what does not read
// as a card is skipped, a card without an end still counts.
std::vector<Contact> parseVCards(std::string_view text);

// The device's contacts and the member's permission to read them. The contacts are a vCard file in the
// home (seeded once from the sample folder); the permission and the answer to the access question come
// from configuration, as tests set them: a fresh install has not asked yet, and the question is
// answered on a later turn of the main loop. Main thread only.
class AddressBook {
public:
    enum class AuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };
    // What the member answers to the access question.
    enum class Answer { Grant, Refuse, Fail };
    using RequestCompletion = std::function<void(bool granted, const std::string& error)>;

    static AddressBook& shared();

    AuthorizationStatus authorizationStatus() const { return status_; }
    void setAuthorizationStatus(AuthorizationStatus status) { status_ = status; }
    Answer answer() const { return answer_; }
    void setAnswer(Answer answer) { answer_ = answer; }
    // How many times the question was put to the member.
    int questionsAsked() const { return questionsAsked_; }

    // Asks for access; the completion comes on a later turn of the main loop. Only a status not yet
    // determined puts the question: otherwise the completion tells the status as it stands.
    void requestAccess(RequestCompletion completion);
    // Every contact, or none without access.
    std::vector<Contact> allContacts() const;

    // The vCard file read.
    std::string filePath() const;
    // Copies `from` into the home once (a file already there stays).
    void seedFrom(const std::string& from);
    void seedFromSamples();

private:
    AuthorizationStatus status_ = AuthorizationStatus::NotDetermined;
    Answer answer_ = Answer::Grant;
    int questionsAsked_ = 0;
};

} // namespace kits
