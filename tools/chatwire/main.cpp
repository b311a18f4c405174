// velmora-chatwire: the chat socket's messages by hand. "describe" reads a Group's bytes on stdin and
// prints its description text; "encode" reads a Group's dictionary (as the client exports it) on
// stdin and writes its bytes.

#include "base/Json.h"
#include "messaging/public/Info.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

namespace {

// The exit status 2 marks a wrong command line; main returns 1 instead when the command is known
// but its input can't be read.
int usage()
{
    std::fprintf(stderr, "usage: velmora-chatwire describe < BYTES\n       velmora-chatwire encode < JSON\n");
    return 2;
}

// Reads an integer field. A missing key and a value of another type, such as "3" or 3.0, both give
// 0, so only `present` tells them from a stored 0. It is assigned on every call, which lets
// group() reuse one flag.
int number(const base::Json& dictionary, const char* key, bool& present)
{
    auto found = dictionary.find(key);
    present = found != dictionary.end() && found->is_number_integer();
    return present ? found->get<int>() : 0;
}

// A string field of a message, set when the dictionary holds it as text.
#define VELMORA_CHATWIRE_SET(Name, name, generated)                                                          \
    if (auto found = dictionary.find(#name); found != dictionary.end() && found->is_string())                \
        builder.set##Name(found->get<std::string>());

Login login(const base::Json& dictionary)
{
    LoginBuilder builder;
    // The macro's expansion names the locals `dictionary` and `builder`, so neither can be renamed
    // here alone.
    VELMORA_LOGIN_STRINGS(VELMORA_CHATWIRE_SET)
    bool present = false;
    int state = number(dictionary, "loginState", present);
    if (present)
        builder.setLoginState(static_cast<LoginLoinEnum>(state));
    return builder.build();
}

MsgInfo msgInfo(const base::Json& dictionary)
{
    MsgInfoBuilder builder;
    VELMORA_MSGINFO_STRINGS(VELMORA_CHATWIRE_SET)
    return builder.build();
}

GroupUser user(const base::Json& dictionary)
{
    GroupUserBuilder builder;
    VELMORA_GROUPUSER_STRINGS(VELMORA_CHATWIRE_SET)
    return builder.build();
}

// Fields that are missing or of the wrong type are left unset rather than reported: {"msgEnum":
// "1"} encodes like {}.
Group group(const base::Json& dictionary)
{
    GroupBuilder builder;
    bool present = false;
    int kind = number(dictionary, "msgEnum", present);
    if (present)
        builder.setMsgEnum(static_cast<MsgEnum>(kind));
    if (auto found = dictionary.find("login"); found != dictionary.end() && found->is_object())
        builder.setLogin(login(*found));
    if (auto found = dictionary.find("msgInfo"); found != dictionary.end() && found->is_object())
        builder.setMsgInfo(msgInfo(*found));
    int state = number(dictionary, "serverConnectEnum", present);
    if (present)
        builder.setServerConnectEnum(static_cast<GroupServerConnectEnum>(state));
    if (auto found = dictionary.find("userList"); found != dictionary.end() && found->is_array()) {
        // Users keep the array's order, and elements that aren't objects are skipped: [{}, 5, {}]
        // adds two.
        for (const base::Json& element : *found) {
            if (element.is_object())
                builder.addUserList(user(element));
        }
    }
    return builder.build();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return usage();
    const std::string command = argv[1];
    // Stream buffer iterators take every byte, whitespace included, which >> would drop from a
    // binary message. Input is read to its end before the command is looked at.
    const std::string input(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>{});
    if (command == "describe") {
        auto parsed = Group::parseFromData(input);
        if (!parsed) {
            // Errors go to stderr, so stdout stays empty when parsing fails.
            std::fprintf(stderr, "velmora-chatwire: not a Group (%zu bytes)\n", input.size());
            return 1;
        }
        std::cout << parsed->description();
        return 0;
    }
    if (command == "encode") {
        auto dictionary = base::parseJson(input);
        if (!dictionary || !dictionary->is_object()) {
            std::fprintf(stderr, "velmora-chatwire: not a JSON object\n");
            return 1;
        }
        // No newline is added, since it would become part of the encoded bytes.
        std::cout << group(*dictionary).data();
        return 0;
    }
    return usage();
}
