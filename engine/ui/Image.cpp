/*
 * Registers Image's fields for reflection, with the clamping fill setter exposed as an operation
 * beside the raw field.
 */
#include "engine/ui/Image.h"

#include "engine/core/Reflection.h"

namespace eng {
namespace {

const ComponentRegistration<Image> reg("Image", [](auto& t) {
    t.field("color", &Image::color)
        .field("sprite", &Image::sprite)
        .field("fill_amount", &Image::fill_amount)
        .op("set_fill_amount", &Image::set_fill_amount);
});

} // namespace
} // namespace eng
