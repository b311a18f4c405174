/*
 * Turns a set of JSON fields into one API request and has a sample community, built over the
 * bundle's sample folder for that one call, answer it within the process.
 */
#include "SampleAnswers.h"

#include "standin/SampleCommunity.h"
#include "standin/StandinServer.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"

namespace bench {

std::string sampleFolder()
{
    return base::Bundle::main().folder() + "/sample";
}

std::string sampleAnswer(const base::Json& fields)
{
    standin::SampleCommunity sample(sampleFolder(), [] { return std::string("127.0.0.1:1"); });
    standin::Request request;
    request.api = true;
    // Values of other JSON types become text here, since the query holds strings.
    for (const auto& [key, value] : fields.items())
        request.query.emplace_back(key, base::stringValue(value));
    auto reply = sample.answer(request);
    return reply ? reply->body : std::string();
}

} // namespace bench
