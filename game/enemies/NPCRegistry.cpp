/*
 * Keeps the list of characters and picks targets for them. FindClosestTarget asks NearestEnemy for
 * the closest hostile character, weighs it against the player and writes the choice straight into
 * the asking AI. NearestEnemy reads a hashed ground grid that RebuildGrid fills from Npcs, storing
 * positions and list indices, so the grid must be brought up to date before it is read.
 * MoveFolowingNpcs bypasses the grid and walks the list itself.
 */
#include "game/enemies/NPCRegistry.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Camera.h"
#include "game/enemies/AI.h"
#include "game/player/CameraControl.h"
#include "game/player/FPSRigidBodyWalker.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace {

const eng::ComponentRegistration<NPCRegistry> reg("NPCRegistry", [](auto& t) {
    t.field("FPSWalker", &NPCRegistry::FPSWalker)
        .field("Npcs", &NPCRegistry::Npcs)
        .field("playerObj", &NPCRegistry::playerObj)
        .field("playerTransform", &NPCRegistry::playerTransform)
        .field("nearestNpcDist", &NPCRegistry::nearestNpcDist)
        .field("NpcDist", &NPCRegistry::NpcDist)
        .field("playerDist", &NPCRegistry::playerDist)
        .field("playerDistMod", &NPCRegistry::playerDistMod)
        .op("MoveFolowingNpcs", &NPCRegistry::MoveFolowingNpcs);
});

} // namespace

void NPCRegistry::start() {
    Npcs.reserve(64);
    gridItems_.reserve(64);
    gridScratch_.reserve(64);
    bucketStart_.assign(kBuckets + 1, 0);
    bucketFill_.assign(kBuckets, 0);
    ResolvePlayer();
}

namespace {

// floor rather than a plain cast, which rounds towards zero and would merge the cells on either
// side of it: -0.5 / 16 belongs to cell -1, not 0.
int CellOf(float v, float size) {
    return static_cast<int>(std::floor(v / size));
}

// The mask replaces a modulo and works only while the bucket count is a power of two. The casts to
// unsigned let negative cells multiply and wrap in a defined way.
uint32_t BucketOf(int cx, int cz, uint32_t buckets) {
    const uint32_t h = static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cz) * 19349663u;
    return h & (buckets - 1);
}

} // namespace

// A counting sort: count the characters per bucket, turn the counts into offsets, then place each
// item. Characters of one bucket end up side by side in gridItems_, with no allocation per bucket.
void NPCRegistry::RebuildGrid() {
    const uint64_t frame = eng::time().frame_count;
    // Several queries in a frame share one grid, so positions are those of the first query unless
    // the dirty flag forces a rebuild.
    if (!gridDirty_ && frame == gridFrame_) return;
    gridFrame_ = frame;
    gridDirty_ = false;
    // Covers a query that arrives before start() has sized the tables.
    if (bucketStart_.size() != kBuckets + 1) {
        bucketStart_.assign(kBuckets + 1, 0);
        bucketFill_.assign(kBuckets, 0);
    }
    gridScratch_.clear();
    std::fill(bucketFill_.begin(), bucketFill_.end(), 0u);
    for (size_t i = 0; i < Npcs.size(); ++i) {
        AI* npc = Npcs[i].get();
        if (!npc || !npc->enabled()) continue;
        const glm::vec3 p = npc->transform().position();
        gridScratch_.push_back({p, static_cast<uint32_t>(i)});
        ++bucketFill_[BucketOf(CellOf(p.x, kCellSize), CellOf(p.z, kCellSize), kBuckets)];
    }
    // Running totals: counts of 2, 0 and 3 give starts 0, 2, 2 and 5. The extra last entry lets
    // each bucket b end at the start of b + 1.
    bucketStart_[0] = 0;
    for (uint32_t b = 0; b < kBuckets; ++b)
        bucketStart_[b + 1] = bucketStart_[b] + bucketFill_[b];
    gridItems_.resize(gridScratch_.size());
    // The counts are no longer needed, so the array now serves as the next free place of each
    // bucket.
    std::copy(bucketStart_.begin(), bucketStart_.end() - 1, bucketFill_.begin());
    for (const GridItem& item : gridScratch_) {
        const uint32_t b =
            BucketOf(CellOf(item.position.x, kCellSize), CellOf(item.position.z, kCellSize), kBuckets);
        gridItems_[bucketFill_[b]++] = item;
    }
}

AI* NPCRegistry::NearestEnemy(const AI* self, const eng::SceneObject* selfObj, glm::vec3 myPos,
                              float distance, int myFaction) {
    RebuildGrid();
    // Starting at the limit with a strict comparison keeps out anything at exactly `distance`.
    float best = distance;
    uint32_t bestIndex = UINT32_MAX;
    auto consider = [&](const GridItem& item) {
        // The grid supplies the position, but existence, enabled state and faction are read
        // afresh, as they can change after the grid was built.
        AI* npc = Npcs[item.index].get();
        // Characters that no longer exist, or are dead or disabled, are skipped.
        if (!npc || npc == self || &npc->object() == selfObj || !npc->enabled() ||
            !IsEnemyFaction(myFaction, npc->factionNum))
            return;
        const float d = glm::distance(myPos, item.position);
        // Buckets are not visited in list order, so ties are settled by index. The d < distance
        // test matters while nothing is found yet: best still equals the limit then, and a
        // character exactly on it would otherwise pass as a tie.
        if (d < best || (d == best && d < distance && item.index < bestIndex)) {
            best = d;
            bestIndex = item.index;
        }
    };
    // The square of cells around the range, ends included: x = 10 with a distance of 20 spans -10
    // to 30, cells -1 to 1.
    const int x0 = CellOf(myPos.x - distance, kCellSize), x1 = CellOf(myPos.x + distance, kCellSize);
    const int z0 = CellOf(myPos.z - distance, kCellSize), z1 = CellOf(myPos.z + distance, kCellSize);
    // Widened to 64 bits so that a very large range does not overflow the product.
    const int64_t cells = (static_cast<int64_t>(x1) - x0 + 1) * (static_cast<int64_t>(z1) - z0 + 1);
    // The limit is 256 cells. A distance of 100 m spans 13 or 14 cells a side, at most 196, and
    // uses the grid; 130 m spans at least 17, or 289 cells, and walks the items.
    if (cells > static_cast<int64_t>(kBuckets) / 4) {
        // A range wider than the grid is cheaper to answer by walking every character once.
        for (const GridItem& item : gridItems_)
            consider(item);
    } else {
        // Each bucket once, even when several cells of the range share it.
        for (int cx = x0; cx <= x1; ++cx)
            for (int cz = z0; cz <= z1; ++cz) {
                // Different cells can hash to the same bucket. The cell test below admits a
                // character only for the cell it stands in, so it is considered once however often
                // its bucket is read.
                const uint32_t b = BucketOf(cx, cz, kBuckets);
                for (uint32_t k = bucketStart_[b]; k < bucketStart_[b + 1]; ++k)
                    if (CellOf(gridItems_[k].position.x, kCellSize) == cx &&
                        CellOf(gridItems_[k].position.z, kCellSize) == cz)
                        consider(gridItems_[k]);
            }
    }
    if (bestIndex == UINT32_MAX) return nullptr;
    // Written only on success; otherwise nearestNpcDist keeps the value the caller gave it.
    nearestNpcDist = NpcDist = best;
    return Npcs[bestIndex].get();
}

// Without a camera control or a player the fields stay as they were, and FindClosestTarget tries
// again on its next call.
void NPCRegistry::ResolvePlayer() {
    CameraControl* control = AI::MainCameraControl();
    if (!control || !control->playerObj) return;
    playerObj = control->playerObj;
    playerTransform = control->playerObj;
    FPSWalker = playerObj->get_component<FPSRigidBodyWalker>();
}

// Not symmetric: faction 3 fights everyone but its own, including numbers outside 1 to 3, while
// such a number fights nobody.
bool NPCRegistry::IsEnemyFaction(int mine, int other) {
    switch (mine) {
    case 1:
        return other == 2 || other == 3;
    case 2:
        return other == 1 || other == 3;
    case 3:
        return other != 3;
    default:
        return false;
    }
}

// The whole list is searched for a duplicate before a slot is filled, since the character may
// already stand behind an empty slot.
void NPCRegistry::RegisterNPC(AI* NpcAI) {
    if (!NpcAI) return;
    for (auto& npc : Npcs)
        if (npc.get() == NpcAI) return;
    // A slot whose character is gone is reused, so the list does not grow with the dead.
    for (auto& npc : Npcs)
        if (!npc) {
            npc = NpcAI;
            // Makes the next query see the newcomer even if a grid was already built this frame.
            gridDirty_ = true;
            return;
        }
    Npcs.emplace_back(NpcAI);
    gridDirty_ = true;
}

void NPCRegistry::UnregisterNPC(AI* NpcAI) {
    Npcs.erase(
        std::remove_if(Npcs.begin(), Npcs.end(), [&](const eng::Ref<AI>& a) { return a.get() == NpcAI; }),
        Npcs.end());
}

// Leaves the AI's current target untouched when neither the player nor an enemy qualifies.
void NPCRegistry::FindClosestTarget(eng::SceneObject* NPC, AI* NpcAIcomponent, glm::vec3 myPos,
                                    float distance, int myFaction) {
    if (!NpcAIcomponent) return;
    if (!playerObj) ResolvePlayer();
    nearestNpcDist = distance;
    const bool havePlayer = playerTransform && playerTransform->active_in_hierarchy();
    playerDist = havePlayer ? glm::distance(myPos, playerTransform->transform().position()) : distance + 1.f;
    playerDistMod = distance;
    // Sneaking shortens the range at which the player is noticed, unless already heard: with a
    // distance of 40 and a sneakRangeMod of 0.5, crouching gives 20 and prone 15.
    if (FPSWalker && !NpcAIcomponent->heardPlayer) {
        if (FPSWalker->prone)
            playerDistMod *= NpcAIcomponent->sneakRangeMod * 0.75f;
        else if (FPSWalker->crouched)
            playerDistMod *= NpcAIcomponent->sneakRangeMod;
    }

    // Must come before the player test, because it lowers nearestNpcDist to the distance of the
    // enemy found.
    AI* candidate = NearestEnemy(NpcAIcomponent, NPC, myPos, distance, myFaction);

    // A hunter takes the player at any distance and whatever its faction. Others must not be of
    // faction 1 and need the player strictly nearer than the closest enemy, so a tie goes to the
    // character.
    if (havePlayer && (NpcAIcomponent->huntPlayer ||
                       (myFaction != 1 && playerDist < playerDistMod && playerDist < nearestNpcDist))) {
        NpcAIcomponent->target = playerTransform;
        NpcAIcomponent->targetEyeHeight = NpcAIcomponent->PlayerChestHeight();
        // Null here marks the target as no character, which NPCAttack uses in choosing how to aim.
        NpcAIcomponent->TargetAIComponent = nullptr;
        return;
    }
    if (!candidate) return;
    NpcAIcomponent->TargetAIComponent = candidate;
    NpcAIcomponent->targetEyeHeight = candidate->eyeHeight;
    NpcAIcomponent->target = &candidate->object();
    const eng::Transform& t = candidate->transform();
    // The eye point is taken along the candidate's own up axis, so it stays right for one that is
    // tilted.
    NpcAIcomponent->lastVisibleTargetPosition = t.position() + t.up() * candidate->eyeHeight;
}

// Orders every faction 1 character that follows or is already on an ordered move, except those
// with leadPlayer set. All of them move, but at most one replies.
void NPCRegistry::MoveFolowingNpcs(glm::vec3 position) {
    bool spoken = false;
    for (const auto& ref : Npcs) {
        AI* npc = ref.get();
        if (!npc || npc->factionNum != 1 || npc->leadPlayer || !(npc->followPlayer || npc->orderedMove))
            continue;
        npc->GoToPosition(position, true);
        npc->followPlayer = false;
        // A character with no voice line is passed over without using up the reply, so a later one
        // can still speak.
        if (spoken || (npc->moveToFx1.path.empty() && npc->moveToFx2.path.empty())) continue;
        // With both lines present each has about an even chance; with one present, that one is
        // played.
        const bool second = !npc->moveToFx2.path.empty() && eng::random().value() <= 0.5f;
        const eng::AssetRef& line = second || npc->moveToFx1.path.empty() ? npc->moveToFx2 : npc->moveToFx1;
        // The order's reply is heard whatever the sound setting, flat rather than positional.
        if (npc->vocalFx) {
            npc->vocalFx->pitch = eng::random().range(0.94f, 1.f);
            npc->vocalFx->spatial_blend = 0.f;
            npc->vocalFx->play_one_shot(line);
        }
        spoken = true;
    }
}
