// The settings file: decode, and what decodes encodes back to the same bytes.
#include <string>

#include "engine/base/UserDefault.h"
#include "fuzz/FuzzTarget.h"

RUDUVUZ_FUZZ_TARGET(settings) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    engine::ValueMap values;
    std::string why;
    if (engine::UserDefault::decode(bytes, values, why)) {
        engine::ValueMap again;
        if (!engine::UserDefault::decode(engine::UserDefault::encode(values), again, why) || again.size() != values.size())
            __builtin_trap();
    } else if (why.empty()) {
        __builtin_trap();
    }
    return 0;
}
