/*
 * Reads each registered PlayerPref field into a list when gtest sets up its environments, and
 * writes that list back whenever restore_shared_state runs. Both walks follow the same reflected
 * field list, so a value finds its field by position alone and the two sizes must agree.
 */
#include "tests/game/support/SharedState.h"

#include "engine/core/Reflection.h"
#include "game/menu/MM_manager.h"
#include "game/mission/GP_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

const eng::RecordInfo& shared_state() {
    const eng::RecordInfo* info = eng::Reflection::get().find_static("PlayerPref");
    if (!info) throw std::runtime_error("PlayerPref has no registration");
    return *info;
}

// Captured after static initialisation and before the first test, whichever suite runs first.
class SharedStateSnapshot : public ::testing::Environment {
public:
    void SetUp() override {
        values.clear();
        // These fields are statics, so their address is asked for with a null object.
        for (auto& f : shared_state().fields) values.push_back(f.type->get(f.address(nullptr)));
    }
    static inline std::vector<eng::Value> values;
};

// Registered during static initialisation, before gtest runs its environments; gtest owns and
// deletes the object.
[[maybe_unused]] ::testing::Environment* const snapshot =
    ::testing::AddGlobalTestEnvironment(new SharedStateSnapshot);

} // namespace

namespace test {

void restore_shared_state() {
    const auto& fields = shared_state().fields;
    ASSERT_EQ(SharedStateSnapshot::values.size(), fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string err;
        fields[i].type->set(fields[i].address(nullptr), SharedStateSnapshot::values[i], err);
    }
    GP_manager::timer = 0;
    MM_manager::TotalGrenade = 0;
    MM_manager::TotalArmor = 0;
    MM_manager::Gun_Num = 0;
}

} // namespace test
