/*
 * Disabling also runs the subclass's forgetState; enabling again restores nothing it dropped.
 */
#include "engine/input/EventListener.h"

namespace engine {

void EventListener::setEnabled(bool on) {
    _enabled = on;
    if (!on) forgetState();
}

}  // namespace engine
