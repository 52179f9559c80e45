// Minimap markers: listed while enabled, hidden and shown, removed with their object or alone.
#include "engine/minimap/MinimapMarker.h"
#include "tests/support/Harness.h"

#include <algorithm>

namespace {
// Two markers are taken through hiding, removal and the destruction of their object, checked
// against the static list that MinimapMarker::markers() returns. Listed compares addresses without
// reading through the pointer, so it can still be asked about a marker already removed.
bool Listed(const eng::MinimapMarker* m) {
    const auto& all = eng::MinimapMarker::markers();
    return std::find(all.begin(), all.end(), m) != all.end();
}
} // namespace

TEST(MinimapMarker, HideShowAndRemove) {
    test::Harness h;
    h.load_text(R"({"objects": [
      {"name": "A", "components": [{"type": "MinimapMarker", "color": [1, 0, 0, 1]}]},
      {"name": "B", "components": [{"type": "MinimapMarker"}]}]})");
    auto* a = h.component<eng::MinimapMarker>("A");
    auto* b = h.component<eng::MinimapMarker>("B");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(Listed(a));
    EXPECT_TRUE(Listed(b));
    a->hide();
    EXPECT_FALSE(a->visible);
    a->show();
    EXPECT_TRUE(a->visible);

    a->remove();
    h.frames(1);
    EXPECT_FALSE(Listed(a));
    EXPECT_TRUE(h.find("A")) << "the object stays";
    // B holds the last marker, so destroying its object must empty the list.
    h.engine.active_scene()->destroy(*h.find("B"));
    h.frames(1);
    EXPECT_TRUE(eng::MinimapMarker::markers().empty());
}
