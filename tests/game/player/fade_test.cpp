// The scene fades the player starts (in from black at the start, out and a reload on a
// restart) and the pain flash.
#include "tests/game/player/PlayerFixture.h"

#include "engine/ui/Image.h"
#include "game/player/LevelLoadFade.h"
#include "game/player/PainFade.h"

namespace {

template <class T>
T* Live(eng::Engine& engine) {
    for (eng::Scene* scene : {&engine.persistent_scene(), engine.active_scene()})
        for (eng::SceneObject* root : scene->roots())
            if (root->active_self() && !root->destroying())
                if (auto* c = root->get_component<T>()) return c;
    return nullptr;
}

TEST_F(PlayerTest, AMissionStartsWithATwoSecondFadeInFromBlack) {
    LoadField();
    LevelLoadFade* fade = Live<LevelLoadFade>(engine());
    ASSERT_NE(fade, nullptr);
    ASSERT_TRUE(fade->overlay);
    const eng::Ref<LevelLoadFade> cover(fade);
    eng::Image& overlay = *fade->overlay;
    EXPECT_EQ(overlay.color.r, 0.f);
    EXPECT_NEAR(overlay.color.a, 1.f - Now() / 2.f, 0.02f);
    Seconds(1.f);
    EXPECT_NEAR(overlay.color.a, 1.f - Now() / 2.f, 0.02f);
    Seconds(1.1f);
    EXPECT_FALSE(cover); // gone with its overlay
}

TEST_F(PlayerTest, RestartCoversTheScreenReloadsTheSceneAndRemovesTheCoverASecondLater) {
    Load(ProvingGround);
    Seconds(2.5f); // past the opening fade
    eng::Scene* before = engine().active_scene();
    Player().RestartMap();
    EXPECT_TRUE(Player().restarting);
    LevelLoadFade* fade = Live<LevelLoadFade>(engine());
    ASSERT_NE(fade, nullptr);
    eng::Image& overlay = *fade->overlay;
    Seconds(1.f);
    EXPECT_NEAR(overlay.color.a, 0.5f, 0.03f);
    EXPECT_EQ(engine().active_scene(), before);
    Seconds(1.1f);
    EXPECT_NE(engine().active_scene(), before); // reloaded, the cover still up
    EXPECT_EQ(engine().scenes().active_index(), ProvingGround);
    EXPECT_FLOAT_EQ(overlay.color.a, 1.f);
    EXPECT_FALSE(Player().restarting); // a fresh player
    const eng::Ref<LevelLoadFade> cover(fade);
    Seconds(1.1f);
    EXPECT_FALSE(cover); // the cover outlived the reload by its second, then went
}

TEST_F(PlayerTest, APainFlashStartsAtTheHitsStrengthAndFadesOverThreeQuartersOfASecond) {
    LoadField();
    Seconds(0.2f);
    Player().ApplyDamage(1.f); // alpha 1 / 5 of the pain colour's
    PainFade* flash = Live<PainFade>(engine());
    ASSERT_NE(flash, nullptr);
    EXPECT_NEAR(flash->startAlpha, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(flash->overlay->color.r, Player().PainColor.r);
    Seconds(0.375f);
    EXPECT_NEAR(flash->overlay->color.a, 0.1f, 0.01f);
    Seconds(0.45f);
    EXPECT_EQ(Live<PainFade>(engine()), nullptr);

    Player().ApplyDamage(12.f); // 5 or more: full strength
    flash = Live<PainFade>(engine());
    ASSERT_NE(flash, nullptr);
    EXPECT_FLOAT_EQ(flash->startAlpha, 1.f);

    // A hit during the flash restarts the same flash at its own strength.
    Seconds(0.3f);
    Player().ApplyDamage(2.f);
    EXPECT_EQ(Live<PainFade>(engine()), flash);
    EXPECT_NEAR(flash->overlay->color.a, 0.4f, 1e-5f);
    Seconds(0.7f);
    EXPECT_NEAR(flash->overlay->color.a, 0.4f * (1.f - 0.7f / 0.75f), 0.01f);
    Seconds(0.1f);
    EXPECT_EQ(Live<PainFade>(engine()), nullptr);
}

} // namespace
