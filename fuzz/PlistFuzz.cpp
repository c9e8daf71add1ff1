// Property lists (particle files, the language table, sprite sheets).
#include <string_view>

#include "engine/base/FileUtils.h"
#include "fuzz/FuzzTarget.h"

RUDUVUZ_FUZZ_TARGET(plist) {
    std::string_view xml(reinterpret_cast<const char*>(data), size);
    engine::ValueMap m = engine::FileUtils::getInstance()->getValueMapFromString(xml, "fuzz.plist");
    (void)m;
    return 0;
}
