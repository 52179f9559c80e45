#pragma once
// In-mission notices and the rating windows, on the object "GP_Manager". A notice plays its
// sound, slides its panel in and slides it out again by itself a few seconds of game time
// later; raised again before that, it slides in again and schedules a second close.
//
// This holds the notices the mission manager raises; the health and ammunition offers join
// it with the weapon inventory.
#include "engine/core/Component.h"

namespace eng {
class AnimatedPanel;
class AudioSource;
class Canvas;
class Text;
} // namespace eng

class ExtraItemADs : public eng::Component {
public:
    eng::Ref<eng::Canvas> m_Canvas;
    eng::Ref<eng::AnimatedPanel> armorEquiped;
    eng::Ref<eng::AnimatedPanel> healthFull;
    eng::Ref<eng::AnimatedPanel> HeadShoot;
    eng::Ref<eng::AnimatedPanel> MagazineFull;
    eng::Ref<eng::AnimatedPanel> EnjoyingWindow;
    eng::Ref<eng::AnimatedPanel> RateusWindow;
    eng::Ref<eng::AudioSource> AudioHeadShoot;
    eng::Ref<eng::AudioSource> AudioSwipe;
    eng::Ref<eng::Text> TxtAmo;

    void healthfull_in();
    void healthFull_out();
    void MagazineFull_in();
    void MagazineFull_out();
    void armorPick_in();
    void armorPick_out();
    void headshoot_in();
    void headshoot_out();
    void Resetmagzine();
    void EnjoyingWindwoAnimate_in();
    void EnjoyingWindwoAnimate_out();
    void RateusAnimate_in();
    void RateusAnimate_out();

    void awake() override;
    void start() override;

private:
    void Notice(const eng::Ref<eng::AudioSource>& sound, const eng::Ref<eng::AnimatedPanel>& panel,
                const char* closeOp, float closeAfter);
};
