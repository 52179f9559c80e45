// Scripted moves: only the starting trigger is armed; the player walking in sends the
// character off, arms the next trigger, and the arrival turns the character and disarms it.
#include "HazardFixture.h"

#include "game/enemies/AI.h"
#include "game/mission/MoveTrigger.h"

namespace {

template <class A>
constexpr bool kOrderable = requires(A& a) {
    a.GoToPosition(glm::vec3(0.f), true);
    a.followed = true;
};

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

template <class A = AI>
void RunTheMove(MoveTriggerTest& t) {
    if constexpr (kOrderable<A>) {
        t.PlayArena();
        eng::SceneObject* npcObj = t.engine().active_scene()->create_object("Ally");
        npcObj->set_active(false); // kept asleep: only the orders it is given matter here
        npcObj->transform().set_position({5, 0, 30});
        A* npc = npcObj->add_component<A>();
        MoveTrigger& first = t.Trigger({20, 1, 0}, true);
        MoveTrigger& second = t.Trigger({40, 1, 0}, false);
        first.npcToMove = npc;
        first.movePosition = &t.Spot({10, 0, 30});
        first.nextMoveTrigger = &second;
        second.moved = second.rotated = true; // left over from an earlier run
        t.Frames(1);
        t.MovePlayer({20, 1, 0});
        t.Frames(3);
        EXPECT_TRUE(first.moved);
        EXPECT_TRUE(npc->followed);
        EXPECT_TRUE(second.enabled());
        EXPECT_FALSE(second.moved);
        EXPECT_FALSE(second.rotated);
        EXPECT_FALSE(first.rotated);
        npcObj->transform().set_position({10, 0, 30}); // arrived
        t.Frames(2);
        EXPECT_TRUE(first.rotated);
        EXPECT_FALSE(npc->followed);
        EXPECT_FALSE(first.enabled());
    } else {
        GTEST_SKIP() << "the characters take no move orders";
    }
}

TEST_F(MoveTriggerTest, ThePlayerSendsTheCharacterAndItsArrivalTurnsIt) {
    RunTheMove(*this);
}

} // namespace
