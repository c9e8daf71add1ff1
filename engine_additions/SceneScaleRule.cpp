/*
 * Connects a stored setting to the director's scene switches: once installed, the rule runs at
 * each switch, resets the outgoing scene and reads the setting afresh for the incoming one, so a
 * changed value takes effect at the next switch.
 */
#include "engine_additions/SceneScaleRule.h"

#include <cmath>

#include "app/SettingsKeys.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/scene/Scene.h"

void SceneScaleRule::install() {
    engine::Director::getInstance()->setSceneSwitchHook(&SceneScaleRule::apply);
}

float SceneScaleRule::storedScale() {
    float s = engine::UserDefault::getInstance()->getFloatForKey(kKeyScaleRatio, 1.0f);
    // NaN compares false with both bounds, so it needs the finite test; 10 itself passes, while
    // 10.5 falls back to 1.
    if (!std::isfinite(s) || s <= 0.0f || s > 10.0f) {
        engine::log("SceneScaleRule: stored %s %f is not a usable scale; scenes keep scale 1", kKeyScaleRatio,
                    static_cast<double>(s));
        return 1.0f;
    }
    return s;
}

void SceneScaleRule::apply(engine::SceneSwitch, engine::Scene* outgoing, engine::Scene* incoming) {
    if (outgoing) {
        outgoing->stopAllActions();
        outgoing->setScaleY(1.0f);
    }
    if (incoming) incoming->setScaleY(storedScale());
}
