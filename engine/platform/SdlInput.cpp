/*
 * Feeds SDL events to the director's event dispatcher and the application. Pointer events pass
 * handle()'s filters, then press(), move() or lift() converts their window points to design units.
 * Life-cycle events set flags, and updateLifeCycle() turns these into one background or foreground
 * call per change. Both paths share the record of held fingers, which going to the background
 * clears.
 */
#include "engine/platform/SdlInput.h"

#include <SDL2/SDL.h>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/Letterbox.h"

namespace engine {
namespace {

constexpr int kMouseFinger = 0;

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

bool isBackKey(SDL_Keycode k) { return k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK; }

}  // namespace

// Until a size arrives, the window counts as exactly the design size.
SdlInput::SdlInput(const Size& designSize) : _design(designSize), _window(designSize) {}

Vec2 SdlInput::toDesign(const Vec2& windowPoint) const { return windowPointToDesign(windowPoint, _window, _design); }

// The point is not clamped here: handle() calls this only after checking that it lies inside the
// design area.
void SdlInput::press(int id, const Vec2& windowPoint) {
    Vec2 p = toDesign(windowPoint);
    if (auto* d = dispatcher()) d->touchesBegan({{id, p}});
}

void SdlInput::move(int id, const Vec2& windowPoint) {
    Vec2 p = clampToDesign(toDesign(windowPoint), _design);
    if (auto* d = dispatcher()) d->touchesMoved({{id, p}});
}

// A finger let go over the bars still ends its touch, at the nearest edge, so the game never waits
// for a missing end.
void SdlInput::lift(int id, const Vec2& windowPoint) {
    Vec2 p = clampToDesign(toDesign(windowPoint), _design);
    if (auto* d = dispatcher()) d->touchesEnded({{id, p}});
}

void SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            _quit = true;
            break;

        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || _mouseDown) break;
            {
                Vec2 w(float(e.button.x), float(e.button.y));
                // Leaving here keeps _mouseDown false, so the drag and release that follow such a
                // press are ignored as well.
                if (!isInsideDesign(toDesign(w), _design)) break;  // on the bars
                _mouseDown = true;
                press(kMouseFinger, w);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !_mouseDown) break;
            move(kMouseFinger, Vec2(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !_mouseDown) break;
            _mouseDown = false;
            lift(kMouseFinger, Vec2(float(e.button.x), float(e.button.y)));
            break;

        case SDL_FINGERDOWN: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            if (_fingers.count(e.tfinger.fingerId)) break;
            // SDL gives finger positions as fractions of the window, unlike mouse positions: x =
            // 0.5 in a window 800 points wide becomes 400.
            Vec2 w(e.tfinger.x * _window.width, e.tfinger.y * _window.height);
            if (!isInsideDesign(toDesign(w), _design)) break;
            int id = 1;  // the smallest id no finger holds
            // Each pass looks for the candidate among the held ids and stops once a pass finds no
            // match. With ids 1 and 3 held, 1 is taken, 2 is free, and the new finger gets 2.
            for (bool taken = true; taken;) {
                taken = false;
                for (auto& entry : _fingers)
                    if (entry.second == id) taken = true;
                if (taken) ++id;
            }
            _fingers[e.tfinger.fingerId] = id;
            press(id, w);
            break;
        }
        case SDL_FINGERMOTION: {
            auto it = _fingers.find(e.tfinger.fingerId);
            // A finger without an entry was pressed on the bars or dropped by goBackground(), so
            // the game has no touch for it to move.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || it == _fingers.end()) break;
            move(it->second, Vec2(e.tfinger.x * _window.width, e.tfinger.y * _window.height));
            break;
        }
        case SDL_FINGERUP: {
            auto it = _fingers.find(e.tfinger.fingerId);
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || it == _fingers.end()) break;
            int id = it->second;
            // The entry goes before the touch is delivered, so fingersDown() no longer counts this
            // finger while the game handles its end.
            _fingers.erase(it);
            lift(id, Vec2(e.tfinger.x * _window.width, e.tfinger.y * _window.height));
            break;
        }

        case SDL_KEYDOWN:
            // Holding the key makes SDL repeat the key-down event; the game gets one press for
            // each hold.
            if (e.key.repeat || !isBackKey(e.key.keysym.sym)) break;
            if (auto* d = dispatcher()) d->keyPressed(EventKeyboard::KeyCode::KEY_BACK);
            break;
        case SDL_KEYUP:
            if (!isBackKey(e.key.keysym.sym)) break;
            if (auto* d = dispatcher()) d->keyReleased(EventKeyboard::KeyCode::KEY_BACK);
            break;

        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    // A zero size is ignored and the last usable one kept, since touch positions
                    // are scaled by it.
                    if (e.window.data1 > 0 && e.window.data2 > 0)
                        _window = Size(float(e.window.data1), float(e.window.data2));
                    break;
                case SDL_WINDOWEVENT_MINIMIZED: _minimised = true; break;
                case SDL_WINDOWEVENT_HIDDEN: _hidden = true; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: _focusLost = true; break;
                // Restoring clears all three reasons at once, so the application comes back
                // without waiting for separate shown or focus events.
                case SDL_WINDOWEVENT_RESTORED: _minimised = _hidden = _focusLost = false; break;
                case SDL_WINDOWEVENT_MAXIMIZED: _minimised = false; break;
                case SDL_WINDOWEVENT_SHOWN: _hidden = false; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: _focusLost = false; break;
                case SDL_WINDOWEVENT_CLOSE: _quit = true; break;
                default: break;
            }
            updateLifeCycle();
            break;

        case SDL_APP_WILLENTERBACKGROUND:
            _hidden = true;
            updateLifeCycle();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            _hidden = false;
            updateLifeCycle();
            break;
        case SDL_APP_TERMINATING:
            _quit = true;
            break;
        default:
            break;
    }
}

// Minimising may also take the focus: the first event makes the window away, the second finds away
// == _background and does nothing. Coming back needs every reason gone, so regaining focus while
// _hidden is still set changes nothing.
void SdlInput::updateLifeCycle() {
    bool away = _minimised || _hidden || _focusLost;
    if (away == _background) return;
    if (away) goBackground();
    else goForeground();
}

void SdlInput::goBackground() {
    _background = true;
    // Fingers that were down are gone: their touches are cancelled.
    _mouseDown = false;
    // Forgetting the fingers means their later moves and releases find no entry, so a cancelled
    // touch is not ended a second time. The cancelling comes before the observer and the
    // application are told.
    _fingers.clear();
    if (auto* d = dispatcher()) d->cancelAllTouches();
    if (_observer) _observer(true);
    if (auto* app = Application::getInstance()) app->enterBackground();
}

// Fingers held across the absence are not picked up again; each needs a new press.
void SdlInput::goForeground() {
    _background = false;
    if (_observer) _observer(false);
    if (auto* app = Application::getInstance()) app->enterForeground();
}

}  // namespace engine
