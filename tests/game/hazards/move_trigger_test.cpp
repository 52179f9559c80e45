// Scripted moves: only the starting trigger is armed; the player walking in sends the
// character off, arms the next trigger, and the arrival turns the character and disarms it.
#include "HazardFixture.h"

#include "game/enemies/AI.h"
#include "game/mission/MoveTrigger.h"

namespace {

class MoveTriggerTest : public HazardTest {
public:
    MoveTrigger& Trigger(glm::vec3 at, bool starting) {
        eng::SceneObject* obj = engine().active_scene()->create_object("MoveTrigger");
        obj->transform().set_position(at);
        obj->transform().local_scale = {3, 3, 3};
        obj->add_component<eng::BoxCollider>()->set_is_trigger(true);
        auto* trigger = obj->add_component<MoveTrigger>();
        trigger->isStartingTrigger = starting;
        return *trigger;
    }
    eng::SceneObject& Spot(glm::vec3 at) {
        eng::SceneObject* obj = engine().active_scene()->create_object("Spot");
        obj->transform().set_position(at);
        return *obj;
    }
};

TEST_F(MoveTriggerTest, OnlyTheStartingTriggerIsArmed) {
    PlayArena();
    MoveTrigger& first = Trigger({20, 1, 0}, true);
    MoveTrigger& second = Trigger({40, 1, 0}, false);
    first.nextMoveTrigger = &second;
    Frames(1);
    EXPECT_TRUE(first.enabled());
    EXPECT_FALSE(second.enabled());
    MovePlayer({40, 1, 0}); // into the unarmed one: nothing
    Frames(3);
    EXPECT_FALSE(second.moved);
}

TEST_F(MoveTriggerTest, ThePlayerSendsTheCharacterAndItsArrivalTurnsIt) {
    PlayArena();
    eng::SceneObject* npcObj = engine().active_scene()->create_object("Ally");
    npcObj->set_active(false); // kept asleep: only the orders it is given matter here
    npcObj->transform().set_position({5, 0, 30});
    AI* npc = npcObj->add_component<AI>();
    MoveTrigger& first = Trigger({20, 1, 0}, true);
    MoveTrigger& second = Trigger({40, 1, 0}, false);
    first.npcToMove = npc;
    first.movePosition = &Spot({10, 0, 30});
    first.nextMoveTrigger = &second;
    second.moved = second.rotated = true; // left over from an earlier run
    Frames(1);
    MovePlayer({20, 1, 0});
    Frames(3);
    EXPECT_TRUE(first.moved);
    EXPECT_TRUE(npc->followed);
    EXPECT_TRUE(second.enabled());
    EXPECT_FALSE(second.moved);
    EXPECT_FALSE(second.rotated);
    EXPECT_FALSE(first.rotated);
    npcObj->transform().set_position({10, 0, 30}); // arrived
    Frames(2);
    EXPECT_TRUE(first.rotated);
    EXPECT_FALSE(npc->followed);
    EXPECT_FALSE(first.enabled());
}

} // namespace
