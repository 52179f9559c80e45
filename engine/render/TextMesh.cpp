/*
 * Registers world text with reflection and lists it with the engine's renderer while enabled; the
 * text itself is read when a frame is gathered.
 */
#include "engine/render/TextMesh.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/render/Renderer.h"

namespace eng {
namespace {

const ComponentRegistration<TextMesh> reg("TextMesh", [](auto& t) {
    t.field("text", &TextMesh::text)
        .field("color", &TextMesh::color)
        .field("size", &TextMesh::size)
        .field("alignment", &TextMesh::alignment);
});

} // namespace

void TextMesh::on_enable() {
    // The renderer keeps this object's address until on_disable.
    if (Engine::exists()) Engine::current().renderer().add(*this);
}

void TextMesh::on_disable() {
    if (Engine::exists()) Engine::current().renderer().remove(*this);
}

} // namespace eng
