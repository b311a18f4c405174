// Answer statements from any key and reply: the key must stay one string literal, whatever it holds,
// and the reply one JSON text.
#include "web/bridge/BridgeAnswers.h"

#include "base/Json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz_bridge_answers {

namespace {

// The end of the literal opened by `quote` at `at`: the first quote not escaped. Never a bare line
// break inside.
size_t literalEnd(std::string_view text, size_t at, char quote)
{
    for (size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '\n' || c == '\r' || c == '\0' || text.substr(i).starts_with("\xE2\x80\xA8")
            || text.substr(i).starts_with("\xE2\x80\xA9") || text.substr(i).starts_with("</"))
            abort();
        if (c == quote)
            return i;
    }
    abort();
}

void expectLiteral(const std::string& statement, std::string_view head, char quote, std::string_view tail)
{
    if (!std::string_view(statement).starts_with(head))
        abort();
    const size_t end = literalEnd(statement, head.size(), quote);
    if (std::string_view(statement).substr(end + 1) != tail)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\x01');
    const std::string_view key = input.substr(0, split);
    const std::string_view reply = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    std::string json = "{}";
    if (auto parsed = base::parseJson(reply); parsed && (parsed->is_object() || parsed->is_array()))
        json = web::answerJson(*parsed);
    if (json.find("\xE2\x80\xA8") != std::string::npos || json.find("\xE2\x80\xA9") != std::string::npos)
        abort();

    expectLiteral(web::successStatement(key, json), "javascript:vl.success('", '\'', "," + json + ");");
    expectLiteral(web::failStatement(key, ""), "javascript:vl.fail('", '\'', ",);");
    expectLiteral(web::shareSuccessStatement(key), "javascript:vl.success(\"", '"', ",'success');");
    expectLiteral(web::shareCancelStatement(key), "javascript:vl.cancel(\"", '"', ",'cancel');");
    expectLiteral(web::scanResultStatement(key), "javascript:vl.success('scanQRCode',{'resultStr':\"", '"', "});");
    return 0;
}

} // namespace fuzz_bridge_answers
