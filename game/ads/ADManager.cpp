/*
 * Starts the ad SDK from one registered manager and passes the game's banner, interstitial and
 * rewarded calls on to it. awake claims the shared _instance or removes the newcomer, start
 * configures and initialises the SDK and installs its handlers, and Instance finds and registers a
 * manager when none is held. Interstitials are kept loaded ahead of need: one is requested at
 * start, after each close, and a few seconds after a failed load. The handlers find the manager
 * through _instance, so they keep working when managers come and go.
 */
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
        .op("HideBanner", &ADManager::HideBanner)
        .op("ShowInterstitial", &ADManager::ShowInterstitial)
        .op("ShowRewarded", &ADManager::ShowRewarded);
});

// After an interstitial fails to load, the next attempt waits this long (real seconds), so
// a network with nothing to fill is not asked again on every frame.
constexpr float InterstitialRetrySeconds = 5.f;

eng::AdSdk& Sdk() {
    return eng::Engine::current().ads();
}

// A null scene is accepted, as there may be no active one. A manager already marked destroyed is
// passed over, so it cannot be registered again.
ADManager* FindIn(eng::Scene* scene) {
    if (!scene) return nullptr;
    for (eng::SceneObject* root : scene->roots())
        if (auto* found = root->get_component_in_children<ADManager>(true))
            if (!found->destroyed()) return found;
    return nullptr;
}

// A manager alone on a root object can be carried across scene loads without taking
// anything else with it.
bool OwnsItsObject(const ADManager& manager) {
    // The manager itself is the one component counted; an object that also holds a mission manager
    // has two and fails the test.
    const eng::SceneObject& obj = manager.object();
    return obj.parent() == nullptr && obj.components().size() == 1;
}

} // namespace

// Replaces _instance without asking, so callers first make sure that no other manager holds it. It
// can run twice for one manager, from Instance and again from start.
void ADManager::Register(ADManager& manager) {
    _instance = &manager;
    if (OwnsItsObject(manager)) eng::Engine::current().dont_destroy_on_load(manager.object());
}

// Looks in the active scene before the persistent one. The result is null when neither has a
// manager, so callers must check it.
ADManager* ADManager::Instance() {
    if (ADManager* current = _instance.get()) return current;
    eng::Engine& engine = eng::Engine::current();
    ADManager* found = FindIn(engine.active_scene());
    if (!found) found = FindIn(&engine.persistent_scene());
    if (found) Register(*found);
    return found;
}

void ADManager::awake() {
    if (ADManager* current = _instance.get(); current && current != this) {
        // Remembered because start may still be called before the removal takes effect; it then
        // returns without touching the SDK.
        duplicate_ = true;
        eng::Scene& scene = object().scene();
        if (OwnsItsObject(*this))
            scene.destroy(object());
        else
            scene.destroy(*this);
        return;
    }
    _instance = this;
}

void ADManager::start() {
    if (duplicate_ || _instance.get() != this) return;
    // Carried across scene loads from here rather than from awake, which runs while the
    // scene is still being woken.
    Register(*this);
    eng::Engine& engine = eng::Engine::current();
    eng::AdSdk& sdk = engine.ads();
    // A configured key replaces the one set on the component; an empty setting leaves the
    // component's key in place.
    if (!engine.config().ad_app_key.empty()) mediationAppKey = engine.config().ad_app_key;
    sdk.set_client_side_callbacks(true);
    sdk.validate_integration();
    sdk.set_user_id(engine.app().device_identifier());
    sdk.init(mediationAppKey);
    if (sdk.initialized() && !sdk.is_interstitial_ready()) sdk.load_interstitial();
    // Installed after the first load request, which loses nothing because events are delivered
    // later, from the SDK's update().
    Subscribe();
}

void ADManager::Subscribe() {
    eng::AdSdk& sdk = Sdk();
    // The handlers hold nothing of this component: the SDK outlives every scene, and a
    // handler only ever reaches a manager through the registered instance.
    sdk.banner_events = eng::BannerEvents{
        .on_loaded = [] {},
        .on_load_failed = [](const eng::AdError&) {},
        .on_clicked = [] {},
        .on_screen_presented = [] {},
        .on_screen_dismissed = [] {},
        .on_left_application = [] {},
    };
    // Assigning the whole struct replaces any earlier handlers, so subscribing again does not
    // stack them.
    sdk.interstitial_events = eng::InterstitialEvents{
        .on_ready = [] {},
        .on_load_failed =
            [](const eng::AdError&) {
                ADManager* manager = _instance.get();
                if (!manager || Sdk().is_interstitial_ready()) return;
                // Stopping the named routine first leaves one retry pending: failures at 10 s and
                // 12 s lead to a single attempt at 17 s.
                manager->stop_routine("RetryInterstitial");
                manager->start_routine("RetryInterstitial", manager->RetryInterstitial());
            },
        .on_show_succeeded = [] {},
        .on_show_failed = [](const eng::AdError&) {},
        .on_clicked = [] {},
        .on_opened = [] {},
        .on_closed =
            [] {
                if (!Sdk().is_interstitial_ready()) Sdk().load_interstitial();
            },
    };
    sdk.rewarded_video_events = eng::RewardedVideoEvents{
        .on_opened = [] {},
        .on_closed = [] {},
        .on_availability_changed = [](bool) {},
        .on_started = [] {},
        .on_ended = [] {},
        .on_rewarded = [](const eng::AdPlacement&) {},
        .on_show_failed = [](const eng::AdError&) {},
    };
}

// The state is tested again after the wait, since another call may have loaded an ad meanwhile. If
// this attempt fails too, on_load_failed starts the next wait.
eng::Routine ADManager::RetryInterstitial() {
    co_await eng::wait_realtime(InterstitialRetrySeconds);
    eng::AdSdk& sdk = Sdk();
    if (sdk.initialized() && !sdk.is_interstitial_ready()) sdk.load_interstitial();
}

void ADManager::ShowBanner() {
    eng::AdSdk& sdk = Sdk();
    sdk.load_banner(eng::BannerSize::banner, eng::BannerPosition::top);
    sdk.show_banner();
}

void ADManager::HideBanner() {
    Sdk().hide_banner();
}

// When nothing is ready this call shows no ad; it requests one for a later call.
void ADManager::ShowInterstitial() {
    eng::AdSdk& sdk = Sdk();
    if (sdk.is_interstitial_ready())
        sdk.show_interstitial();
    else
        sdk.load_interstitial();
}

bool ADManager::isRewarded() {
    return Sdk().is_rewarded_video_available();
}

void ADManager::ShowRewarded() {
    eng::AdSdk& sdk = Sdk();
    if (sdk.is_rewarded_video_available()) sdk.show_rewarded_video();
}
