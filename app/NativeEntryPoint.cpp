#include "app/NativeEntryPoint.h"

#include <memory>

#include "app/GameApplication.h"
#include "engine/base/Log.h"

namespace {
std::unique_ptr<GameApplication>& kept() {
    static std::unique_ptr<GameApplication> app;
    return app;
}
}  // namespace

void nativeEntryPoint() {
    engine::platformLog(engine::LogPriority::Debug, "main", "%s", __func__);
    // The new object is made before the old one goes, so an application always exists.
    auto app = std::make_unique<GameApplication>();
    kept() = std::move(app);
}

GameApplication* keptGameApplication() { return kept().get(); }

void releaseGameApplication() { kept().reset(); }
