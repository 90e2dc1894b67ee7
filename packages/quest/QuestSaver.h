#pragma once
#include <string>

#include "engine/core/Behaviour.h"

namespace quest {

// Base of components whose data the quest package's save records and applies. An enabled saver is
// listed with the quest machine under its key.
class QuestSaver : public engine::Behaviour {
public:
    // The key its data is recorded under (the object's name when empty).
    std::string key;

    // The data to keep, as text.
    virtual std::string RecordData() = 0;
    // Takes back data that RecordData gave.
    virtual void ApplyData(const std::string& data) = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace quest
