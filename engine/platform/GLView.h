#pragma once
// The view the director draws into: frame size (pixels of the window or offscreen surface) and
// the design resolution mapped onto it.
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

enum class ResolutionPolicy { EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH, UNKNOWN };

class GLView : public Ref {
public:
    /// A view with no window and no GL (logic tests, --no-render).
    static GLView* createHeadless(const Size& frameSize, const std::string& name = "");

    virtual Size getFrameSize() const { return _frameSize; }
    virtual void setFrameSize(float w, float h) { _frameSize = Size(w, h); }
    void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    bool hasDesignResolution() const { return _policy != ResolutionPolicy::UNKNOWN; }
    /// Factors from design units to frame pixels (exact fit: per axis).
    float getScaleX() const;
    float getScaleY() const;
    /// On: the design area keeps its aspect inside the frame, centred, with bars on the sides
    /// left over (a resizable desktop window). Off (the default): it fills the frame.
    void setLetterboxed(bool on) { _letterboxed = on; }
    bool isLetterboxed() const { return _letterboxed; }
    /// The part of the frame the design area is drawn into: pixels, origin bottom left.
    Rect getViewportRect() const;
    const std::string& getViewName() const { return _name; }
    virtual void setViewName(const std::string& n) { _name = n; }

    /// Delivers input collected since the last frame (platform views override).
    virtual void pollEvents() {}
    virtual void swapBuffers() {}
    virtual bool isOpenGLReady() const { return false; }
    virtual void end() {}

protected:
    GLView() = default;
    Size _frameSize;
    Size _designSize;
    ResolutionPolicy _policy = ResolutionPolicy::UNKNOWN;
    std::string _name;
    bool _letterboxed = false;
};

}  // namespace engine
