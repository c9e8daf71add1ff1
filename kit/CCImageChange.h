#pragma once
// Swaps a sprite's picture `delay` seconds after the action starts, that is when its own span
// ends: on start the target sprite is made to run a sequence of its own (the delay, then a
// one-frame animation of the whole picture, 0.1 s per frame), so the new picture and its size
// stay afterwards. Stopping all of the sprite's actions before the swap cancels it.
#include <string>

#include "engine/actions/Action.h"

class CCImageChange : public engine::ActionInterval {
public:
    static CCImageChange* create(const std::string& file, float delay);

    ~CCImageChange() override;
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    CCImageChange* clone() const override;

    virtual const std::string& getFileName() const { return _file; }

protected:
    CCImageChange() = default;

private:
    std::string _file;
};
