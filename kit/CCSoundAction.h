#pragma once
// An action that plays a sound for its span: the effect starts when the action starts and is
// stopped when the action stops, so inside a sequence a longer sound is cut at the end of the
// span, a shorter one ends by itself and a looping one repeats until the span ends. Stopping the
// action early (its node's stopAllActions) stops the sound too.
#include <string>

#include "engine/actions/Action.h"

class CCSoundAction : public engine::ActionInterval {
public:
    /// loop: non-zero plays the sound looped.
    static CCSoundAction* create(const std::string& file, float duration, int loop);

    ~CCSoundAction() override;
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    CCSoundAction* clone() const override;

    virtual const std::string& getFileName() const { return _file; }
    /// Id of the effect the last start played (0 before the first start).
    unsigned getSoundId() const { return _soundId; }

protected:
    CCSoundAction() = default;

private:
    std::string _file;
    int _loop = 0;
    unsigned _soundId = 0;
};
