/*
 * Types a text letter by letter and passes control along a chain of lines. StartTyping() picks the
 * text by the line's flags and starts the TypeText() routine. With the last letter LineTyped()
 * calls StartTyping() on the next line or, at the end of the chain, schedules delayf(), which
 * closes the briefing. A line starts by itself only with doStart set; the others wait for their
 * predecessor.
 */
#include "game/mission/Typewriter.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "game/mission/AllMissionInfo.h"
#include "game/mission/GP_animation.h"
#include "game/mission/PlayerPref.h"

namespace {

const eng::ComponentRegistration<Typewriter> reg("Typewriter", [](auto& t) {
    t.field("textToWrite", &Typewriter::textToWrite)
        .field("letterDelay", &Typewriter::letterDelay)
        .field("detailsTypingIndex", &Typewriter::detailsTypingIndex)
        .field("MissionDetailsTextField", &Typewriter::MissionDetailsTextField)
        .field("doSkip", &Typewriter::doSkip)
        .field("ads", &Typewriter::ads)
        .field("doStart", &Typewriter::doStart)
        .field("nextTypewriter", &Typewriter::nextTypewriter)
        .field("info", &Typewriter::info)
        .field("ObAllmissoninfo", &Typewriter::ObAllmissoninfo)
        .field("IsName", &Typewriter::IsName)
        .field("IsDate", &Typewriter::IsDate)
        .field("IsLocation", &Typewriter::IsLocation)
        .field("IsInitialize", &Typewriter::IsInitialize)
        .field("FlyingCamera", &Typewriter::FlyingCamera)
        .field("a", &Typewriter::a)
        .op("StartTyping", &Typewriter::StartTyping)
        .op("delayf", &Typewriter::delayf);
});

constexpr float kBriefingEndDelay = 1.f;

} // namespace

void Typewriter::start() {
    if (doStart) StartTyping();
}

void Typewriter::StartTyping() {
    if (ads) ads->play();
    const int m = PlayerPref::MissionNo;
    // A mission without a catalogue row keeps the scene's own text rather than reading past
    // the end of the catalogue.
    const AllMissionInfo* cat = ObAllmissoninfo.get();
    const bool row = cat && cat->HasMission(m);
    // The first flag set wins, in this order; with none set the scene's own text is typed. Mission
    // numbers count from 1, so mission 1 reads entry 0.
    if (IsName) {
        if (row) textToWrite = "Mission: " + cat->MissionName[m - 1];
    } else if (IsDate) {
        if (row) textToWrite = "Date: " + cat->MissionDate[m - 1];
    } else if (IsLocation) {
        if (row) textToWrite = "Location: " + cat->MissionLocation[m - 1];
    } else if (IsInitialize) {
        textToWrite = "Initializing Mission Sequence...";
    }
    if (MissionDetailsTextField) MissionDetailsTextField->text.clear();
    // A line started again while it is still typing would otherwise have two routines adding
    // letters to the same field.
    stop_routine("TypeText");
    start_routine("TypeText", TypeText());
}

eng::Routine Typewriter::TypeText() {
    // An empty line has no last letter to hand over on; it hands over at once so the chain
    // (and the mission's start) never stalls on a blank catalogue entry.
    if (textToWrite.empty()) {
        LineTyped();
        co_return;
    }
    const size_t length = textToWrite.size();
    for (size_t i = 0; i < length; ++i) {
        if (doSkip) co_return;
        if (MissionDetailsTextField) MissionDetailsTextField->text.push_back(textToWrite[i]);
        // The hand-over comes before the last wait. At 0.02 s a letter, a line of 50 letters hands
        // over after 49 waits, about 0.98 s.
        if (i + 1 == length) LineTyped();
        co_await eng::wait_seconds(letterDelay);
    }
    // Counts only lines typed to their end; an empty line returns before this.
    ++detailsTypingIndex;
}

void Typewriter::LineTyped() {
    if (ads) ads->stop();
    if (nextTypewriter)
        nextTypewriter->StartTyping();
    else
        invoke("delayf", kBriefingEndDelay);
}

void Typewriter::delayf() {
    if (FlyingCamera) FlyingCamera->set_active(true);
    // Each step tests its own reference, so a scene without the manager or the banner still gets
    // its panel removed.
    if (eng::SceneObject* manager = eng::Engine::current().find("GP_Manager"))
        if (auto* banner = manager->get_component<GP_animation>()) banner->TargetTaskTextShow();
    if (info) info->scene().destroy(*info);
}
