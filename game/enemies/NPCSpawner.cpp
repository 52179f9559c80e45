/*
 * Keeps a list of living characters and adds to it in update() when the pause, budget, delay and
 * crowd tests pass. Spawn() copies the template, prepares its AI while `spawned` and the route are
 * still to be read, then activates and registers it. Characters leave the list through
 * UnregisterSpawnedNPC() or, when their reference has gone empty, through ActiveCount(). Both ways
 * add one to the wave manager's kill count and start the next wave when that count reaches the
 * wave's total, so removal from the list is what keeps a character from being counted twice.
 */
#include "game/enemies/NPCSpawner.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "game/enemies/AI.h"
#include "game/enemies/WaveManager.h"
#include "game/enemies/WaypointGroup.h"
#include "game/player/CameraControl.h"

#include <algorithm>

namespace {

const eng::ComponentRegistration<NPCSpawner> reg("NPCSpawner", [](auto& t) {
    t.field("WaveManager", &NPCSpawner::WaveManager)
        .field("NPCTemplate", &NPCSpawner::NPCTemplate)
        .field("spawnDelay", &NPCSpawner::spawnDelay)
        .field("spawnTime", &NPCSpawner::spawnTime)
        .field("NPCInstance", &NPCSpawner::NPCInstance)
        .field("Npcs", &NPCSpawner::Npcs)
        .field("waypointGroup", &NPCSpawner::waypointGroup)
        .field("firstWaypoint", &NPCSpawner::firstWaypoint)
        .field("unlimitedSpawning", &NPCSpawner::unlimitedSpawning)
        .field("huntPlayer", &NPCSpawner::huntPlayer)
        .field("maxActiveNpcs", &NPCSpawner::maxActiveNpcs)
        .field("NpcsToSpawn", &NPCSpawner::NpcsToSpawn)
        .field("spawnedNpcAmt", &NPCSpawner::spawnedNpcAmt)
        .field("pauseSpawning", &NPCSpawner::pauseSpawning);
});

} // namespace

void NPCSpawner::start() {
    // Far enough in the past that the first spawn does not wait: with a delay of 30, the test in
    // update() compares the clock with -994.
    spawnTime = -1024.f;
    Npcs.reserve(static_cast<size_t>(std::max(maxActiveNpcs, 1)));
}

// Not a plain getter: it prunes the list and may call StartWave(), which rewrites this spawner's
// template, counts and pause flag.
int NPCSpawner::ActiveCount() {
    // A character destroyed without dying (removed by a script, or by its presence roll)
    // frees its place, and counts for the wave as the death it never reported.
    for (size_t i = 0; i < Npcs.size();) {
        if (Npcs[i]) {
            ++i;
            continue;
        }
        // The index stays put here, because erasing moves the next entry into slot i.
        Npcs.erase(Npcs.begin() + static_cast<long>(i));
        // The leading :: is needed because the member WaveManager hides the class of the same
        // name.
        if (::WaveManager* waves = WaveManager.get(); waves && waves->enabled()) {
            waves->killedNpcs += 1;
            // With 5 characters in the wave and 4 already counted, this one makes 5 and ends the
            // wave.
            if (waves->killedNpcs >= waves->NpcsToSpawn) waves->StartWave();
        }
    }
    return static_cast<int>(Npcs.size());
}

void NPCSpawner::update() {
    if (pauseSpawning) return;
    if (!(unlimitedSpawning || spawnedNpcAmt < NpcsToSpawn)) return;
    // The comparison is strict: after a spawn at 100 s with a delay of 30, the next one has to
    // wait until the clock has passed 130.
    if (static_cast<float>(eng::time().now) <= spawnTime + spawnDelay) return;
    if (ActiveCount() >= maxActiveNpcs) return;
    Spawn(NPCTemplate.get());
}

void NPCSpawner::Spawn(eng::SceneObject* NpcTemplate) {
    if (!NpcTemplate) return;
    eng::SceneObject* copy = eng::instantiate(*NpcTemplate);
    if (!copy) return;
    AI* brain = copy->get_component<AI>();
    copy->transform().set_position(transform().position());
    copy->transform().set_rotation(transform().rotation());
    // Holds just the latest copy; the characters that count as active are in Npcs.
    NPCInstance = copy;
    if (brain) {
        // Marked before it wakes, so only this call starts it.
        brain->NPCSpawnerComponent = this;
        // Only ever switched on, so a template that already hunts the player keeps doing so when
        // this spawner's flag is off.
        if (huntPlayer) brain->huntPlayer = true;
        brain->spawned = true;
        brain->waypointGroup = waypointGroup;
        brain->firstWaypoint = firstWaypoint;
        brain->walkOnPatrol = false;
        brain->standWatch = false;
    }
    // Activation comes after the position and the AI fields are set, so whatever runs on waking
    // sees the final values.
    if (!copy->active_self()) copy->set_active(true);
    // A template that was live when copied placed its agent where the template stood.
    if (auto* walker = copy->get_component<eng::NavMeshAgent>(); walker && walker->enabled())
        walker->warp(transform().position());
    // The delay and the budget are charged for each copy made, even one without an AI, which never
    // enters Npcs and so does not count towards maxActiveNpcs.
    spawnTime = static_cast<float>(eng::time().now);
    spawnedNpcAmt += 1;
    if (!brain) return;
    Npcs.emplace_back(brain);
    brain->SpawnNPC();
    if (eng::Transform* p = brain->PlayerTransform()) brain->GoToPosition(p->position(), true);
}

// Takes a character off the list and reports its death to the wave. A character that is not
// listed, such as one reported a second time, changes nothing.
void NPCSpawner::UnregisterSpawnedNPC(AI* NpcAI) {
    auto it = std::find_if(Npcs.begin(), Npcs.end(), [&](const eng::Ref<AI>& a) { return a.get() == NpcAI; });
    if (it == Npcs.end()) return;
    Npcs.erase(it);
    ::WaveManager* waves = WaveManager.get();
    if (!waves || !waves->enabled()) return;
    waves->killedNpcs += 1;
    if (waves->killedNpcs >= waves->NpcsToSpawn) waves->StartWave();
}
