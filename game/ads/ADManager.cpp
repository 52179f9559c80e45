#include "game/ads/ADManager.h"

#include "engine/ads/AdSdk.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/platform/App.h"

namespace {

const eng::ComponentRegistration<ADManager> reg("ADManager", [](auto& t) {
    t.field("mediationAppKey", &ADManager::mediationAppKey)
        .op("ShowBanner", &ADManager::ShowBanner)
        .op("HideBanner", &ADManager::HideBanner);
});

ADManager* FindIn(eng::Scene* scene) {
    if (!scene) return nullptr;
    for (eng::SceneObject* root : scene->roots())
        if (auto* found = root->get_component_in_children<ADManager>(true)) return found;
    return nullptr;
}

} // namespace

ADManager* ADManager::Instance() {
    if (ADManager* current = _instance.get()) return current;
    eng::Engine& engine = eng::Engine::current();
    ADManager* found = FindIn(engine.active_scene());
    if (!found) found = FindIn(&engine.persistent_scene());
    _instance = found;
    return found;
}

void ADManager::awake() {
    if (!_instance) _instance = this;
}

void ADManager::start() {
    eng::Engine& engine = eng::Engine::current();
    eng::AdSdk& sdk = engine.ads();
    if (!engine.config().ad_app_key.empty()) mediationAppKey = engine.config().ad_app_key;
    if (sdk.initialized()) return;
    sdk.set_client_side_callbacks(true);
    sdk.set_user_id(engine.app().device_identifier());
    sdk.validate_integration();
    sdk.init(mediationAppKey);
}

void ADManager::ShowBanner() {
    eng::AdSdk& sdk = eng::Engine::current().ads();
    sdk.load_banner(eng::BannerSize::banner, eng::BannerPosition::top);
    sdk.show_banner();
}

void ADManager::HideBanner() {
    eng::Engine::current().ads().hide_banner();
}
