#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace quest {

// The view of one icon content of a quest's offer: its picture and its count.
class QuestIconView : public engine::Behaviour {
public:
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> countText;
};

}  // namespace quest
