#pragma once
// A fresh headless director for the benchmarks without a renderer: a window-less view of the
// design size (768 x 1024) and a fixed step.
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"

namespace bench {

inline engine::Director* startHeadlessDirector() {
    engine::Director::reset();
    engine::Director* d = engine::Director::getInstance();
    engine::GLView* view = engine::GLView::createHeadless(engine::Size(768, 1024), "bench");
    view->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::EXACT_FIT);
    d->setOpenGLView(view);
    d->setFixedStep(true);
    return d;
}

}  // namespace bench
