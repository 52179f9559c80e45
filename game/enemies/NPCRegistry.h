#pragma once
// The scene's list of living characters, on the object named "NPC Manager". Characters join
// on their first frame and leave at death. Answers the closest-target query of the
// behaviour loops and the player's group move order for following allies.
//
// Entries whose character has been destroyed read as null and are skipped by every reader.
#include "engine/core/Component.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

class AI;
class FPSRigidBodyWalker;

class NPCRegistry : public eng::Component {
public:
    eng::Ref<FPSRigidBodyWalker> FPSWalker;
    std::vector<eng::Ref<AI>> Npcs;
    eng::Ref<eng::SceneObject> playerObj;
    eng::Ref<eng::SceneObject> playerTransform;
    float nearestNpcDist = 0.f;
    float NpcDist = 0.f;
    float playerDist = 0.f;
    float playerDistMod = 0.f;

    void RegisterNPC(AI* NpcAI);
    void UnregisterNPC(AI* NpcAI);
    void FindClosestTarget(eng::SceneObject* NPC, AI* NpcAIcomponent, glm::vec3 myPos, float distance,
                           int myFaction);
    void MoveFolowingNpcs(glm::vec3 position);

    // Whether a character of faction `mine` fights one of faction `other`.
    static bool IsEnemyFaction(int mine, int other);

    void start() override;

private:
    void ResolvePlayer();
    // The nearest enemy of `myFaction` closer than `distance` to `myPos`, ties to the earlier
    // entry of `Npcs`; null when there is none.
    AI* NearestEnemy(const AI* self, const eng::SceneObject* selfObj, glm::vec3 myPos, float distance,
                     int myFaction);
    void RebuildGrid();

    // The living characters bucketed by ground cell, rebuilt at most once a frame (and when
    // the list changes), so a query looks at the characters around it rather than at all.
    struct GridItem {
        glm::vec3 position;
        uint32_t index; // in Npcs
    };
    static constexpr float kCellSize = 16.f; // metres
    static constexpr uint32_t kBuckets = 1024;
    std::vector<GridItem> gridItems_;
    std::vector<uint32_t> bucketStart_; // kBuckets + 1 offsets into gridItems_
    std::vector<uint32_t> bucketFill_;
    std::vector<GridItem> gridScratch_;
    uint64_t gridFrame_ = UINT64_MAX;
    bool gridDirty_ = true;
};
