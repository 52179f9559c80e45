// Suicide bombers and the two volumes: the damage zone and the instant-death volume.
#include "HazardFixture.h"

#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/physics/SphereCollider.h"
#include "game/enemies/CharacterDamage.h"
#include "game/enemies/DamageZone.h"
#include "game/enemies/InstantDeathCollider.h"
#include "game/enemies/Suicide.h"
#include "game/enemies/snowman.h"

#include <glm/geometric.hpp>

namespace {

class BomberTest : public HazardTest {
public:
    Suicide& Bomber(glm::vec3 at) {
        return *Spawn("prefabs/hazards/suicider.json", at).get_component<Suicide>();
    }
    // On screen or sliding onto it.
    bool Warning() {
        // Both conditions must hold. A panel whose flag has dropped counts as gone even while its
        // object is still active.
        return Shown(Find("/Canvas/Notices/TextExtraWarning")) &&
               On<eng::AnimatedPanel>("/Canvas/Notices/TextExtraWarning").shown;
    }
};

TEST_F(BomberTest, ABomberWarnsOnceAt30MetresAndBlowsUpWithin3) {
    PlayArena();
    // One metre outside the warning distance, so the two frames below must leave both the notice
    // and the animation layer untouched.
    Suicide& bomber = Bomber({0, 0, 31});
    eng::SceneObject& obj = bomber.object();
    Frames(2);
    EXPECT_FALSE(Warning());
    EXPECT_FLOAT_EQ(bomber.anim->get_layer_weight(1), 0.f);
    obj.transform().set_position({0, 0, 29});
    Frames(1);
    EXPECT_TRUE(Warning());
    EXPECT_FLOAT_EQ(bomber.anim->get_layer_weight(1), 0.3f);
    // Long enough for the notice to leave by itself. Otherwise the check at 10 m could not tell a
    // second warning from the first one still showing.
    Seconds(3.2f);
    EXPECT_FALSE(Warning());
    obj.transform().set_position({0, 0, 10}); // still closer: no second warning
    Frames(1);
    EXPECT_FALSE(Warning());

    // Height counts in the distance: the player's centre is at y = 1, so it is the root of 2.7² +
    // 1², about 2.88, which is under 3.
    obj.transform().set_position({0, 0, 2.7f}); // 2.88 m from the player's centre
    Frames(1);
    EXPECT_TRUE(bomber.isDead);
    // The bomber is switched off, not destroyed, so obj can still be read here. The game-over
    // panel is due a second later even though he is already inactive.
    EXPECT_FALSE(obj.active_self());
    EXPECT_LT(Player().hitPoints, 1.f); // the time-over's 200
    Seconds(0.9f);
    EXPECT_FALSE(Shown(gp().GPGameOver.GameOver));
    Seconds(0.2f);
    EXPECT_TRUE(Shown(gp().GPGameOver.GameOver)); // a second later
}

TEST_F(BomberTest, ShootingABomberSetsHimOffFromAnyDistance) {
    PlayArena();
    Suicide& bomber = Bomber({0, 0, 80});
    Frames(1);
    // Attack is called directly and the results are read with no frame in between, so the death
    // and the player's damage must both happen inside the call. At 80 m the 3 m trigger distance
    // plays no part.
    bomber.Attack();
    EXPECT_TRUE(bomber.isDead);
    EXPECT_LT(Player().hitPoints, 1.f);
    Seconds(1.1f);
    EXPECT_TRUE(Shown(gp().GPGameOver.GameOver));
    EXPECT_EQ(store().get_int("TotalDoller"), 12);
}

TEST_F(BomberTest, AShotFromThePlayersGunSetsABomberOff) {
    PlayArena();
    Suicide& bomber = Bomber({0, 0.5f, 12}); // raised so the level shot meets his chest
    PlayerPref::AutoFire = false;            // the trigger is pulled by hand here
    Seconds(2.1f);                           // the gun in hand is ready
    // Standing 12 m away for 2.1 s has not set him off, so the death checked below comes from the
    // shot and not from his getting near.
    EXPECT_FALSE(bomber.isDead);
    engine().input().press("Fire");
    Seconds(0.3f);
    // The button stays down until it is released, so it is let go here to stop the gun firing
    // through the rest of the test.
    engine().input().release("Fire");
    EXPECT_TRUE(bomber.isDead);
    EXPECT_LT(Player().hitPoints, 1.f); // the time-over's 200
    Seconds(1.1f);
    EXPECT_TRUE(Shown(gp().GPGameOver.GameOver));
}

TEST_F(BomberTest, WithoutAMissionManagerAShotBomberStaysAlive) {
    PlayArena();
    Suicide& bomber = Bomber({0, 0, 80});
    Frames(1);
    // Removed at once and not at the end of a frame, since Attack follows directly. From here on
    // the test must not use gp().
    engine().active_scene()->destroy_immediate(*Find("GP_Manager"));
    bomber.Attack();
    EXPECT_FALSE(bomber.isDead);
    EXPECT_FLOAT_EQ(Player().hitPoints, 100.f);
    // The root of 2² + 1² is about 2.24 m, inside the 3 m trigger distance. Without a manager he
    // is still switched off there, but the player loses nothing.
    bomber.object().transform().set_position({0, 0, 2});
    Frames(1);
    EXPECT_FALSE(bomber.object().active_self()); // reached the player: only gone
    EXPECT_FLOAT_EQ(Player().hitPoints, 100.f);
}

TEST_F(HazardTest, ADamageZoneHurtsOneEvery175SecondsWhileInside) {
    PlayArena();
    Spawn("prefabs/hazards/damage_zone.json", {0, 0, 0}); // under the player
    Frames(2);
    EXPECT_FLOAT_EQ(Player().hitPoints, 99.f); // at once
    // Taking the first hit as time 0, the next ones fall at 1.75 and 3.5 s. The waits read the
    // health at about 1.6, 1.85 and 3.6 s, just before the second hit and just after the second
    // and third.
    Seconds(1.6f);
    EXPECT_FLOAT_EQ(Player().hitPoints, 99.f);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(Player().hitPoints, 98.f);
    Seconds(1.75f);
    EXPECT_FLOAT_EQ(Player().hitPoints, 97.f);
    MovePlayer({20, 1, 0}); // out of the zone
    // Four seconds would hold two more hits, at 5.25 and 7 s, if the zone went on hurting a player
    // who has left.
    Seconds(4);
    EXPECT_FLOAT_EQ(Player().hitPoints, 97.f);
}

TEST_F(HazardTest, ADamageZoneHurtsCharactersOnTheSameClock) {
    PlayArena();
    // Takes the player away before the zone appears at his starting place, so that the first hit
    // can only go to the character.
    MovePlayer({40, 1, 0});
    eng::SceneObject& zone = Spawn("prefabs/hazards/damage_zone.json", {0, 0, 0});
    eng::SceneObject* npc = engine().active_scene()->create_object("Enemy");
    npc->set_layer(13);
    npc->transform().set_position({0, 1, 0});
    npc->add_component<eng::CapsuleCollider>();
    // Kinematic, so gravity does not pull the character out of the zone during the waits.
    npc->add_component<eng::Rigidbody>()->is_kinematic = true;
    auto* health = npc->add_component<CharacterDamage>();
    Frames(2);
    EXPECT_FLOAT_EQ(health->hitPoints, 99.f);
    MovePlayer({0, 1, 1}); // the player joins: the next hit waits for the shared clock
    Frames(3);
    EXPECT_FLOAT_EQ(Player().hitPoints, 100.f);
    Seconds(1.8f);
    // The sum is compared because either of the two may take the hit. It was 99 + 100 = 199, so
    // one shared hit gives 198, while a clock for each would give 197.
    EXPECT_FLOAT_EQ(health->hitPoints + Player().hitPoints, 99.f + 99.f); // one of the two hit
    // After a hit the zone's damageTime lies ahead of the current time, and no one inside is hurt
    // until then.
    EXPECT_GT(zone.get_component<DamageZone>()->damageTime, engine().time().now);
}

TEST_F(HazardTest, TheInstantDeathVolumeKillsThePlayerAndRemovesBodies) {
    PlayArena();
    eng::SceneObject* pit = engine().active_scene()->create_object("Pit");
    pit->transform().set_position({30, 0, 0});
    pit->transform().local_scale = {6, 2, 6};
    pit->add_component<InstantDeathCollider>();
    auto* box = pit->get_component<eng::BoxCollider>();
    // An ASSERT, since the next line reads through the pointer. The test adds no collider itself,
    // so the box must come from the component.
    ASSERT_NE(box, nullptr); // made itself a trigger box
    EXPECT_TRUE(box->is_trigger);
    eng::SceneObject* crate = engine().active_scene()->create_object("Crate");
    crate->transform().set_position({30, 3, 0});
    crate->add_component<eng::BoxCollider>();
    // Left non-kinematic so that the crate falls from y = 3 into the pit during the one-second
    // wait.
    crate->add_component<eng::Rigidbody>();
    Seconds(1);
    // The crate is held by a plain pointer, so this read depends on the volume switching bodies
    // off and not destroying them.
    EXPECT_FALSE(crate->active_self());
    MovePlayer({30, 1, 0});
    Frames(3);
    EXPECT_LT(Player().hitPoints, 1.f);
}

} // namespace

namespace {

class SnowmanTest : public HazardTest {
public:
    // Builds the figure by hand. The trigger, the animator and its parameter are in place before
    // the snowman component is added, so it can find them whenever it looks. The parameter
    // "hidden" starts at 1, that is true, so a later false shows that the figure changed it.
    snowman& Figure(glm::vec3 at) {
        eng::SceneObject* obj = engine().active_scene()->create_object("Snowman");
        obj->transform().set_position(at);
        obj->add_component<eng::SphereCollider>()->set_is_trigger(true);
        auto* anim = obj->add_component<eng::Animator>();
        anim->parameters.push_back({"hidden", eng::AnimParamType::boolean, 1.f});
        auto* figure = obj->add_component<snowman>();
        return *figure;
    }
};

TEST_F(SnowmanTest, ItComesOutWhenSeenNearAndHidesWhenUnseenFar) {
    PlayArena();
    snowman& figure = Figure({10, 0, 20}); // ahead of the player, 22 m away
    Frames(2);
    EXPECT_TRUE(figure.isVisible);
    EXPECT_EQ(figure.behaviour, "idle");
    EXPECT_FALSE(figure.anim->get_bool("hidden"));
    Seconds(2);
    // Height is dropped so that only the turn about the vertical axis is judged. A dot product
    // above 0.99 means facing within about 8 degrees.
    glm::vec3 toPlayer = Find("FPS Player")->transform().position() - figure.transform().position();
    toPlayer.y = 0;
    EXPECT_GT(glm::dot(glm::normalize(toPlayer), figure.transform().forward()), 0.99f); // faces the player

    // The figure is now both out of view and far away. The test checks the two together and does
    // not tell which one alone would hide it.
    MovePlayer({10, 1, 90}); // past it, looking away, 70 m off
    Frames(2);
    EXPECT_FALSE(figure.isVisible);
    EXPECT_EQ(figure.behaviour, "hidden");
    EXPECT_TRUE(figure.anim->get_bool("hidden"));
}

TEST_F(SnowmanTest, OutInTheOpenASuspensionBlowsItUp) {
    PlayArena();
    snowman& figure = Figure({10, 0.5f, 20});
    eng::SceneObject* blast = engine().active_scene()->create_object("Blast");
    // Kept inactive so that the original is not counted as an explosion by the loop at the end.
    blast->set_active(false);
    figure.exploderObj = blast;
    eng::Ref<eng::SceneObject> obj = &figure.object();
    Frames(2);
    // The explosion is expected of a figure that is out in the open, so the test stops here if it
    // is still hidden.
    ASSERT_EQ(figure.behaviour, "idle");
    eng::SceneObject* wheel = engine().active_scene()->create_object("colSuspension");
    // Placed exactly on the figure so the colliders overlap from the start, and made kinematic so
    // it stays there.
    wheel->transform().set_position({10, 0.5f, 20});
    wheel->add_component<eng::BoxCollider>();
    wheel->add_component<eng::Rigidbody>()->is_kinematic = true;
    Frames(3);
    EXPECT_FALSE(obj);
    int blasts = 0;
    // Counts only active objects of that name lying within a millimetre of where the figure stood,
    // so a missing, misplaced or doubled blast fails.
    for (eng::SceneObject* root : engine().active_scene()->roots())
        blasts += root->name() == "Blast" && root->active_self() &&
                  glm::distance(root->transform().position(), glm::vec3(10, 0.5f, 20)) < 1e-3f;
    EXPECT_EQ(blasts, 1);
}

} // namespace
