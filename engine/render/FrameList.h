#pragma once
// What one frame draws, gathered from the scene by the renderer and handed to a backend:
// the camera passes in depth order with the mesh items each camera's culling mask lets
// through, the lights, the scene's sky and fog, and the image effect. Plain data, so a
// backend never walks the scene and tests can read what would be drawn.
#include "engine/core/Value.h"
#include "engine/render/Light.h"
#include "engine/render/RenderMesh.h"
#include "engine/render/Surface.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace eng {

class Camera;
class MeshRenderer;

struct DrawItem {
    glm::mat4 model{1.f};
    Color color;
    Color emission;
    PrimitiveKind primitive = PrimitiveKind::Box;
    const RenderMesh* mesh = nullptr; // a generated mesh, or null for the primitive
    Surface surface = Surface::Plain;
    float distance = 0.f; // from the camera, metres (transparent items sort on it)
    const MeshRenderer* source = nullptr;
};

struct LightItem {
    Light::Type type = Light::Type::Point;
    glm::vec3 position{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f}; // where it shines
    glm::vec3 color{1.f};               // colour × intensity
    float range = 10.f;
    float cos_outer = -1.f; // spot cone edges (cosines of the half angles)
    float cos_inner = -1.f;
};

// One particle as drawn: a round sprite facing the camera.
struct ParticleItem {
    glm::vec3 position{0.f};
    float size = 0.1f; // metres across
    Color color;
    float distance = 0.f;
};

class TextMesh;
struct TextItem {
    glm::mat4 model{1.f};
    const TextMesh* source = nullptr;
};

struct CameraPass {
    const Camera* camera = nullptr;
    glm::mat4 view{1.f}, projection{1.f};
    glm::vec3 eye{0.f};
    bool draws_sky = false;              // the first pass clears to the sky; later ones clear depth only
    std::vector<DrawItem> opaque;        // sorted so items sharing a mesh and look are adjacent
    std::vector<DrawItem> transparent;   // far to near
    std::vector<ParticleItem> particles; // covering ones, far to near
    std::vector<ParticleItem> glowing;   // additive ones, any order
    std::vector<TextItem> texts;
};

struct SceneLook {
    Color ambient, sky_top, sky_horizon, sky_ground;
    bool fog = true;
    Color fog_color;
    float fog_start = 40.f, fog_end = 350.f;
};

struct FrameList {
    int width = 0, height = 0;      // the window's drawable size, pixels
    std::vector<CameraPass> passes; // only the first `pass_count` are in use
    size_t pass_count = 0;
    bool has_sun = false;
    glm::vec3 sun_direction{0.f, -1.f, 0.f}; // where sunlight travels
    glm::vec3 sun_color{1.f};
    std::vector<LightItem> lights; // nearest to the first camera first
    SceneLook look;
    bool color_correction = false;
    float saturation = 1.f;
    Color tint;
    float time = 0.f; // seconds, for moving water

    size_t item_count() const {
        size_t n = 0;
        for (size_t i = 0; i < pass_count; ++i)
            n += passes[i].opaque.size() + passes[i].transparent.size();
        return n;
    }
};

} // namespace eng
