// Loading by build index: at once, at the end of the frame, in the background with
// progress, and a refused file leaving the running scene alone.
#include "engine/core/Reflection.h"
#include "tests/support/Harness.h"

#include <fstream>

namespace {

struct Ticker : eng::Component {
    // Static, so the count is shared by all instances and outlives the scene that holds them; a
    // test that measures updates has to zero it first.
    static inline int updates = 0;
    void update() override { ++updates; }
    // Empty on purpose: registered as an op so that a delayed call can name it.
    void Boom() {}
};
const eng::ComponentRegistration<Ticker> ticker_reg("Ticker", [](auto& t) { t.op("Boom", &Ticker::Boom); });

struct SceneManagerTest : test::AssetsFixture {
    // The build list must be on disk before read_build_list. A scene's index is its position
    // there: a is 0, b is 1, broken is 2.
    void SetUp() override {
        write("scenes/build.json", R"({"scenes": ["scenes/a.json", "scenes/b.json", "scenes/broken.json"]})");
        write("scenes/a.json", R"({"objects": [{"name": "InA", "components": [{"type": "Ticker"}]}]})");
        write("scenes/b.json", R"({"objects": [{"name": "InB"}]})");
        // "Nope" is never registered here, so index 2 is listed yet refused when loaded.
        write("scenes/broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
        make_engine();
        std::string err;
        ASSERT_TRUE(h->engine.scenes().read_build_list(err)) << err;
    }
};

TEST_F(SceneManagerTest, BackgroundLoadReportsProgressWhileTheOldSceneRuns) {
    h->load(0);
    auto* ticker = h->find("InA")->get_component<Ticker>();
    // Leaves a delayed call pending on the old scene, for the invoker count at the end.
    ticker->invoke("Boom", 10.f);
    auto load = h->engine.scenes().load_async(1);
    EXPECT_EQ(h->engine.scenes().load_async(0), load) << "a second request while loading is ignored";
    // Below any valid progress, so a first reading of 0 passes.
    float last = -1;
    int frames = 0;
    Ticker::updates = 0;
    // The frame limit keeps a load that never finishes from hanging the test; the check on done
    // then fails instead.
    while (!load->done && frames < 10) {
        EXPECT_GE(load->progress, last);
        last = load->progress;
        EXPECT_NE(h->find("InA"), nullptr) << "the old scene keeps running until the swap";
        h->frames(1);
        ++frames;
    }
    EXPECT_TRUE(load->done);
    EXPECT_FALSE(load->failed);
    EXPECT_FLOAT_EQ(load->progress, 1.f);
    EXPECT_GT(Ticker::updates, 0);
    EXPECT_EQ(h->find("InA"), nullptr);
    EXPECT_NE(h->find("InB"), nullptr);
    EXPECT_EQ(h->engine.scenes().active_index(), 1);
    EXPECT_EQ(h->engine.invoker().count(), 0u) << "the old scene's delayed calls went with it";
}

TEST_F(SceneManagerTest, LoadDuringAFrameHappensAtItsEndAndReloadStartsFresh) {
    h->load(0);
    // The new name marks this live instance. The file still says InA, so finding InA again proves
    // a rebuild from disk.
    h->find("InA")->set_name("Renamed");
    h->engine.scenes().reload();
    EXPECT_NE(h->find("Renamed"), nullptr) << "nothing is torn down mid-frame";
    h->frames(1);
    EXPECT_EQ(h->find("Renamed"), nullptr);
    EXPECT_NE(h->find("InA"), nullptr);
    EXPECT_NEAR(h->engine.time().since_level_load(), 0.0, 1e-9);
}

TEST_F(SceneManagerTest, RefusedFilesAndMissingIndicesLeaveTheRunningScene) {
    h->load(0);
    std::string err;
    EXPECT_FALSE(h->engine.scenes().load_now(2, err));
    EXPECT_NE(err.find("scenes/broken.json: /X: unknown component type"), std::string::npos) << err;
    // Index 7 is past the three entries, so the lookup fails rather than the file.
    EXPECT_FALSE(h->engine.scenes().load_now(7, err));
    EXPECT_NE(err.find("not in the build list"), std::string::npos) << err;
    // A background load reports refusal through its handle, after some frames have run.
    auto load = h->engine.scenes().load_async(2);
    h->frames(5);
    EXPECT_TRUE(load->failed);
    EXPECT_NE(h->find("InA"), nullptr);
    EXPECT_EQ(h->engine.scenes().active_index(), 0);
}

} // namespace
