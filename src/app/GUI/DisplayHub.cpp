/*
 * Chooses the stage that top layers go on and slots them in just beneath the native layer. A stage
 * set here wins for as long as something else keeps it alive, since only a weak pointer is held;
 * after that the entry component's stage is used again.
 */
#include "GUI/DisplayHub.h"

#include "AppContext.h"
#include "Tapdown.h"
#include "Utils/AuxiliaryFuncs.h"
#include "engine/Juggler.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"

DisplayHub::State& DisplayHub::state() {
    return AppContext::current().instance<State>();
}

void DisplayHub::setStage(const std::shared_ptr<engine::Stage>& stage) {
    state().stage = stage;
}

std::shared_ptr<engine::Stage> DisplayHub::stage() {
    if (auto stage = state().stage.lock()) return stage;
    return Tapdown::stage();
}

engine::Juggler& DisplayHub::juggler() {
    return Tapdown::juggler();
}

bool DisplayHub::addOnTop(const std::shared_ptr<engine::DisplayObject>& object) {
    auto stage = DisplayHub::stage();
    if (!stage || !object) return false;
    const std::shared_ptr<engine::DisplayObject> native = AuxiliaryFuncs::getStage();
    if (!native || native->parent() != stage.get() || native == object) {
        stage->addChild(object);
        return true;
    }
    // With the native layer at 5 and the object at 2, the index becomes 4; an object coming from
    // above keeps 5.
    int index = stage->getChildIndex(native.get());
    // Moving a child from below the native layer frees a place under it.
    if (object->parent() == stage.get() && stage->getChildIndex(object.get()) < index) --index;
    stage->addChildAt(object, index);
    return true;
}
