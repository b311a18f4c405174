// Any stored list bytes and any navigation list from the settings through the merge: nothing throws,
// and afterwards every stored item, shown or removed, is one of the community's list.
#include "channeladmin/public/NaviPindao.h"

#include "FuzzHome.h"

#include "base/Files.h"
#include "base/Json.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz_navi_lists {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::privateHome();
    // Two lengths, then the display file's bytes, the delete file's bytes and the settings list.
    if (size < 2)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const size_t displayLength = std::min<size_t>(data[0] * 4, rest.size());
    const size_t deleteLength = std::min<size_t>(data[1] * 4, rest.size() - displayLength);
    const std::string folder = base::documentsFolder() + "/";
    base::writeFileAtomically(
        folder + NaviPindao::displayListFileName(), std::string(rest.substr(0, displayLength)));
    base::writeFileAtomically(
        folder + NaviPindao::deleteListFileName(), std::string(rest.substr(displayLength, deleteLength)));
    const auto settings = base::parseJson(rest.substr(displayLength + deleteLength));
    const NaviPindao::List server = NaviPindao::naviPindaoArrWithArr(settings.value_or(base::Json()));
    NaviPindao::removeNoExistNaviPindaoWithNaviPindaoArr(server);
    NaviPindao::addNaviPindaoWithNaviPindaoArr(server);
    for (const auto& list : {NaviPindao::unarchiverDisplayList(), NaviPindao::unarchiverDeleteList()})
        for (const auto& stored : list)
            if (!NaviPindao::isArr({stored}, server) && !(stored.ID && !stored.name))
                __builtin_trap();
    return 0;
}

} // namespace fuzz_navi_lists
