// The grenade as the player throws it: from the pool, with its fuse, going off once at the
// upgraded strength and going back to the pool for the next throw.
#include "game/enemies/ExplosiveObject.h"
#include "game/enemies/GrenadeObject.h"
#include "tests/game/weapons/WeaponsFixture.h"

#include <glm/geometric.hpp>

namespace {

class ThrownGrenadeTest : public WeaponsTest {
public:
    // A crate that takes blasts without going off: what a blast dealt is what it lost.
    static constexpr glm::vec3 kCrate{0.f, 0.5f, 14.f};
    static std::string Crate() {
        return Target("Crate", kCrate, {1.f, 1.f, 1.f}, 0, "Wood",
                      R"({"type": "ExplosiveObject", "hitPoints": 10000, "isGarnade": false})");
    }
    ExplosiveObject& CrateExplosive() { return *engine().find("Crate")->get_component<ExplosiveObject>(); }
    float Dealt() { return 10000.f - CrateExplosive().hitPoints; }

    // Presses the grenade button and waits for the grenade to leave the hand; null when none
    // did within two seconds.
    eng::SceneObject* Throw() {
        eng::SceneObject* before = At(Grenade).projectile.get();
        Tap("Throw Grenade");
        for (int i = 0; i < 120; ++i) {
            eng::SceneObject* now = At(Grenade).projectile.get();
            if (now && now != before) return now;
            Frames(1);
        }
        return nullptr;
    }
};

TEST_F(ThrownGrenadeTest, AThrownGrenadeGoesOffOnceAtItsFuseWithTheUpgradeAndAgainFromThePool) {
    Store().set_int("upgradegrenade", 2); // 200 × 1.2
    Field(5, 0, Crate());
    PlayerPref::TotalGrenade = 3;

    for (int throwNumber = 1; throwNumber <= 2; ++throwNumber) {
        SCOPED_TRACE(testing::Message() << "throw " << throwNumber);
        const float dealtBefore = Dealt();
        eng::SceneObject* grenade = Throw();
        ASSERT_NE(grenade, nullptr);
        const float thrownAt = Now();
        auto* explosive = grenade->get_component<ExplosiveObject>();
        ASSERT_NE(explosive, nullptr);
        ASSERT_NE(grenade->get_component<GrenadeObject>(), nullptr);
        EXPECT_FLOAT_EQ(explosive->explosionDamage, 240.f); // the upgrade once, not twice
        EXPECT_FLOAT_EQ(explosive->blastForce, 18.f);

        // Laid on the ground 2 m short of the crate, so the blast's reach is known.
        grenade->transform().set_position({0.f, 0.05f, 12.f});
        auto* rb = grenade->get_component<eng::Rigidbody>();
        rb->set_velocity(glm::vec3(0.f));
        rb->set_angular_velocity(glm::vec3(0.f));
        Seconds(2.5f - (Now() - thrownAt));
        EXPECT_FALSE(explosive->detonated) << "the fuse is 3 s";
        EXPECT_FLOAT_EQ(Dealt(), dealtBefore);

        glm::vec3 at(0.f);
        while (!explosive->detonated && Now() - thrownAt < 4.f) {
            at = grenade->transform().position();
            Frames(1);
        }
        EXPECT_NEAR(Now() - thrownAt, 3.f, 0.1f);
        Frames(2);
        const float expected = 240.f * (1.f - glm::distance(at, kCrate) / 7.f);
        EXPECT_NEAR(Dealt() - dealtBefore, expected, 3.f);

        Seconds(3.5f); // the blast sound has ended: back in the pool, re-armed
        EXPECT_NEAR(Dealt() - dealtBefore, expected, 3.f) << "once only";
        EXPECT_FALSE(grenade->active_self());
        EXPECT_FALSE(explosive->detonated);
        EXPECT_FLOAT_EQ(explosive->hitPoints, 1.f);
    }
}

} // namespace
