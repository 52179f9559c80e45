/*
 * Bakes triangles into a tiled Detour navigation mesh, answers queries on it and runs the crowd
 * that moves the agents. bake() frees the old mesh, bins the triangles by tile, runs the tiles
 * through build_tile and ends by making a new crowd, into which the registered agents are placed
 * again. Queries first snap their start to the nearest polygon and give up when there is none.
 * Path and ray queries write to scratch buffers shared by the whole world, so two of them must not
 * overlap in time although they are const. Agents stay in agents_ whether or not the crowd has
 * them.
 */
#include "engine/nav/NavWorld.h"

#include "engine/core/SceneObject.h"
#include "engine/nav/NavMeshAgent.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace eng {

// The header has to match the type Detour writes through the pointers given to it; a Detour built
// with 64-bit references would not, so the build stops here.
static_assert(std::is_same_v<dtPolyRef, unsigned int>,
              "NavWorld.h spells polygon references as unsigned int");

namespace {

// The newest world. Each world remembers the one before it in previous_, so a nested world can
// hand the role back when it ends.
NavWorld* g_current = nullptr;

// Size of the shared polygon buffer: a longer path comes back cut at this many entries, and
// find_path then reports it as partial.
constexpr int max_path_polys = 2048;
constexpr int max_straight_points = 256;
constexpr int query_nodes = 2048;
// 32-bit polygon references: tile and polygon bits share 22 bits, the rest is the salt.
constexpr int ref_bits = 22;
// 14 tile bits allow 16384 tiles and still leave 8 bits, or 256 polygons, for each tile.
constexpr int max_tile_bits = 14;

const float* ptr(const glm::vec3& v) {
    return &v.x;
}
glm::vec3 vec(const float* f) {
    return {f[0], f[1], f[2]};
}

// Keeps the first error the builder reports, for the bake's one-line message.
class BuildContext : public rcContext {
public:
    std::string error;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && error.empty())
            error.assign(msg, static_cast<size_t>(std::max(len, 0)));
    }
};

// Lets unique_ptr release Recast objects through Recast's own free functions, so each early return
// in build_tile frees what was built so far.
template <class T, void (*Free)(T*)>
struct RcFree {
    void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RcFree<rcHeightfield, rcFreeHeightField>>;
using CompactPtr =
    std::unique_ptr<rcCompactHeightfield, RcFree<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, RcFree<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RcFree<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, RcFree<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// The smallest number of bits that can number n things: 12 needs 4 (16 values), 1 needs 0.
int bits_for(int n) {
    int bits = 0;
    while ((1 << bits) < n)
        ++bits;
    return bits;
}

// One tile through the Recast pipeline: voxels, walkable spans, regions, contours, polygons
// and the detail surface. Returns the Detour tile data (owned by the caller) or null when
// the tile has no walkable polygon; `failed` is set when the builder itself failed.
unsigned char* build_tile(BuildContext& ctx, const rcConfig& base, const NavSettings& s, int tx, int ty,
                          const float* tile_min, const float* tile_max, const NavGeometry& geo,
                          const std::vector<int>& tris, const std::vector<unsigned char>& areas,
                          int max_polys, int& data_size, int& polygons, bool& failed) {
    rcConfig cfg = base;
    rcVcopy(cfg.bmin, tile_min);
    rcVcopy(cfg.bmax, tile_max);
    // The tile is voxelized with a border of its neighbours' geometry, so that erosion and regions
    // at its edge see what the neighbour sees and the edges meet. y is not padded, as tiles split
    // only x and z.
    const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] -= pad;
    cfg.bmin[2] -= pad;
    cfg.bmax[0] += pad;
    cfg.bmax[2] += pad;

    // What Recast logged first is more precise, so `what` is used only when nothing was logged. A
    // null result alone does not mean failure, hence the separate flag.
    auto fail = [&](const char* what) {
        if (ctx.error.empty()) ctx.error = what;
        failed = true;
        return nullptr;
    };

    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("could not create the voxel field");
    const int nt = static_cast<int>(tris.size() / 3);
    // Triangles with a null area are rasterized too: this is how walls and other steep faces come
    // to block.
    if (!rcRasterizeTriangles(&ctx, ptr(geo.vertices[0]), static_cast<int>(geo.vertices.size()), tris.data(),
                              areas.data(), nt, *solid, cfg.walkableClimb))
        return fail("could not rasterize the triangles");

    // Steps low enough to climb stay walkable; ledges and spans without head room do not.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("could not build the compact voxel field");
    // The solid field is not read again, and freeing it here lowers the peak memory of the tile.
    solid.reset();
    // Keeps the agent's radius clear of every wall, so a path never brushes one.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return fail("could not erode the walkable area");
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("could not build the distance field");
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("could not build regions");

    ContoursPtr cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("could not trace contours");
    // Having nothing left after filtering and erosion is an ordinary outcome for a tile, so null
    // is returned without setting `failed`.
    if (cset->nconts == 0) return nullptr;

    PolyMeshPtr pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return fail("could not build polygons");
    DetailPtr dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("could not build the detail surface");
    if (pmesh->npolys == 0) return nullptr;
    if (pmesh->npolys > max_polys)
        return fail("a tile has more polygons than a reference can number: use smaller tiles");

    for (int i = 0; i < pmesh->npolys; ++i) {
        // The flag is derived from the area before the next line overwrites the area. A polygon
        // with flag 0 is passed over by filters that include only nav_flag_walk.
        pmesh->flags[i] = pmesh->areas[i] == RC_NULL_AREA ? 0 : nav_flag_walk;
        pmesh->areas[i] = nav_area_ground;
    }

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agent_height;
    params.walkableRadius = s.agent_radius;
    params.walkableClimb = s.agent_max_climb;
    params.tileX = tx;
    params.tileY = ty;
    params.tileLayer = 0;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    // The data comes from Detour's allocator; whoever receives it must either give it to a mesh
    // that frees it or call dtFree.
    if (!dtCreateNavMeshData(&params, &data, &data_size))
        return fail("could not pack a tile (too many vertices?)");
    polygons = pmesh->npolys;
    return data;
}

} // namespace

float NavPath::length() const {
    float len = 0;
    for (size_t i = 1; i < corners.size(); ++i)
        len += glm::distance(corners[i - 1], corners[i]);
    return len;
}

NavWorld* NavWorld::current() {
    return g_current;
}

NavWorld::NavWorld(NavSettings settings) : settings_(settings), filter_(std::make_unique<dtQueryFilter>()) {
    filter_->setIncludeFlags(nav_flag_walk);
    filter_->setExcludeFlags(0);
    filter_->setAreaCost(nav_area_ground, 1.f);
    // The buffers get their full size once, because Detour writes into them through raw pointers
    // and is told only the maximum count.
    polys_.resize(max_path_polys);
    straight_.resize(max_straight_points * 3);
    straight_flags_.resize(max_straight_points);
    straight_polys_.resize(max_straight_points);
    agents_.reserve(64);
    previous_ = g_current;
    g_current = this;
}

NavWorld::~NavWorld() {
    // An agent may outlive its world; with world_ cleared its destructor does not call back here,
    // and its next update can attach to another world.
    for (NavMeshAgent* a : agents_) {
        a->world_ = nullptr;
        a->crowd_index_ = -1;
    }
    agents_.clear();
    clear();
    if (g_current == this) g_current = previous_;
}

void NavWorld::clear() {
    for (NavMeshAgent* a : agents_)
        a->crowd_index_ = -1;
    // The crowd and the query point into the mesh, so the mesh is freed last.
    if (crowd_) dtFreeCrowd(crowd_);
    if (query_) dtFreeNavMeshQuery(query_);
    if (mesh_) dtFreeNavMesh(mesh_);
    crowd_ = nullptr;
    query_ = nullptr;
    mesh_ = nullptr;
    crowd_capacity_ = 0;
    stats_ = {};
}

bool NavWorld::bake(const NavGeometry& geo, std::string* error) {
    const auto t0 = std::chrono::steady_clock::now();
    clear();
    stats_.triangles = static_cast<int>(geo.triangle_count());
    // Every exit passes through here. A failure drops the half-built mesh and the stats before it
    // reports, and both outcomes rebuild the crowd, which stays absent when there is no mesh. The
    // time is written last because clear() resets the stats.
    auto finish = [&](bool ok, const std::string& why) {
        if (!ok) {
            clear();
            if (error) *error = "navigation bake: " + why;
        }
        rebuild_crowd(settings_.crowd_capacity);
        stats_.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        return ok;
    };

    glm::vec3 bmin, bmax;
    // No geometry is a successful bake without a mesh: afterwards find_path and sample_position
    // return false and agents stay unplaced.
    if (geo.empty() || !geo.bounds(bmin, bmax)) return finish(true, {});
    for (int i : geo.indices)
        if (i < 0 || static_cast<size_t>(i) >= geo.vertices.size())
            return finish(false, "a triangle names vertex " + std::to_string(i) + " of " +
                                     std::to_string(geo.vertices.size()));
    const NavSettings& s = settings_;
    bmax.y += s.agent_height; // head room above the highest floor

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.agent_max_slope;
    // Metres to cells; the slack keeps 0.4 / 0.05 from rounding down to 7.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch - 1e-3f));
    // Climb rounds down while height and radius round up, so rounding errs towards a less able
    // agent: with cells of 0.25 m a climb of 0.4 m becomes 1 cell and a radius of 0.6 m becomes 3.
    cfg.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / cfg.ch + 1e-3f));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs - 1e-3f));
    cfg.maxEdgeLen = static_cast<int>(s.max_edge_length / cfg.cs);
    cfg.maxSimplificationError = s.max_edge_error;
    // Areas in square metres become cell counts: 2 m² with 0.25 m cells is 2 / 0.0625 = 32 cells.
    cfg.minRegionArea = static_cast<int>(s.min_region_area / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(s.merge_region_area / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = std::max(16, static_cast<int>(s.tile_size / cfg.cs));
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    // A distance below 0.9 cells turns the extra height sampling off, which is what Recast takes 0
    // to mean.
    cfg.detailSampleDist = s.detail_sample_distance < 0.9f * cfg.cs ? 0.f : s.detail_sample_distance;
    cfg.detailSampleMaxError = s.detail_max_error;

    const float tile_w = static_cast<float>(cfg.tileSize) * cfg.cs;
    // A level with no extent along an axis still gets one tile; 50 m with 16 m tiles gives
    // ceil(3.125) = 4.
    const int tw = std::max(1, static_cast<int>(std::ceil((bmax.x - bmin.x) / tile_w)));
    const int th = std::max(1, static_cast<int>(std::ceil((bmax.z - bmin.z) / tile_w)));
    // A reference packs tile and polygon into whole bits, so both limits are powers of two: 4 x 3
    // = 12 tiles take 4 bits and leave 18, or 262144 polygons for each tile.
    const int tile_bits = bits_for(tw * th);
    if (tile_bits > max_tile_bits)
        return finish(false, "the level needs more tiles than references can number");
    const int poly_bits = ref_bits - tile_bits;

    mesh_ = dtAllocNavMesh();
    dtNavMeshParams mp;
    std::memset(&mp, 0, sizeof(mp));
    rcVcopy(mp.orig, ptr(bmin));
    mp.tileWidth = tile_w;
    mp.tileHeight = tile_w;
    mp.maxTiles = 1 << tile_bits;
    mp.maxPolys = 1 << poly_bits;
    if (!mesh_ || dtStatusFailed(mesh_->init(&mp))) return finish(false, "could not set up the mesh");

    BuildContext ctx;
    const int nt = static_cast<int>(geo.triangle_count());
    const int nv = static_cast<int>(geo.vertices.size());
    // Everything starts unwalkable, and Recast then marks the triangles whose normal points up
    // within the slope limit. The others keep the null area but stay in the input.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, ptr(geo.vertices[0]), nv, geo.indices.data(), nt,
                            areas.data());

    // Triangles binned by the tiles (with their borders) they overlap, counted then filled.
    const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The pad widens a triangle by the border, so it is listed in each tile whose border it
    // touches: with 16 m tiles and a 1.5 m pad, x from 15 to 15.5 becomes 13.5 to 17, which is
    // tiles 0 and 1. Clamping pulls in what falls outside the grid.
    auto tile_range = [&](int t, int& x0, int& x1, int& z0, int& z1) {
        const glm::vec3& a = geo.vertices[geo.indices[t * 3]];
        const glm::vec3& b = geo.vertices[geo.indices[t * 3 + 1]];
        const glm::vec3& c = geo.vertices[geo.indices[t * 3 + 2]];
        const float minx = std::min({a.x, b.x, c.x}) - pad - bmin.x,
                    maxx = std::max({a.x, b.x, c.x}) + pad - bmin.x;
        const float minz = std::min({a.z, b.z, c.z}) - pad - bmin.z,
                    maxz = std::max({a.z, b.z, c.z}) + pad - bmin.z;
        x0 = std::clamp(static_cast<int>(std::floor(minx / tile_w)), 0, tw - 1);
        x1 = std::clamp(static_cast<int>(std::floor(maxx / tile_w)), 0, tw - 1);
        z0 = std::clamp(static_cast<int>(std::floor(minz / tile_w)), 0, th - 1);
        z1 = std::clamp(static_cast<int>(std::floor(maxz / tile_w)), 0, th - 1);
    };
    // Counts go one slot up, so that the running sum turns start[c] into the first entry of tile
    // c: counts of 2, 0 and 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
    std::vector<int> start(static_cast<size_t>(tw * th) + 1, 0);
    for (int t = 0; t < nt; ++t) {
        int x0, x1, z0, z1;
        tile_range(t, x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                ++start[static_cast<size_t>(z * tw + x) + 1];
    }
    for (size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    std::vector<int> binned(static_cast<size_t>(start.back()));
    {
        // This copy advances while the bins fill, so that `start` keeps the ranges the tile loop
        // needs.
        std::vector<int> fill(start.begin(), start.end() - 1);
        for (int t = 0; t < nt; ++t) {
            int x0, x1, z0, z1;
            tile_range(t, x0, x1, z0, z1);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x)
                    binned[static_cast<size_t>(fill[static_cast<size_t>(z * tw + x)]++)] = t;
        }
    }

    std::vector<int> tile_tris;
    std::vector<unsigned char> tile_areas;
    for (int ty = 0; ty < th; ++ty) {
        for (int tx = 0; tx < tw; ++tx) {
            const int cell = ty * tw + tx;
            tile_tris.clear();
            tile_areas.clear();
            bool walkable = false;
            for (int i = start[static_cast<size_t>(cell)]; i < start[static_cast<size_t>(cell) + 1]; ++i) {
                const int t = binned[static_cast<size_t>(i)];
                tile_tris.insert(tile_tris.end(), geo.indices.begin() + t * 3,
                                 geo.indices.begin() + t * 3 + 3);
                tile_areas.push_back(areas[static_cast<size_t>(t)]);
                walkable |= areas[static_cast<size_t>(t)] != RC_NULL_AREA;
            }
            // Without a walkable triangle the tile cannot yield a polygon, so the costly voxel
            // pass is skipped.
            if (!walkable) continue;
            const float tmin[3] = {bmin.x + tx * tile_w, bmin.y, bmin.z + ty * tile_w};
            const float tmax[3] = {bmin.x + (tx + 1) * tile_w, bmax.y, bmin.z + (ty + 1) * tile_w};
            int size = 0, polys = 0;
            bool failed = false;
            unsigned char* data = build_tile(ctx, cfg, s, tx, ty, tmin, tmax, geo, tile_tris, tile_areas,
                                             1 << poly_bits, size, polys, failed);
            if (failed) return finish(false, ctx.error);
            if (!data) continue;
            // With DT_TILE_FREE_DATA the mesh owns the data from here on, but only when the call
            // succeeds.
            if (dtStatusFailed(mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                return finish(false, "could not add a tile to the mesh");
            }
            ++stats_.tiles;
            stats_.polygons += polys;
        }
    }

    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, query_nodes)))
        return finish(false, "could not set up queries");
    return finish(true, {});
}

bool NavWorld::bake_scene(const Scene& scene, std::string* error) {
    NavGeometry geometry;
    collect_static_geometry(scene, geometry);
    return bake(geometry, error);
}

bool NavWorld::sample_position(glm::vec3 point, float max_distance, glm::vec3& out) const {
    if (!query_) return false;
    const glm::vec3 ext(max_distance);
    dtPolyRef ref = 0;
    glm::vec3 nearest;
    query_->findNearestPoly(ptr(point), ptr(ext), filter_.get(), &ref, &nearest.x);
    // The search volume is a box whose corners lie further away than max_distance: an offset of 1
    // on each axis is 1.73 away, so the true distance is tested as well.
    if (!ref || glm::distance(nearest, point) > max_distance) return false;
    out = nearest;
    return true;
}

bool NavWorld::is_on_mesh(glm::vec3 point, float max_distance) const {
    if (!query_) return false;
    // Height has its own tolerance of half an agent; the final test measures only x and z, so a
    // point slightly above the floor still counts.
    const glm::vec3 ext(max_distance, settings_.agent_height * 0.5f, max_distance);
    dtPolyRef ref = 0;
    glm::vec3 nearest;
    query_->findNearestPoly(ptr(point), ptr(ext), filter_.get(), &ref, &nearest.x);
    if (!ref) return false;
    const float dx = nearest.x - point.x, dz = nearest.z - point.z;
    return dx * dx + dz * dz <= max_distance * max_distance;
}

bool NavWorld::find_path(glm::vec3 from, glm::vec3 to, NavPath& out) const {
    out.status = NavPathStatus::invalid;
    out.corners.clear();
    if (!query_) return false;
    dtPolyRef start = 0, end = 0;
    glm::vec3 spos, epos;
    query_->findNearestPoly(ptr(from), ptr(settings_.query_extents), filter_.get(), &start, &spos.x);
    query_->findNearestPoly(ptr(to), ptr(settings_.query_extents), filter_.get(), &end, &epos.x);
    if (!start || !end) return false;

    int npolys = 0;
    const dtStatus st = query_->findPath(start, end, ptr(spos), ptr(epos), filter_.get(), polys_.data(),
                                         &npolys, max_path_polys);
    if (dtStatusFailed(st) || npolys == 0) return false;
    // Ending on a polygon other than the goal's means the goal was unreachable or the search ran
    // out of room. The end is then pulled back to the nearest point of the last polygon reached,
    // so that the corners stay inside the chain of polygons.
    const bool partial =
        polys_[static_cast<size_t>(npolys - 1)] != end || dtStatusDetail(st, DT_PARTIAL_RESULT);
    if (partial)
        query_->closestPointOnPoly(polys_[static_cast<size_t>(npolys - 1)], ptr(epos), &epos.x, nullptr);

    int npoints = 0;
    query_->findStraightPath(ptr(spos), ptr(epos), polys_.data(), npolys, straight_.data(),
                             straight_flags_.data(), straight_polys_.data(), &npoints, max_straight_points,
                             0);
    for (int i = 0; i < npoints; ++i)
        out.corners.push_back(vec(&straight_[static_cast<size_t>(i) * 3]));
    out.status = partial ? NavPathStatus::partial : NavPathStatus::complete;
    return true;
}

bool NavWorld::raycast(glm::vec3 from, glm::vec3 to, NavHit& hit) const {
    hit = {};
    hit.position = from;
    if (!query_) return true;
    dtPolyRef start = 0;
    glm::vec3 spos;
    query_->findNearestPoly(ptr(from), ptr(settings_.placement_extents), filter_.get(), &start, &spos.x);
    if (!start) return true; // a ray that starts off the mesh is stopped at once

    float t = 0;
    glm::vec3 normal(0.f);
    int npath = 0;
    query_->raycast(start, ptr(spos), ptr(to), filter_.get(), &t, &normal.x, polys_.data(), &npath,
                    max_path_polys);
    // Detour sets t to a huge value when the ray reaches its end, and to the fraction travelled
    // when it hits an edge.
    const bool blocked = t <= 1.f;
    glm::vec3 end = blocked ? spos + (to - spos) * t : to;
    // The ray is traced in x and z only, so the y taken from the line can be off the ground; the
    // last polygon crossed gives the surface height.
    if (npath > 0) {
        float h = end.y;
        if (dtStatusSucceed(query_->getPolyHeight(polys_[static_cast<size_t>(npath - 1)], ptr(end), &h)))
            end.y = h;
    }
    hit.position = end;
    hit.normal = normal;
    hit.distance = glm::distance(glm::vec2(spos.x, spos.z), glm::vec2(end.x, end.z));
    return blocked;
}

void NavWorld::step(float dt) {
    // A frame without time leaves step_count_ alone, so path lengths cached against it stay valid.
    if (!crowd_ || dt <= 0) return;
    crowd_->update(dt, nullptr);
    ++step_count_;
}

void NavWorld::step_frame(uint64_t frame, float dt) {
    // Each attached agent calls this from its update; the frame number lets only the first call
    // through, or time would pass once per agent.
    if (frame == stepped_frame_) return;
    stepped_frame_ = frame;
    step(dt);
}

int NavWorld::agents_on_mesh() const {
    int n = 0;
    for (const NavMeshAgent* a : agents_)
        n += a->crowd_index_ >= 0;
    return n;
}

void NavWorld::add_agent(NavMeshAgent& agent) {
    // Listed before it is placed: when the crowd is full, place() rebuilds it from agents_, and an
    // agent missing from the list would be left out.
    agents_.push_back(&agent);
    place(agent, agent.transform().position());
}

void NavWorld::remove_agent(NavMeshAgent& agent) {
    unplace(agent);
    auto it = std::find(agents_.begin(), agents_.end(), &agent);
    if (it != agents_.end()) {
        *it = agents_.back();
        agents_.pop_back();
    }
}

void NavWorld::fill_params(const NavMeshAgent& a, dtCrowdAgentParams& p) const {
    std::memset(&p, 0, sizeof(p));
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.f);
    p.maxSpeed = a.effective_speed();
    // Neighbours and walls within a dozen radii are steered around; the path is shortcut
    // by sight within thirty radii.
    p.collisionQueryRange = p.radius * 12.f;
    p.pathOptimizationRange = p.radius * 30.f;
    p.separationWeight = 2.f;
    // No separation force: it keeps pushing agents that share a goal apart, so they never
    // settle; avoidance and the crowd's overlap resolution keep them from walking through
    // each other.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Qualities 1 to 3 pick presets 0 to 2 set up in rebuild_crowd, so 2 samples with {5, 2, 2}; 0
    // leaves the avoidance flag off.
    const int quality = std::clamp(a.avoidance_quality, 0, 3);
    if (quality > 0) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = static_cast<unsigned char>(quality - 1);
    }
    p.queryFilterType = 0;
    p.userData = const_cast<NavMeshAgent*>(&a);
}

bool NavWorld::place(NavMeshAgent& agent, glm::vec3 position) {
    if (!crowd_) return false;
    position.y -= agent.base_offset;
    dtPolyRef ref = 0;
    glm::vec3 nearest;
    query_->findNearestPoly(ptr(position), ptr(settings_.placement_extents), filter_.get(), &ref, &nearest.x);
    if (!ref) return false;
    dtCrowdAgentParams p;
    fill_params(agent, p);
    const int idx = crowd_->addAgent(ptr(nearest), &p);
    if (idx < 0) {
        // Full: a crowd twice the size takes every agent again, this one included.
        rebuild_crowd(crowd_capacity_ * 2);
        return agent.crowd_index_ >= 0;
    }
    agent.crowd_index_ = idx;
    // Recording what was sent and where the object stands keeps the next update from sending it
    // again or taking the placement for an outside move.
    agent.mark_sent();
    agent.written_ = agent.transform().position();
    return true;
}

void NavWorld::unplace(NavMeshAgent& agent) {
    if (crowd_ && agent.crowd_index_ >= 0) crowd_->removeAgent(agent.crowd_index_);
    agent.crowd_index_ = -1;
}

void NavWorld::rebuild_crowd(int capacity) {
    // Room for at least twice the registered agents, so the place() calls below do not find this
    // crowd full and rebuild it without end.
    capacity = std::max({capacity, 1, static_cast<int>(agents_.size()) * 2});
    if (crowd_) dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    crowd_capacity_ = 0;
    for (NavMeshAgent* a : agents_)
        a->crowd_index_ = -1;
    if (!mesh_ || !query_) return;

    crowd_ = dtAllocCrowd();
    if (!crowd_ || !crowd_->init(capacity, settings_.max_agent_radius, mesh_)) {
        if (crowd_) dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        return;
    }
    crowd_capacity_ = capacity;
    // The crowd plans with its own filter, set up like filter_ so that agents and find_path agree
    // on what is walkable.
    crowd_->getEditableFilter(0)->setIncludeFlags(nav_flag_walk);
    crowd_->getEditableFilter(0)->setExcludeFlags(0);
    crowd_->getEditableFilter(0)->setAreaCost(nav_area_ground, 1.f);

    // Avoidance presets, cheapest first: more divisions, rings and depth sample more
    // candidate velocities each step.
    dtObstacleAvoidanceParams oa;
    // Starts from the values Detour already holds, so the fields not set in the loop keep their
    // defaults.
    std::memcpy(&oa, crowd_->getObstacleAvoidanceParams(0), sizeof(oa));
    const unsigned char presets[3][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}};
    for (int i = 0; i < 3; ++i) {
        oa.velBias = 0.5f;
        oa.adaptiveDivs = presets[i][0];
        oa.adaptiveRings = presets[i][1];
        oa.adaptiveDepth = presets[i][2];
        crowd_->setObstacleAvoidanceParams(i, &oa);
    }

    // Every agent is placed again from where its object stands, and asks for its
    // destination on this crowd's mesh.
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent* a = agents_[i];
        if (a->crowd_index_ >= 0) continue; // placed by a nested rebuild
        if (place(*a, a->transform().position())) a->request_again();
    }
}

float NavWorld::corridor_length(int crowd_index) const {
    const dtCrowdAgent* ag = crowd_->getAgent(crowd_index);
    const dtPathCorridor& c = ag->corridor;
    int n = 0;
    query_->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(), straight_.data(),
                             straight_flags_.data(), straight_polys_.data(), &n, max_straight_points, 0);
    // With no corner at all the straight line to the target stands in, which is a lower bound of
    // the real length.
    if (n == 0) return glm::distance(vec(ag->npos), vec(c.getTarget()));
    float len = glm::distance(vec(ag->npos), vec(&straight_[0]));
    for (int i = 1; i < n; ++i)
        len += glm::distance(vec(&straight_[static_cast<size_t>(i - 1) * 3]),
                             vec(&straight_[static_cast<size_t>(i) * 3]));
    // A path with more turns than the buffer holds: the rest counts as a straight line.
    if (!(straight_flags_[static_cast<size_t>(n - 1)] & DT_STRAIGHTPATH_END))
        len += glm::distance(vec(&straight_[static_cast<size_t>(n - 1) * 3]), vec(c.getTarget()));
    return len;
}

} // namespace eng
