#pragma once
// The task banner (the mission's task at the start and as a reminder) and the extra-task
// notice (bombs defused, computers destroyed), on the object "GP_Manager". Both slide in
// and leave by themselves 10 s of game time later.
#include "engine/core/Component.h"

#include <string>

namespace eng {
class AnimatedPanel;
class Canvas;
class Text;
} // namespace eng

class GP_animation : public eng::Component {
public:
    eng::Ref<eng::Canvas> m_Canvas;
    eng::Ref<eng::AnimatedPanel> TargetTask;
    eng::Ref<eng::AnimatedPanel> ExtraTaskComplete;
    eng::Ref<eng::Text> TxtTargetTask;
    eng::Ref<eng::Text> TxtExtraTaskComple;

    void TargetTaskTextShow();
    void TargetTaskTextHide();
    void ExtraTaskCompleteShow(std::string text);
    void ExtraTaskCompleteHide();

    void awake() override;
};
