#pragma once
// The scene-graph node: transform, colour and opacity, children ordered by z, life cycle,
// actions and schedules.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class ActionManager;
class Scheduler;
class EventDispatcher;
class Renderer;
struct DrawResources;
class Scene;
class Touch;

using SEL_SCHEDULE = void (Ref::*)(float);
#define schedule_selector(SEL) static_cast<::engine::SEL_SCHEDULE>(&SEL)

constexpr unsigned int kRepeatForever = 0xffffffffu - 1;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    ENGINE_CREATE_FUNC(Node)
    virtual bool init() { return true; }
    ~Node() override;

    // --- transform -----------------------------------------------------------------
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    void getPosition(float* x, float* y) const { *x = _position.x; *y = _position.y; }

    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const {
        return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
    }
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setScale(float s) { _scaleX = _scaleY = s; }
    void setScale(float sx, float sy) { _scaleX = sx; _scaleY = sy; }
    virtual void setScaleX(float s) { _scaleX = s; }
    virtual void setScaleY(float s) { _scaleY = s; }
    /// The x scale (callers that set both axes alike read this).
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    /// Degrees, clockwise positive.
    virtual void setRotation(float degrees) { _rotation = degrees; }
    float getRotation() const { return _rotation; }
    virtual void setSkewX(float degrees) { _skewX = degrees; }
    virtual void setSkewY(float degrees) { _skewY = degrees; }
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }

    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return _contentSize; }

    virtual void setVisible(bool v) { _visible = v; }
    bool isVisible() const { return _visible; }

    // --- colour and opacity ------------------------------------------------------
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }

    virtual void setColor(const Color3B& c);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }

    // --- identity ------------------------------------------------------------------
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& n) { _name = n; }
    const std::string& getName() const { return _name; }

    // --- z order ----------------------------------------------------------------------
    /// Re-setting the local z moves the node after the siblings of equal z.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    virtual void setGlobalZOrder(float z);
    float getGlobalZOrder() const { return _globalZOrder; }
    /// The global z that sorts this node in the draw and touch order: its own, or else that of
    /// its nearest ancestor that has one (global z sorts whole subtrees).
    float getEffectiveGlobalZOrder() const;
    uint64_t getOrderOfArrival() const { return _orderOfArrival; }
    /// A number that changes whenever any node's place in the draw order may have changed (a
    /// child added or removed, a local or global z set); the event dispatcher keeps its ordered
    /// listener lists while it stays the same.
    static uint64_t drawOrderRevision();

    // --- hierarchy ---------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getParent() const { return _parent; }
    const std::vector<Node*>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T getChildByTag(int tag) const { return dynamic_cast<T>(getChildByTag(tag)); }

    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    /// Sorts children by (local z, order of arrival); cheap when nothing changed.
    void sortAllChildren();
    /// The root of this node's tree when it is a scene, else nullptr.
    Scene* getScene() const;

    // --- transforms between spaces ------------------------------------------------------
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    Vec2 convertToNodeSpaceAR(const Vec2& world) const;
    Vec2 convertToWorldSpaceAR(const Vec2& local) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    /// Axis-aligned box of the transformed content rectangle, in the parent's space.
    virtual Rect getBoundingBox() const;

    // --- life cycle -------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    /// Stops actions and schedules of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return _running; }
    /// Pauses this node's schedules, actions and listeners (not its children's).
    /// Pauses the node's own schedules, actions and listeners, and whatever is created on it
    /// until resume() (or until it enters a running tree again).
    virtual void pause();
    virtual void resume();
    /// Not running, or paused: what is created on the node now starts paused.
    bool isPaused() const { return !_running || _paused; }

    // --- actions -----------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    size_t getNumberOfRunningActionsByTag(int tag) const;

    // --- schedules ---------------------------------------------------------------------------
    virtual void update(float dt) {}
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                  float delay, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    /// Unschedules every timer and the per-frame update of this node (not of its children).
    void unscheduleAllCallbacks();
    void unscheduleAllSelectors() { unscheduleAllCallbacks(); }

    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }

    // --- drawing ---------------------------------------------------------------------------------
    /// Visits the subtree: children of z < 0, this node, then the other children.
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags);
    /// Draws this node alone with its world transform. Plain nodes draw nothing.
    virtual void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {}
    /// Adds the pictures and programs this node itself draws with (not its children's), so
    /// that they can be put on the GPU before its first draw (see UploadAhead).
    virtual void listDrawResources(DrawResources& out) {}
    /// Does now the work on this thread that its first draw would do (text rasterised, ...),
    /// for a node that listed itself among the builds of listDrawResources; true when work was
    /// done. What it then draws is the same as if the draw had done it.
    virtual bool buildAhead() { return false; }

protected:
    Node();
    void setParent(Node* p) { _parent = p; }
    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);
    /// name: the child's new name, or null to keep its own.
    void addChildHelper(Node* child, int localZOrder, int tag, const std::string* name, bool setTag);
    void detachChild(Node* child, size_t index, bool cleanup);
    void updateCascadeOpacity();
    void updateCascadeColor();
    /// Hook run when the displayed colour or opacity changed (sprites refresh their vertices).
    virtual void updateColor() {}

    Vec2 _position;
    Vec2 _anchorPoint;
    bool _ignoreAnchorPointForPosition = false;
    float _scaleX = 1.f, _scaleY = 1.f;
    float _rotation = 0.f;
    float _skewX = 0.f, _skewY = 0.f;
    Size _contentSize;
    bool _visible = true;

    uint8_t _realOpacity = 255, _displayedOpacity = 255;
    Color3B _realColor, _displayedColor;
    bool _cascadeOpacityEnabled = false, _cascadeColorEnabled = false;

    int _tag = INVALID_TAG;
    std::string _name;
    int _localZOrder = 0;
    float _globalZOrder = 0.f;
    uint64_t _orderOfArrival = 0;

    Node* _parent = nullptr;
    std::vector<Node*> _children;
    bool _reorderChildDirty = false;
    bool _running = false;
    bool _paused = false;  // by pause(), until resume()
    /// Between enter-transition-finished and the next enter.
    bool _isTransitionFinished = false;
    /// Removed from a parent with cleanup and not added anywhere since.
    bool _removed = false;

    RefPtr<Scheduler> _scheduler;
    RefPtr<ActionManager> _actionManager;
    RefPtr<EventDispatcher> _eventDispatcher;
};

}  // namespace engine
