/*
 * Turns vCard text into Contact values and serves them from a contacts file behind an access
 * status. parseVCards unfolds the text into lines, readLine splits each into name, types and
 * value, and apply writes the value into the card that is open at that point. allContacts reads
 * and parses the file anew at each call, and only once requestAccess or other code has set the
 * status to authorized. The seed methods put a first file in place when there is none.
 */
#include "kits/AddressBook.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "base/Text.h"

#include <array>
#include <cctype>
#include <ctime>
#include <utility>

namespace kits {

namespace {

// One content line: "group.NAME;PARAM=VALUE;TYPE=A,B:value".
struct Line {
    // Upper-cased and without its group: "item1.tel" gives "TEL".
    std::string name;
    // Upper-cased and in the order of the line; the first one becomes the entry's label.
    std::vector<std::string> types;
    bool base64 = false;
    bool quotedPrintable = false;
    // Still escaped and encoded, because how to decode it depends on the property; apply does
    // that.
    std::string value;
};

// Joins folded lines (a line starting with a space or a tab continues the one before).
std::vector<std::string> unfold(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Only the one leading character goes, so "NOTE:Hel" followed by " lo" gives "NOTE:Hello".
        // A folded line at the very start has nothing to continue and stands as a line of its own.
        if (!line.empty() && (line.front() == ' ' || line.front() == '\t') && !lines.empty())
            lines.back().append(line.substr(1));
        else
            lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

std::optional<Line> readLine(const std::string& raw)
{
    // The value starts at the first colon outside a quoted parameter.
    bool quoted = false;
    size_t colon = std::string::npos;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '"')
            quoted = !quoted;
        else if (raw[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    // A blank line, or one whose quote is never closed before the colon, is no content line;
    // parseVCards skips it and goes on with the card.
    if (colon == std::string::npos)
        return std::nullopt;
    Line line;
    line.value = raw.substr(colon + 1);
    std::vector<std::string> parts = base::split(std::string_view(raw).substr(0, colon), ";");
    if (parts.empty())
        return std::nullopt;
    std::string name = parts.front();
    if (size_t dot = name.rfind('.'); dot != std::string::npos)
        name = name.substr(dot + 1);
    line.name = base::toUpper(name);
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string param = parts[i];
        const size_t equals = param.find('=');
        const std::string key = base::toUpper(param.substr(0, equals));
        // A parameter without "=", as in "TEL;HOME:1", serves as key and value alike and is taken
        // as a type below.
        const std::string value = equals == std::string::npos ? param : param.substr(equals + 1);
        const std::string upper = base::toUpper(value);
        if (key == "ENCODING" && (upper == "B" || upper == "BASE64"))
            line.base64 = true;
        else if (key == "ENCODING" && upper == "QUOTED-PRINTABLE")
            line.quotedPrintable = true;
        else if (key == "TYPE" || equals == std::string::npos)
            for (const std::string& type : base::split(upper, ","))
                if (!type.empty() && type != "PREF" && type != "VOICE" && type != "INTERNET")
                    line.types.push_back(base::replaceAll(type, "\"", ""));
    }
    // A data URI carries its encoding in the value instead of a parameter. The 8 is the length of
    // ";base64,", so only the encoded bytes stay.
    if (base::startsWith(line.value, "data:") && base::contains(line.value, ";base64,")) {
        line.value = line.value.substr(line.value.find(";base64,") + 8);
        line.base64 = true;
    }
    return line;
}

std::string unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept. Elsewhere it goes: "\n"
        // and "\N" become a line break, and any other character stands for itself, so "\," gives a
        // comma.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        const char next = text[++i];
        out.push_back(next == 'n' || next == 'N' ? '\n' : next);
    }
    return out;
}

// The parts of a structured value split at unescaped semicolons, each unescaped.
std::vector<std::string> components(std::string_view text)
{
    // Starts with one part, so that an empty text gives one empty part and back() is valid from
    // the start.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < text.size(); ++i) {
        // Escaped pairs are copied whole, so their semicolon does not split, and are unescaped
        // only once the splitting is over: "A\;B;C" gives "A;B" and "C".
        if (text[i] == '\\' && i + 1 < text.size()) {
            parts.back().push_back(text[i]);
            parts.back().push_back(text[++i]);
        } else if (text[i] == ';')
            parts.emplace_back();
        else
            parts.back().push_back(text[i]);
    }
    for (std::string& part : parts)
        part = unescape(part);
    return parts;
}

std::string component(const std::vector<std::string>& parts, size_t index)
{
    // Values may stop early: "Doe;Ann" has no part 2, which then reads as empty.
    return index < parts.size() ? parts[index] : std::string();
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string decodeQuotedPrintable(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // "=41" gives 4 × 16 + 1 = 65, the letter A. An "=" without two hex digits after it stays
        // as text, except as the last character, where it is dropped.
        if (text[i] == '=' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0
            && hexDigit(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2])));
            i += 2;
        } else if (text[i] != '=' || i + 1 < text.size())
            out.push_back(text[i]);
    }
    return out;
}

// Collects six bits for each character and puts out a byte as soon as eight are there. Both the
// standard and the URL alphabet are read, and other characters, such as padding and spaces, are
// skipped. "TQ==" gives 19 and 16, twelve bits of value 1232; shifted right by 4 that is 77, the
// letter M, and the four bits left over are dropped.
std::string decodeBase64(std::string_view text)
{
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        int value = -1;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+' || c == '-')
            value = 62;
        else if (c == '/' || c == '_')
            value = 63;
        if (value < 0)
            continue;
        // Bits already put out may run off the top: the buffer is unsigned, and at most twelve
        // bits are still waiting.
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

// The digits of a date or a time stamp, "1990-05-17", "19900517", "--0517" or
// "20240102T030405Z": year, month, day, hour, minute, second (the year 0 when it is left out).
std::optional<std::array<int, 6>> dateFields(std::string_view text)
{
    std::string digits;
    bool noYear = base::startsWith(text, "--");
    for (char c : text) {
        // Brings the date to its full length, four digits when the year is missing and eight
        // otherwise, so that the time digits that follow land in their own places.
        if (c == 'T' || c == 't')
            digits.resize(noYear ? 4 : 8, '0');
        else if (std::isdigit(static_cast<unsigned char>(c)))
            digits.push_back(c);
        else if (c != '-' && c != ':' && c != 'Z' && c != 'z' && c != '.')
            return std::nullopt;
        if (digits.size() > 14)
            return std::nullopt;
    }
    // Gives "--0517" the same eight digits as a full date, "00000517", so one table of positions
    // serves both.
    if (noYear)
        digits.insert(0, "0000");
    // A date needs its month and day: "1990-05" has six digits and is refused. A missing time is
    // filled with zeros, which means midnight.
    if (digits.size() < 8)
        return std::nullopt;
    digits.resize(14, '0');
    std::array<int, 6> fields{};
    // Field i runs from at[i] to at[i + 1]: "19900517" padded to fourteen digits gives 1990, 5,
    // 17, 0, 0, 0. Only digits are left by now, so stoi cannot throw.
    const std::array<size_t, 7> at{0, 4, 6, 8, 10, 12, 14};
    for (size_t i = 0; i < 6; ++i)
        fields[i] = std::stoi(digits.substr(at[i], at[i + 1] - at[i]));
    // The second may be 60, for a leap second.
    if (fields[1] < 1 || fields[1] > 12 || fields[2] < 1 || fields[2] > 31 || fields[3] > 23 || fields[4] > 59
        || fields[5] > 60)
        return std::nullopt;
    return fields;
}

std::optional<base::DateComponents> dateOf(std::string_view text)
{
    auto fields = dateFields(text);
    if (!fields)
        return std::nullopt;
    base::DateComponents date;
    date.year = (*fields)[0];
    date.month = (*fields)[1];
    date.day = (*fields)[2];
    return date;
}

std::optional<double> timeOf(std::string_view text)
{
    auto fields = dateFields(text);
    // The year limit also refuses stamps without a year, which arrive here as year 0.
    if (!fields || (*fields)[0] < 1970)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = (*fields)[0] - 1900;
    tm.tm_mon = (*fields)[1] - 1;
    tm.tm_mday = (*fields)[2];
    tm.tm_hour = (*fields)[3];
    tm.tm_min = (*fields)[4];
    tm.tm_sec = (*fields)[5];
    // timegm reads the fields as UTC, so the machine's time zone plays no part: "19700102" gives
    // 86400.
    return static_cast<double>(timegm(&tm));
}

std::string labelOf(const Line& line)
{
    return line.types.empty() ? std::string() : line.types.front();
}

// Names not handled here are ignored. A single-valued property that comes twice keeps its last
// value, while phones, emails, addresses and the like gain an entry each time. KIND and X-ABSHOWAS
// set the same flag, so the later line decides.
void apply(Contact& contact, const Line& line)
{
    std::string raw = line.quotedPrintable ? decodeQuotedPrintable(line.value) : line.value;
    const std::string& name = line.name;
    if (name == "PHOTO" || name == "LOGO") {
        // Returns before any unescaping, which would damage image bytes. A photo without base64
        // keeps its value as it stands, and a logo is passed over.
        if (name == "PHOTO")
            contact.imageData = line.base64 ? decodeBase64(raw) : raw;
        return;
    }
    const std::string text = unescape(raw);
    if (name == "N") {
        // Split from raw, not from text: once unescaped, a "\;" inside a name could not be told
        // from a separator. ORG and ADR follow the same rule.
        const auto parts = components(raw);
        contact.familyName = component(parts, 0);
        contact.givenName = component(parts, 1);
        contact.middleName = component(parts, 2);
        contact.namePrefix = component(parts, 3);
        contact.nameSuffix = component(parts, 4);
    } else if (name == "UID")
        contact.identifier = text;
    else if (name == "NICKNAME")
        contact.nickname = text;
    else if (name == "X-PHONETIC-FIRST-NAME")
        contact.phoneticGivenName = text;
    else if (name == "X-PHONETIC-MIDDLE-NAME")
        contact.phoneticMiddleName = text;
    else if (name == "X-PHONETIC-LAST-NAME")
        contact.phoneticFamilyName = text;
    else if (name == "X-MAIDENNAME")
        contact.previousFamilyName = text;
    else if (name == "ORG") {
        const auto parts = components(raw);
        contact.organizationName = component(parts, 0);
        contact.departmentName = component(parts, 1);
    } else if (name == "TITLE")
        contact.jobTitle = text;
    else if (name == "NOTE")
        contact.note = text;
    else if (name == "BDAY")
        contact.birthday = dateOf(text);
    else if (name == "X-CREATED" || name == "CREATED")
        contact.creationDate = timeOf(text);
    else if (name == "REV")
        contact.modificationDate = timeOf(text);
    else if (name == "TEL")
        contact.phones.push_back({labelOf(line), base::startsWith(text, "tel:") ? text.substr(4) : text});
    else if (name == "EMAIL")
        contact.emails.push_back({labelOf(line), text});
    else if (name == "URL")
        contact.urls.push_back({labelOf(line), text});
    else if (name == "ANNIVERSARY" || name == "X-ANNIVERSARY")
        contact.dates.push_back({"ANNIVERSARY", text});
    else if (name == "ADR") {
        // The first two parts are passed over; the address starts at part 2.
        const auto parts = components(raw);
        contact.addresses.push_back({labelOf(line), component(parts, 2), component(parts, 3),
            component(parts, 4), component(parts, 5), component(parts, 6), std::string()});
    } else if (name == "IMPP") {
        // The scheme becomes the service: "xmpp:ann" gives "xmpp" and "ann". Without a colon the
        // service is empty and the whole text is the name.
        const size_t colon = text.find(':');
        contact.instantMessages.push_back(
            {labelOf(line), colon == std::string::npos ? std::string() : text.substr(0, colon),
                colon == std::string::npos ? text : text.substr(colon + 1)});
    } else if (base::startsWith(name, "X-") && name.size() > 2
        && (name == "X-QQ" || name == "X-WECHAT" || name == "X-JABBER" || name == "X-SKYPE")) {
        contact.instantMessages.push_back({labelOf(line), base::toLower(name.substr(2)), text});
    } else if (name == "KIND")
        contact.isOrganization = base::toLower(text) == "org" || base::toLower(text) == "organization";
    else if (name == "X-ABSHOWAS")
        contact.isOrganization = base::toUpper(text) == "COMPANY";
}

} // namespace

std::vector<Contact> parseVCards(std::string_view text)
{
    std::vector<Contact> contacts;
    std::optional<Contact> open;
    for (const std::string& raw : unfold(text)) {
        auto line = readLine(raw);
        if (!line)
            continue;
        // Trimmed and upper-cased for the comparison only, so "begin:vcard " counts too; apply
        // gets the value untouched.
        const std::string value = base::toUpper(base::trim(line->value));
        if (line->name == "BEGIN" && value == "VCARD") {
            // A new card while one is open means its END is missing; what was read of it is kept.
            if (open)
                contacts.push_back(std::move(*open));
            open.emplace();
        } else if (line->name == "END" && value == "VCARD") {
            if (open)
                contacts.push_back(std::move(*open));
            // Moving the contact out leaves the optional filled, so without the reset a hollow
            // contact would be added again at the next BEGIN or at the end.
            open.reset();
        } else if (open)
            apply(*open, *line);
    }
    // A text that breaks off before END still gives its last card.
    if (open)
        contacts.push_back(std::move(*open));
    return contacts;
}

AddressBook& AddressBook::shared()
{
    return base::Singleton<AddressBook>::instance();
}

void AddressBook::requestAccess(RequestCompletion completion)
{
    // The question is put only while the status is open; later requests get the settled status and
    // do not count as asked. An answer that is neither Grant nor Refuse leaves it open, so the
    // completion gets an error and the next request asks again.
    if (status_ == AuthorizationStatus::NotDetermined) {
        ++questionsAsked_;
        if (answer_ == Answer::Grant)
            status_ = AuthorizationStatus::Authorized;
        else if (answer_ == Answer::Refuse)
            status_ = AuthorizationStatus::Denied;
    }
    const bool granted = status_ == AuthorizationStatus::Authorized;
    const std::string error
        = status_ == AuthorizationStatus::NotDetermined ? "The access question could not be put" : "";
    // Posted, so the completion runs from the main loop and not inside this call. It holds copies
    // of the outcome, which a later change of status does not alter.
    base::RunLoop::main().post([completion = std::move(completion), granted, error] {
        if (completion)
            completion(granted, error);
    });
}

std::vector<Contact> AddressBook::allContacts() const
{
    // Without access the list is empty, just as with an unreadable file; a caller who must tell
    // them apart has to look at the status.
    if (status_ != AuthorizationStatus::Authorized)
        return {};
    auto text = base::readFile(filePath());
    return text ? parseVCards(*text) : std::vector<Contact>{};
}

std::string AddressBook::filePath() const
{
    return base::documentsFolder() + "/contacts.vcf";
}

void AddressBook::seedFrom(const std::string& from)
{
    const std::string to = filePath();
    // An existing file is left alone, so seeding again does not overwrite its contacts.
    if (base::fileExists(to))
        return;
    base::createFolder(base::documentsFolder());
    base::copyItem(from, to);
}

void AddressBook::seedFromSamples()
{
    seedFrom(base::Bundle::main().folder() + "/sample/contacts.vcf");
}

} // namespace kits
