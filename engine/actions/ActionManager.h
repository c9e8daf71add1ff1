#pragma once
// Steps every running action once per tick, targets in the order they first got an action and
// each target's actions in the order they were run. Safe against actions, targets and whole
// subtrees being added, stopped or removed from inside a step.
//
// The manager does not own its targets: a node that nobody else holds goes away with its actions
// (its destructor calls forgetTarget). A target is retained only while its actions are stepped,
// so a node may remove itself from inside one of its own actions.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager() = default;
    ~ActionManager() override;

    /// Starts the action on the target at once (start values taken now).
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    /// Stops and drops every action of a target that is going away.
    void forgetTarget(Node* target);

    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;        // not retained; null once the target went away
        std::vector<Action*> actions;  // retained; null = removed
        bool paused = false;
    };
    Element* find(const Node* target) const;
    void stopAndRelease(Element* e, size_t index);
    void purge();

    std::vector<Element*> _elements;
    std::unordered_map<const Node*, Element*> _byTarget;
    bool _updating = false;
    bool _dirty = false;
};

}  // namespace engine
