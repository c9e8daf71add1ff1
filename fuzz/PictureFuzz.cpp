// Picture decoding: whatever the bytes, a picture within the limits or a reason.
#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "fuzz/FuzzTarget.h"

RUDUVUZ_FUZZ_TARGET(picture) {
    engine::RefPtr<engine::Image> img(engine::Image::create());
    if (img->initWithImageData(data, size)) {
        if (img->getWidth() > engine::Image::kMaxSide || img->getHeight() > engine::Image::kMaxSide ||
            img->getDataLen() != size_t(img->getWidth()) * size_t(img->getHeight()) * 4)
            __builtin_trap();
    } else if (img->getError().empty()) {
        __builtin_trap();
    }
    engine::AutoreleasePool::current().clear();
    return 0;
}
