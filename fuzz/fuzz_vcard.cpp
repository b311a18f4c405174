// Any bytes as the address book's vCard file: every card read has the values it names and nothing
// else breaks.
#include "kits/AddressBook.h"

#include "FuzzEntry.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz_vcard {

VELMORA_FUZZ_ENTRY
{
    const auto contacts = kits::parseVCards(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const kits::Contact& contact : contacts) {
        if (contact.birthday && (contact.birthday->month < 1 || contact.birthday->month > 12))
            __builtin_trap();
        if (contact.imageData.size() > size || contact.note.size() > size)
            __builtin_trap();
    }
    return 0;
}

} // namespace fuzz_vcard
