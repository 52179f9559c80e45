#pragma once
// The title sequence of the first two missions: the title and a skip control slide in with
// the title music; `skiptime` seconds later the typed mission details take over, and a
// second after that the title panel is gone.
#include "engine/core/Component.h"

namespace eng {
class AnimatedPanel;
class AudioSource;
class Canvas;
} // namespace eng

class Info : public eng::Component {
public:
    eng::Ref<eng::Canvas> m_Canvas;
    eng::Ref<eng::AnimatedPanel> title;
    eng::Ref<eng::AnimatedPanel> skip;
    eng::Ref<eng::AudioSource> music;
    eng::Ref<eng::SceneObject> Missioninfosimple;
    int skiptime = 20;

    void newsd();
    void startotherinfo();
    void skipinfo();

    void awake() override;
    void start() override;
};
