// Spawners' budgets and the wave sequence, with soldiers made from an inactive template.
#include "tests/game/enemies/EnemyFixture.h"

#include "engine/ui/Text.h"
#include "game/enemies/NPCSpawner.h"
#include "game/enemies/WaveManager.h"

#include <glm/geometric.hpp>

namespace {

std::string Template() {
    return R"({"name": "Templates", "active": false, "children": [{"prefab": "prefabs/enemies/soldier.json"}]})";
}

std::string Spawner(const std::string& name, glm::vec3 pos, const std::string& fields) {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  R"({"name": "%s", "position": [%g, %g, %g], "components": [{"type": "NPCSpawner",
                      "NPCTemplate": "/Templates/Enemy"%s%s}]})",
                  name.c_str(), pos.x, pos.y, pos.z, fields.empty() ? "" : ", ", fields.c_str());
    return buf;
}

} // namespace

class SpawnerTest : public EnemyTest {
public:
    NPCSpawner& Spawn(const std::string& name) { return *Obj(name)->get_component<NPCSpawner>(); }
    // Kills every living character of a spawner by its own death path.
    void KillAll(NPCSpawner& s) {
        std::vector<eng::Ref<AI>> living = s.Npcs;
        for (auto& npc : living)
            if (npc)
                npc->CharacterDamageComponent->ApplyDamage(1000.f, glm::vec3(0.f), glm::vec3(0.f), nullptr,
                                                           false, false);
    }
};

// Defaults: three alive at most, a new one no sooner than 30 s after the last, without limit.
TEST_F(SpawnerTest, DefaultsKeepThreeAliveThirtySecondsApart) {
    LoadArena(Template() + ", " + Spawner("Spawner", {0.f, 0.f, 60.f}, ""), {0.f, 1.f, -60.f});
    NPCSpawner& s = Spawn("Spawner");
    EXPECT_EQ(s.spawnedNpcAmt, 1) << "the first spawn comes on the first frame";
    Seconds(29.f);
    EXPECT_EQ(s.spawnedNpcAmt, 1);
    Seconds(2.f);
    EXPECT_EQ(s.spawnedNpcAmt, 2);
    Seconds(62.f);
    EXPECT_EQ(s.spawnedNpcAmt, 3);
    EXPECT_EQ(s.ActiveCount(), 3);
    Seconds(31.f);
    EXPECT_EQ(s.spawnedNpcAmt, 3) << "the budget of three is full";
    KillAll(s);
    EXPECT_EQ(s.ActiveCount(), 0);
    Frames(2);
    EXPECT_EQ(s.spawnedNpcAmt, 4) << "a replacement as soon as the delay allows";
}

TEST_F(SpawnerTest, LimitedSpawningMakesExactlyItsCount) {
    LoadArena(
        Template() + ", " +
            Spawner("Spawner", {0.f, 0.f, 60.f},
                    R"("unlimitedSpawning": false, "NpcsToSpawn": 5, "maxActiveNpcs": 2, "spawnDelay": 0.5)"),
        {0.f, 1.f, -60.f});
    NPCSpawner& s = Spawn("Spawner");
    for (int round = 0; round < 6; ++round) {
        Seconds(1.2f);
        KillAll(s);
    }
    Seconds(2.f);
    EXPECT_EQ(s.spawnedNpcAmt, 5);
    EXPECT_EQ(PlayerPref::KillEnemy, 5);
}

// A spawned character is marked before it starts, runs to where the player stood and guards
// it; a hunter spawner's characters hunt from the start.
TEST_F(SpawnerTest, SpawnedCharactersRunToThePlayersSpot) {
    LoadArena(Template() + ", " + Spawner("Spawner", {0.f, 0.f, 60.f}, "") + ", " +
                  Spawner("Hunters", {20.f, 0.f, 60.f}, R"("huntPlayer": true)"),
              {0.f, 1.f, 20.f});
    AI& first = *Spawn("Spawner").Npcs.at(0);
    EXPECT_TRUE(first.spawned);
    EXPECT_TRUE(first.orderedMove);
    EXPECT_EQ(first.NPCSpawnerComponent.get(), &Spawn("Spawner"));
    const glm::vec3 spot = Body().transform().position();
    EXPECT_NEAR(glm::distance(first.startPosition, spot), 0.f, 1e-3f);
    AI& hunter = *Spawn("Hunters").Npcs.at(0);
    EXPECT_TRUE(hunter.huntPlayer);
    EXPECT_EQ(hunter.target.get(), &Body());
    // The guard runs there (out of sight of the player, who stands behind it).
    Teleport({0.f, 1.f, -80.f});
    Seconds(14.f);
    EXPECT_LT(glm::distance(first.transform().position(), spot), first.pickNextDestDist + 1.f);
}

TEST_F(SpawnerTest, SpawnerWithoutTemplateSpawnsNothing) {
    LoadArena(R"({"name": "Empty", "components": [{"type": "NPCSpawner"}]})");
    Seconds(1.f);
    EXPECT_EQ(Spawn("Empty").spawnedNpcAmt, 0);
    // A death it never listed is ignored.
    Spawn("Empty").UnregisterSpawnedNPC(nullptr);
}

// Two waves: each warm-up holds the spawners, then each spawns its wave's count; the wave
// ends with as many deaths as it holds, and after the second the countdown shows wave 1.
TEST_F(SpawnerTest, WavesRunInTurnAndStartAgain) {
    const std::string labels = R"({"name": "Labels", "children": [
        {"name": "Wave", "components": [{"type": "Text"}]}, {"name": "Warmup", "components": [{"type": "Text"}]}]})";
    const std::string manager = R"({"name": "Waves", "components": [{"type": "WaveManager", "warmupTime": 2,
        "WaveText": "/Labels/Wave:Text", "WarmupText": "/Labels/Warmup:Text",
        "NpcSpawners": ["/SpawnA:NPCSpawner", "/SpawnB:NPCSpawner"],
        "waves": [{"NpcCounts": [1, 1], "NpcLoads": [1, 1], "NpcDelay": [0.1, 0.1],
                   "NpcTypes": ["/Templates/Enemy", "/Templates/Enemy"]},
                  {"NpcCounts": [2, 0], "NpcLoads": [2, 0], "NpcDelay": [0.1, 0.1],
                   "NpcTypes": ["/Templates/Enemy", "/Templates/Enemy"]}]}]})";
    LoadArena(Template() + ", " + Spawner("SpawnA", {0.f, 0.f, 60.f}, "") + ", " +
                  Spawner("SpawnB", {10.f, 0.f, 60.f}, "") + ", " + labels + ", " + manager,
              {0.f, 1.f, -60.f});
    WaveManager& w = *Obj("Waves")->get_component<WaveManager>();
    NPCSpawner& a = Spawn("SpawnA");
    NPCSpawner& b = Spawn("SpawnB");
    EXPECT_EQ(w.waveNumber, 1);
    EXPECT_EQ(w.NpcsToSpawn, 2);
    EXPECT_TRUE(a.pauseSpawning);
    eng::Text& waveText = *w.WaveText;
    eng::Text& warmupText = *w.WarmupText;
    EXPECT_EQ(waveText.text, "Wave 1 - Remaining : 2");
    EXPECT_EQ(warmupText.text, "Warmup Time : 2");
    Seconds(1.f);
    EXPECT_EQ(a.spawnedNpcAmt + b.spawnedNpcAmt, 0) << "held during the warm-up";
    Seconds(2.f);
    EXPECT_EQ(a.spawnedNpcAmt, 1);
    EXPECT_EQ(b.spawnedNpcAmt, 1);
    EXPECT_EQ(warmupText.text, "INCOMING WAVE");
    KillAll(a);
    EXPECT_EQ(w.killedNpcs, 1);
    Frames(2);
    EXPECT_EQ(waveText.text, "Wave 1 - Remaining : 1");
    KillAll(b);
    EXPECT_EQ(w.waveNumber, 2) << "the next warm-up begins at once";
    EXPECT_EQ(w.NpcsToSpawn, 2);
    EXPECT_EQ(warmupText.text, "WAVE COMPLETE");
    Seconds(6.f);
    EXPECT_EQ(a.spawnedNpcAmt, 2);
    KillAll(a);
    EXPECT_EQ(w.waveNumber, 1) << "after the last wave the sequence starts again";
}
