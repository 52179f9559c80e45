#pragma once
// Creates characters at run time up to a budget: at most `maxActiveNpcs` alive at once, no
// sooner than `spawnDelay` seconds apart, `NpcsToSpawn` in all unless spawning is unlimited.
// Each new character runs to where the player stood when it was made, then guards it.
#include "engine/core/Component.h"

#include <vector>

class AI;
class WaveManager;
class WaypointGroup;

using WaveManagerRef = eng::Ref<WaveManager>;

class NPCSpawner : public eng::Component {
public:
    WaveManagerRef WaveManager;
    eng::Ref<eng::SceneObject> NPCTemplate;
    float spawnDelay = 30.f;
    float spawnTime = -1024.f;
    eng::Ref<eng::SceneObject> NPCInstance;
    std::vector<eng::Ref<AI>> Npcs;
    float timeLeft = 0.f;
    eng::Ref<::WaypointGroup> waypointGroup;
    int firstWaypoint = 1;
    eng::Ref<AI> AIcomponent;
    bool unlimitedSpawning = true;
    bool huntPlayer = false;
    int maxActiveNpcs = 3;
    int NpcsToSpawn = 5;
    int spawnedNpcAmt = 0;
    bool pauseSpawning = false;

    void Spawn(eng::SceneObject* NpcTemplate);
    void UnregisterSpawnedNPC(AI* NpcAI);
    // Living characters of this spawner (entries whose character is gone are dropped).
    int ActiveCount();

    void start() override;
    void update() override;
};
