#pragma once
// Turns SDL's events into what the game sees on a phone:
// - the mouse is one finger (id 0); left button down, moves while it is held, up;
// - SDL finger events are fingers of their own (ids from 1, the smallest free one first); the
//   event dispatcher follows only the first finger until the game switches multi-touch on;
//   mouse events that SDL makes up from fingers (and fingers made up from the mouse) are
//   skipped so nothing arrives twice;
// - window points become design units through the letterbox (origin bottom left, y up); a
//   press on the bars around the design area starts nothing, and a finger already down that
//   moves onto the bars is held at the area's edge;
// - Escape, Backspace and the Android back key are the back key (pressed, then released);
// - the window minimised, hidden or losing the focus sends the application to the background
//   (every finger down is cancelled); restored, shown or focused again brings it back;
// - closing the window or a quit request ends the run.
#include <cstdint>
#include <functional>
#include <map>

#include "engine/base/Types.h"

union SDL_Event;

namespace engine {

class SdlInput {
public:
    explicit SdlInput(const Size& designSize);

    /// The window's size in the units of mouse events (SDL's window points).
    void setWindowSize(const Size& points) { _window = points; }
    Size getWindowSize() const { return _window; }
    const Size& getDesignSize() const { return _design; }

    /// Handles one event: input goes to the director's event dispatcher, life-cycle changes to
    /// the application (Application::getInstance()).
    void handle(const SDL_Event& event);

    /// A quit was asked for (window closed, SDL_QUIT).
    bool quitRequested() const { return _quit; }
    void clearQuit() { _quit = false; }

    /// Whether the window counts as away (minimised, hidden or without focus).
    bool isInBackground() const { return _background; }
    /// Called when the window goes away or comes back (before the application is told).
    void setLifeCycleObserver(std::function<void(bool background)> fn) { _observer = std::move(fn); }

    /// Fingers (mouse included) held down now.
    size_t fingersDown() const { return _fingers.size() + (_mouseDown ? 1 : 0); }

private:
    void press(int id, const Vec2& windowPoint);
    void move(int id, const Vec2& windowPoint);
    void lift(int id, const Vec2& windowPoint);
    void updateLifeCycle();
    void goBackground();
    void goForeground();
    Vec2 toDesign(const Vec2& windowPoint) const;

    Size _design;
    Size _window;
    bool _quit = false;
    bool _mouseDown = false;
    std::map<int64_t, int> _fingers;  // SDL finger id -> our id
    bool _minimised = false;
    bool _hidden = false;
    bool _focusLost = false;
    bool _background = false;
    std::function<void(bool)> _observer;
};

}  // namespace engine
