/*
 * Plays a timed title sequence that begins when newsd is called, not when the scene starts. newsd
 * queues the handover to the mission details and the destruction of its own object; skipinfo can
 * call off the handover.
 */
#include "game/mission/Info.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/ui/AnimatedPanel.h"
#include "engine/ui/Canvas.h"

namespace {

const eng::ComponentRegistration<Info> reg("Info", [](auto& t) {
    t.field("m_Canvas", &Info::m_Canvas)
        .field("title", &Info::title)
        .field("skip", &Info::skip)
        .field("music", &Info::music)
        .field("Missioninfosimple", &Info::Missioninfosimple)
        .field("skiptime", &Info::skiptime)
        .op("newsd", &Info::newsd)
        .op("startotherinfo", &Info::startotherinfo)
        .op("skipinfo", &Info::skipinfo);
});

} // namespace

void Info::awake() {
    eng::AnimatedPanel::set_auto_start(false);
}

void Info::start() {
    if (m_Canvas) m_Canvas->enable_input();
}

void Info::newsd() {
    // The handover must come before the destruction below, as it runs on this object: with 20, it
    // falls at 20 s and the destruction at 21 s.
    invoke("startotherinfo", static_cast<float>(skiptime));
    if (music) music->play();
    if (title) title->move_in_with_children();
    if (skip) skip->move_in();
    object().scene().destroy(object(), static_cast<float>(skiptime) + 1.f);
}

void Info::startotherinfo() {
    if (Missioninfosimple) Missioninfosimple->set_active(true);
}

void Info::skipinfo() {
    // The name has to match the one given to invoke in newsd.
    cancel_invoke("startotherinfo");
}
