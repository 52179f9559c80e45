#pragma once
// Navigation: a navigation mesh baked from world-space triangles (a scene's static
// walkable geometry) for a human-sized agent, queries on that mesh, and the crowd that
// moves every NavMeshAgent.
//
// Units are metres, seconds and degrees; +Y is up. The mesh is built in square tiles of
// `tile_size` metres, so a large level stays within the per-tile limits and a bake's cost
// grows with the area actually covered.
//
// Ownership: one NavWorld serves an engine. The most recently created live one is
// `current()`; agents register with it when they are enabled. A bake replaces the mesh
// and the crowd; every registered agent is placed again from its object's position and
// keeps the destination it had, so agents that survive a scene load keep working.
//
// The crowd moves once per frame: `step_frame` may be called by the engine's loop before
// the updates, and is otherwise called by the first agent updated in the frame; either
// way it advances only once per frame number.
#include "engine/nav/NavGeometry.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;
struct dtCrowdAgentParams;

namespace eng {

class NavMeshAgent;

struct NavSettings {
    // The agent the mesh is built for.
    float agent_height = 2.f;     // metres of head room needed
    float agent_radius = 0.5f;    // metres kept clear of walls
    float agent_max_climb = 0.4f; // highest step, metres
    float agent_max_slope = 45.f; // steepest walkable floor, degrees

    // Voxels: smaller is more exact and slower to bake.
    float cell_size = 0.25f;   // horizontal, metres
    float cell_height = 0.05f; // vertical, metres; the mesh lies up to this far above the floor
    float tile_size = 32.f;    // side of a tile, metres

    float min_region_area = 4.f;         // m²: smaller islands (tops of crates) are dropped
    float merge_region_area = 20.f;      // m²: smaller regions merge into a neighbour
    float max_edge_length = 12.f;        // metres
    float max_edge_error = 1.3f;         // how far a polygon edge may stray from the outline, cells
    float detail_sample_distance = 1.5f; // metres between height samples on the surface
    float detail_max_error = 0.1f;       // metres the surface may differ from the geometry

    // Half extents of the box searched for the mesh around an agent being placed, and around
    // destinations and path ends, metres.
    glm::vec3 placement_extents{1.f, 1.5f, 1.f};
    glm::vec3 query_extents{2.f, 4.f, 2.f};

    int crowd_capacity = 128;     // agents; the crowd doubles when it fills
    float max_agent_radius = 1.f; // metres; sets the crowd's neighbour grid
};

// Polygon flags and areas. A polygon whose flags are 0 fails every query, so every baked
// polygon carries `nav_flag_walk`.
enum NavPolyFlags : uint16_t { nav_flag_walk = 0x01 };
enum NavArea : uint8_t { nav_area_ground = 0 };

enum class NavPathStatus { invalid, partial, complete };

struct NavPath {
    NavPathStatus status = NavPathStatus::invalid;
    std::vector<glm::vec3> corners; // the start, every turn, then the end
    float length() const;
};

struct NavHit {
    glm::vec3 position{0.f}; // where the ray stopped, on the mesh
    glm::vec3 normal{0.f};   // of the edge that stopped it
    float distance = 0.f;    // metres from the start, measured across the ground
};

struct NavBakeStats {
    double milliseconds = 0;
    int triangles = 0; // input
    int tiles = 0;     // tiles with polygons
    int polygons = 0;
};

class NavWorld {
public:
    explicit NavWorld(NavSettings settings = {});
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    // The most recently created NavWorld still alive, or null.
    static NavWorld* current();

    const NavSettings& settings() const { return settings_; }
    void set_settings(const NavSettings& settings) { settings_ = settings; } // used by the next bake

    // Replaces the mesh with one baked from `geometry`. Geometry with nothing walkable gives
    // an empty mesh. False (with `error`) when the builder fails; there is then no mesh.
    bool bake(const NavGeometry& geometry, std::string* error = nullptr);
    // bake() of the scene's static walkable geometry (collect_static_geometry).
    bool bake_scene(const Scene& scene, std::string* error = nullptr);
    void clear();
    bool has_mesh() const { return mesh_ != nullptr; }
    const NavBakeStats& stats() const { return stats_; }

    // The point of the mesh nearest to `point` within `max_distance` metres.
    bool sample_position(glm::vec3 point, float max_distance, glm::vec3& out) const;
    // True when the mesh is within `max_distance` metres across the ground of `point` and
    // within half the agent height above or below it.
    bool is_on_mesh(glm::vec3 point, float max_distance = 0.1f) const;
    // A path along the mesh, its ends moved onto the mesh (within `query_extents`). An
    // unreachable `to` gives a partial path to the reachable point nearest to it. False
    // when either end is off the mesh. `out.corners` is reused, so a warm NavPath does not
    // allocate.
    bool find_path(glm::vec3 from, glm::vec3 to, NavPath& out) const;
    // Walks a straight line across the mesh from `from` towards `to`; true when an edge of
    // the mesh stops it first, with the stopping point in `hit`.
    bool raycast(glm::vec3 from, glm::vec3 to, NavHit& hit) const;

    // Advances the crowd by `dt` seconds of game time.
    void step(float dt);
    // step(dt), at most once per frame number.
    void step_frame(uint64_t frame, float dt);

    int agent_count() const { return static_cast<int>(agents_.size()); } // enabled agents
    int agents_on_mesh() const;
    uint64_t step_count() const { return step_count_; } // crowd steps so far

    // For agents and tests of the crowd.
    dtCrowd* crowd() const { return crowd_; }
    const dtNavMeshQuery* query() const { return query_; }
    const dtQueryFilter& filter() const { return *filter_; }

private:
    friend class NavMeshAgent;
    void add_agent(NavMeshAgent& agent);
    void remove_agent(NavMeshAgent& agent);
    // Puts the agent into the crowd at the mesh point nearest to `position`; false (and the
    // agent left out of the crowd) when there is no mesh near it.
    bool place(NavMeshAgent& agent, glm::vec3 position);
    void unplace(NavMeshAgent& agent);
    // Rebuilds the crowd for the current mesh with room for `capacity` agents (at least
    // twice those registered) and places every registered agent again.
    void rebuild_crowd(int capacity);
    void fill_params(const NavMeshAgent& agent, dtCrowdAgentParams& out) const;
    // Remaining length of the agent's corridor from its position to its target, metres.
    float corridor_length(int crowd_index) const;

    NavSettings settings_;
    NavBakeStats stats_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    int crowd_capacity_ = 0;
    std::unique_ptr<dtQueryFilter> filter_;
    std::vector<NavMeshAgent*> agents_;
    uint64_t stepped_frame_ = UINT64_MAX;
    uint64_t step_count_ = 0;
    NavWorld* previous_ = nullptr;

    // Scratch for queries, sized once.
    mutable std::vector<unsigned int> polys_;
    mutable std::vector<float> straight_;
    mutable std::vector<unsigned char> straight_flags_;
    mutable std::vector<unsigned int> straight_polys_;
};

} // namespace eng
