// Scene and prefab files: every kind of field through a real file, prefab instances with
// overrides, and every kind of refusal.
#include "engine/core/Reflection.h"
#include "engine/core/SceneLoader.h"
#include "tests/support/Harness.h"

#include <fstream>

namespace {

// A plain record rather than a component. Nested inside Gauge, it shows that a reference and a
// list are also filled in one level down.
struct Holder {
    int count = 0;
    eng::Ref<eng::SceneObject> target;
    std::vector<std::string> names;
};
// Built during static initialization, before a test can load a file. The strings are the JSON
// keys, so they have to match the keys used in the scene texts below.
const eng::RecordRegistration<Holder> holder_reg("Holder", [](auto& r) {
    r.field("count", &Holder::count).field("target", &Holder::target).field("names", &Holder::names);
});

// Holds one member for each kind of value the loader is tested with: scalars, text, vector,
// colour, references, lists and a nested record.
struct Gauge : eng::Component {
    int level = 7; // default kept when a file does not set it
    float speed = 1.5f;
    bool on = false;
    std::string title = "none";
    glm::vec3 offset{0};
    eng::Color tint;
    eng::Ref<eng::SceneObject> buddy;
    // A reference typed to a component, so the object it names must carry a Gauge; the
    // wrong_component case below points it at a bare object and is refused.
    eng::Ref<Gauge> twin;
    std::vector<float> steps;
    std::vector<eng::Ref<eng::SceneObject>> group;
    Holder holder;
};
// A member left out here would make its key an unknown field, and the whole file would be refused.
const eng::ComponentRegistration<Gauge> gauge_reg("Gauge", [](auto& t) {
    t.field("level", &Gauge::level)
        .field("speed", &Gauge::speed)
        .field("on", &Gauge::on)
        .field("title", &Gauge::title)
        .field("offset", &Gauge::offset)
        .field("tint", &Gauge::tint)
        .field("buddy", &Gauge::buddy)
        .field("twin", &Gauge::twin)
        .field("steps", &Gauge::steps)
        .field("group", &Gauge::group)
        .field("holder", &Gauge::holder);
});

struct SceneFileTest : test::AssetsFixture {
    void SetUp() override {
        make_engine();
    }
    // Goes to the scene loader directly because failure is the expected result, and hands back the
    // message for the caller to check. "bad.json" is just the name that messages start with; the
    // text comes from memory.
    std::string load_error(const std::string& text) {
        std::string err;
        EXPECT_FALSE(h->engine.scenes().load_text(text, "bad.json", err));
        return err;
    }
};

TEST_F(SceneFileTest, EveryFieldKindRoundTrips) {
    // A comes first yet refers to /B and /B/C further down, so references can be resolved only
    // after the objects of the file exist.
    auto& s = h->load_text(R"({
      // comments are allowed
      "objects": [
        {"name": "A", "tag": "Player", "layer": 11, "position": [1, 2, 3],
         "components": [{"type": "Gauge", "speed": 4, "on": true, "title": "hi", "offset": [1, 0, -1],
                         "tint": [1, 0, 0], "buddy": "/B/C", "twin": "/B/C:Gauge", "steps": [0.5, 1],
                         "group": ["/B", "/B/C"], "holder": {"count": 3, "target": "/B", "names": ["x", "y"]}}]},
        {"name": "B", "active": false, "children": [{"name": "C", "components": [{"type": "Gauge", "enabled": false}]}]}
      ]})");
    auto* a = s.find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_EQ(a->layer(), 11);
    EXPECT_EQ(a->transform().position(), glm::vec3(1, 2, 3));
    auto* g = a->get_component<Gauge>();
    EXPECT_EQ(g->level, 7);
    EXPECT_FLOAT_EQ(g->speed, 4);
    EXPECT_TRUE(g->on);
    EXPECT_EQ(g->title, "hi");
    EXPECT_EQ(g->offset, glm::vec3(1, 0, -1));
    EXPECT_EQ(g->tint, eng::Color::red());
    auto* c = s.find("/B/C");
    EXPECT_EQ(g->buddy.get(), c);
    EXPECT_EQ(g->twin.get(), c->get_component<Gauge>());
    // "enabled" is accepted although gauge_reg does not list it: the key belongs to components in
    // general, not to Gauge's own fields.
    EXPECT_FALSE(c->get_component<Gauge>()->enabled());
    EXPECT_EQ(g->steps, (std::vector<float>{0.5f, 1.f}));
    ASSERT_EQ(g->group.size(), 2u);
    EXPECT_EQ(g->group[1].get(), c);
    EXPECT_EQ(g->holder.count, 3);
    EXPECT_EQ(g->holder.target.get(), s.find("B"));
    EXPECT_EQ(g->holder.names[1], "y");
    // B is switched off itself, while C has no "active" key and is inactive only through its
    // parent.
    EXPECT_FALSE(s.find("B")->active_self());
    EXPECT_FALSE(c->active_in_hierarchy());
}

TEST_F(SceneFileTest, PrefabInstancesTakeOverridesAndInnerPaths) {
    // "./" starts at the root of the instance, wherever the path is written. So "./:Gauge" inside
    // Head means the Gauge on the root, not the one on Head, and the links still hold when the
    // root is renamed to Left or Right.
    write("prefabs/unit.json", R"({"object": {"name": "Unit", "components": [{"type": "Gauge", "buddy": "./Head", "level": 2}],
        "children": [{"name": "Head", "components": [{"type": "Gauge", "twin": "./:Gauge"}]}]}})");
    auto& s = h->load_text(R"({"objects": [
        {"prefab": "prefabs/unit.json", "name": "Left", "position": [5, 0, 0],
         "components": [{"type": "Gauge", "level": 9}],
         "overrides": [{"path": "Head", "active": false}]},
        {"prefab": "prefabs/unit.json", "name": "Right"}]})");
    auto* left = s.find("Left");
    auto* right = s.find("Right");
    ASSERT_TRUE(left && right);
    // The instance's Gauge entry changes the prefab's Gauge instead of replacing it: level goes
    // from 2 to 9, while buddy, which the entry does not mention, keeps its link.
    EXPECT_EQ(left->get_component<Gauge>()->level, 9);
    EXPECT_EQ(right->get_component<Gauge>()->level, 2);
    EXPECT_EQ(left->get_component<Gauge>()->buddy.get(), left->find_child("Head")) << "./ is the instance's own root";
    EXPECT_EQ(right->get_component<Gauge>()->buddy.get(), right->find_child("Head"));
    EXPECT_EQ(right->find_child("Head")->get_component<Gauge>()->twin.get(), right->get_component<Gauge>());
    EXPECT_FALSE(left->find_child("Head")->active_self());
    // The override on Left's Head must not leak into the prefab data that Right is built from.
    EXPECT_TRUE(right->find_child("Head")->active_self());
    EXPECT_EQ(left->transform().position().x, 5);

    // Creating an instance from code, with no scene file around it, must resolve "./Head" within
    // the new object in the same way.
    auto* live = eng::instantiate_prefab("prefabs/unit.json");
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->get_component<Gauge>()->buddy.get(), live->find_child("Head"));
}

struct BadFile {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* label;
    const char* text;
    const char* expect; // text the one-line message must contain
};

// WithParamInterface adds GetParam without a second Test base, which TestWithParam would bring in
// beside the one from SceneFileTest.
class BadSceneFiles : public SceneFileTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadSceneFiles, AreRefusedWithOneLineAndLeaveTheSceneUntouched) {
    // loop_a contains loop_b, which contains loop_a again, so loading without a cycle check would
    // not end. The prefabs are written for all cases, though just a few of them use one.
    write("prefabs/loop_a.json", R"({"object": {"name": "A", "children": [{"prefab": "prefabs/loop_b.json"}]}})");
    write("prefabs/loop_b.json", R"({"object": {"name": "B", "children": [{"prefab": "prefabs/loop_a.json"}]}})");
    write("prefabs/plain.json", R"({"object": {"name": "P", "children": [{"name": "Kid"}]}})");
    h->load_text(R"({"objects": [{"name": "Before"}]})");
    std::string err = load_error(GetParam().text);
    EXPECT_NE(err.find(GetParam().expect), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos) << "one line";
    EXPECT_NE(h->find("Before"), nullptr) << "the running scene stays";
    // With "Before" alone the count is 1; a leftover X from a refused file would make it 2.
    EXPECT_EQ(h->engine.active_scene()->object_count(), 1u) << "nothing of the bad file stays loaded";
}

// Messages name the place as file, object path, component and field, and a nested record adds a
// further step, as in /X:Gauge.holder.cnt. A level of 1.5 is refused rather than cut to 1,
// although the whole number 4 is fine for the float speed above. Some rows check just the telling
// part of the message. The final lambda turns each label into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Refusals, BadSceneFiles,
    ::testing::Values(
        BadFile{"syntax", R"({"objects": [ {"name": "X",, } ]})", "bad.json: line 1"},
        BadFile{"unknown_type", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})",
                "bad.json: /X: unknown component type \"Nope\""},
        BadFile{"unknown_field", R"({"objects": [{"name": "X", "components": [{"type": "Gauge", "levl": 1}]}]})",
                "bad.json: /X:Gauge.levl: unknown field"},
        BadFile{"wrong_type", R"({"objects": [{"name": "X", "components": [{"type": "Gauge", "level": "high"}]}]})",
                "bad.json: /X:Gauge.level: expected an integer"},
        BadFile{"float_for_int", R"({"objects": [{"name": "X", "components": [{"type": "Gauge", "level": 1.5}]}]})",
                "/X:Gauge.level: expected an integer"},
        BadFile{"record_field", R"({"objects": [{"name": "X", "components": [{"type": "Gauge", "holder": {"cnt": 1}}]}]})",
                "/X:Gauge.holder.cnt: unknown field"},
        BadFile{"dangling", R"({"objects": [{"name": "X", "components": [{"type": "Gauge", "buddy": "/Y/Z"}]}]})",
                "/X:Gauge.buddy: dangling reference \"/Y/Z\""},
        BadFile{"wrong_component", R"({"objects": [{"name": "X", "components": [{"type": "Gauge", "twin": "/Y"}]}, {"name": "Y"}]})",
                "/X:Gauge.twin: \"/Y\" has no Gauge"},
        BadFile{"ambiguous", R"({"objects": [{"name": "X", "components": [{"type": "Gauge", "buddy": "/Y"}]}, {"name": "Y"}, {"name": "Y"}]})",
                "names more than one object"},
        BadFile{"cycle", R"({"objects": [{"prefab": "prefabs/loop_a.json"}]})", "prefab cycle"},
        BadFile{"duplicate_override",
                R"({"objects": [{"prefab": "prefabs/plain.json", "overrides": [{"path": "Kid"}, {"path": "Kid"}]}]})",
                "duplicate override \"Kid\""},
        BadFile{"missing_prefab", R"({"objects": [{"prefab": "prefabs/none.json"}]})", "cannot read file"},
        BadFile{"object_key", R"({"objects": [{"name": "X", "colour": 1}]})", "/X: unknown field \"colour\""}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
