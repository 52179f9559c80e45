#pragma once
// One typed line of the briefing. Lines are chained: each starts the next as its last letter
// appears, and the last one ends the briefing a second later (fly-in camera, task banner,
// briefing panel removed).
#include "engine/core/Component.h"

#include <string>

namespace eng {
class AudioSource;
class Text;
} // namespace eng

class AllMissionInfo;

class Typewriter : public eng::Component {
public:
    std::string textToWrite;
    float letterDelay = 0.02f;
    int detailsTypingIndex = 0;
    eng::Ref<eng::Text> MissionDetailsTextField;
    bool doSkip = false;
    eng::Ref<eng::AudioSource> ads;
    bool doStart = false;
    eng::Ref<Typewriter> nextTypewriter;
    eng::Ref<eng::SceneObject> info;
    eng::Ref<AllMissionInfo> ObAllmissoninfo;
    bool IsName = false;
    bool IsDate = false;
    bool IsLocation = false;
    bool IsInitialize = false;
    eng::Ref<eng::SceneObject> FlyingCamera;
    int a = 0;

    void StartTyping();
    void delayf();

    void start() override;

private:
    eng::Routine TypeText();
    void LineTyped();
};
