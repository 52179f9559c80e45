#include "tests/game/player/PlayerFixture.h"

namespace {

// Captures the shared state once, after static initialisation and before any test has
// changed it, whichever test suite runs first.
class SharedStateSnapshot : public ::testing::Environment {
public:
    void SetUp() override {
        const eng::RecordInfo* info = eng::Reflection::get().find_static("PlayerPref");
        ASSERT_NE(info, nullptr);
        values.clear();
        for (auto& f : info->fields)
            values.push_back(f.type->get(f.address(nullptr)));
    }
    static inline std::vector<eng::Value> values;
};

[[maybe_unused]] ::testing::Environment* const snapshot =
    ::testing::AddGlobalTestEnvironment(new SharedStateSnapshot);

} // namespace

void PlayerTest::RestoreSharedState() {
    const eng::RecordInfo* info = eng::Reflection::get().find_static("PlayerPref");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(SharedStateSnapshot::values.size(), info->fields.size());
    for (size_t i = 0; i < info->fields.size(); ++i) {
        std::string err;
        info->fields[i].type->set(info->fields[i].address(nullptr), SharedStateSnapshot::values[i], err);
    }
    GP_manager::timer = 0;
}
