/*
 * Checks the ad SDK by driving it with simulated time and comparing the events it delivers, in
 * order, with expected lists. The fixture turns each callback into a line of text in a shared log,
 * and step() advances the SDK and hands back what was logged since the last step. SDK calls change
 * state at once but queue their events until update(), so tests check state directly and events
 * through step(). An ad lasts three seconds in the fixture, which the step lengths rely on. The
 * last test builds its own SDK to look at behaviour before init.
 */
#include "engine/ads/AdSdk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using eng::AdSdk;
using eng::BannerPosition;
using eng::BannerSize;
using Log = std::vector<std::string>;

namespace {

// An initialised SDK whose every event is written to `log` in delivery order.
class AdSdkTest : public ::testing::Test {
protected:
    // Handlers are attached before init, so the availability report that init queues reaches the
    // log. Tests that don't want that report start with step(0.f) to drop it.
    void SetUp() override {
        // Each handler keeps its own copy of the text, because the string passed in is gone by the
        // time the event fires.
        auto note = [this](std::string what) { return [this, what] { log.push_back(what); }; };
        // Error handlers add the code to the text, so an expected entry such as "interstitial show
        // failed 520" checks both the event and its reason.
        auto note_error = [this](std::string what) {
            return
                [this, what](const eng::AdError& e) { log.push_back(what + " " + std::to_string(e.code)); };
        };
        sdk.banner_events.on_loaded = note("banner loaded");
        sdk.banner_events.on_load_failed = note_error("banner load failed");
        sdk.banner_events.on_clicked = note("banner clicked");
        sdk.banner_events.on_screen_presented = note("banner screen presented");
        sdk.banner_events.on_screen_dismissed = note("banner screen dismissed");
        sdk.banner_events.on_left_application = note("banner left application");
        sdk.interstitial_events.on_ready = note("interstitial ready");
        sdk.interstitial_events.on_load_failed = note_error("interstitial load failed");
        sdk.interstitial_events.on_show_succeeded = note("interstitial show succeeded");
        sdk.interstitial_events.on_show_failed = note_error("interstitial show failed");
        sdk.interstitial_events.on_clicked = note("interstitial clicked");
        sdk.interstitial_events.on_opened = note("interstitial opened");
        sdk.interstitial_events.on_closed = note("interstitial closed");
        sdk.rewarded_video_events.on_opened = note("video opened");
        sdk.rewarded_video_events.on_closed = note("video closed");
        sdk.rewarded_video_events.on_started = note("video started");
        sdk.rewarded_video_events.on_ended = note("video ended");
        sdk.rewarded_video_events.on_availability_changed = [this](bool a) {
            log.push_back(a ? "video available" : "video unavailable");
        };
        sdk.rewarded_video_events.on_rewarded = [this](const eng::AdPlacement& p) {
            log.push_back("video rewarded " + p.name);
        };
        sdk.rewarded_video_events.on_show_failed = note_error("video show failed");

        // Reward events depend on this setting: the server-side case in RewardedVideoOutcomes
        // turns it off and gets no "video rewarded".
        sdk.set_client_side_callbacks(true);
        // Steps of 3.f in the tests run an ad exactly to its end; changing this value means
        // changing them as well.
        sdk.set_ad_seconds(3.f);
        ASSERT_TRUE(sdk.init("85460dcd"));
    }
    // Delivers what is queued and returns it, clearing the log.
    Log step(float real_dt) {
        // Events caused by this update are included in the result. The swap leaves the log empty,
        // so the next step reports just what is new.
        sdk.update(real_dt);
        Log out;
        out.swap(log);
        return out;
    }

    AdSdk sdk;
    Log log;
};

TEST_F(AdSdkTest, BannerShowsOnlyOnceLoadedAndHides) {
    step(0.f); // the availability report of init
    sdk.show_banner();
    EXPECT_FALSE(sdk.banner_visible()); // nothing loaded yet

    sdk.load_banner(BannerSize::banner, BannerPosition::top);
    EXPECT_TRUE(log.empty()); // events wait for update()
    EXPECT_EQ(step(0.f), Log{"banner loaded"});
    // The show_banner() call made before the load is not remembered; the banner needs a new one.
    EXPECT_FALSE(sdk.banner_visible());
    sdk.show_banner();
    EXPECT_TRUE(sdk.banner_visible());
    EXPECT_EQ(sdk.banner_position(), BannerPosition::top);
    EXPECT_EQ(eng::banner_dimensions(sdk.banner_size()).height, 50);

    sdk.hide_banner();
    EXPECT_FALSE(sdk.banner_visible());
    sdk.show_banner(); // a hidden banner comes back without a new load
    EXPECT_TRUE(sdk.banner_visible());
    // Loading another banner takes the visible one down until show_banner() is called again.
    sdk.load_banner(BannerSize::rectangle, BannerPosition::bottom);
    EXPECT_FALSE(sdk.banner_visible());
    // Destroying drops the loaded banner as well, unlike hiding, so the show that follows has
    // nothing to bring up.
    sdk.destroy_banner();
    sdk.show_banner();
    EXPECT_FALSE(sdk.banner_visible());
}

TEST_F(AdSdkTest, BannerClickPresentsAScreenThatBlocksVideos) {
    step(0.f);
    sdk.load_banner(BannerSize::banner, BannerPosition::top);
    // No step is needed between load and show: the banner is usable at once, and its loaded event
    // simply waits in the queue ahead of the click.
    sdk.show_banner();
    sdk.click_banner();
    // Availability drops as soon as the click opens the screen, before the matching event has been
    // delivered.
    EXPECT_FALSE(sdk.is_rewarded_video_available());
    EXPECT_EQ(step(0.f),
              (Log{"banner loaded", "banner clicked", "banner screen presented", "video unavailable"}));
    // The banner's screen lasts as long as an ad, three seconds here, and videos come back when it
    // closes.
    EXPECT_EQ(step(3.f), (Log{"banner screen dismissed", "video available"}));
    // With true the click leaves the application instead of presenting a screen, so video
    // availability does not change and no event reports it.
    sdk.click_banner(true);
    EXPECT_EQ(step(0.f), (Log{"banner clicked", "banner left application"}));
}

TEST_F(AdSdkTest, RewardedVideoPlaysInRealTimeThenRewardsAndCloses) {
    EXPECT_EQ(step(0.f), Log{"video available"});
    ASSERT_TRUE(sdk.is_rewarded_video_available());

    // The placement name given here comes back in the reward event below.
    sdk.show_rewarded_video("MenuCash");
    EXPECT_TRUE(sdk.showing_rewarded_video());
    EXPECT_FALSE(sdk.is_rewarded_video_available());
    EXPECT_EQ(step(0.f), (Log{"video opened", "video unavailable", "video started"}));
    EXPECT_EQ(step(1.5f), Log{});
    EXPECT_FLOAT_EQ(sdk.ad_seconds_left(), 1.5f);
    // After 1.5 s and 1.49 s, 0.01 s of the three seconds is left, so nothing may fire yet. The
    // next step of 0.02 s crosses the end and delivers the whole closing sequence at once.
    EXPECT_EQ(step(1.49f), Log{});
    EXPECT_EQ(step(0.02f),
              (Log{"video ended", "video rewarded MenuCash", "video closed", "video available"}));
    EXPECT_FALSE(sdk.showing_rewarded_video());
    EXPECT_EQ(step(10.f), Log{}); // a reward is paid once
}

// Runs the cases on one SDK in turn, so each case sets both availability and the callback mode
// rather than rely on what the last one left.
TEST_F(AdSdkTest, RewardedVideoOutcomes) {
    struct Case {
        const char* name;
        bool available;
        bool client_side;
        bool close_early;
        Log expected;
    };
    const Case cases[] = {
        {"no fill", false, true, false, {"video show failed 509"}},
        {"closed early",
         true,
         true,
         true,
         {"video opened", "video unavailable", "video started", "video closed", "video available"}},
        {"server-side rewards",
         true,
         false,
         false,
         {"video opened", "video unavailable", "video started", "video ended", "video closed",
          "video available"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sdk.set_client_side_callbacks(c.client_side);
        sdk.set_available(c.available);
        // Drops the report of any availability change, so that the expected lists hold just what
        // the show itself causes.
        step(0.f);
        EXPECT_EQ(sdk.is_rewarded_video_available(), c.available);
        sdk.show_rewarded_video("Playmode");
        if (c.close_early) {
            // Calls update() directly rather than step(), which would clear the log: the opening
            // events have to stay for the comparison below. One second is short of the ad's three,
            // so the close counts as early and earns no reward.
            sdk.update(1.f);
            sdk.close_ad();
        }
        // Five seconds outlast the ad, so one step covers a full run from opening to closing.
        EXPECT_EQ(step(5.f), c.expected);
        EXPECT_FALSE(sdk.showing_rewarded_video());
    }
}

// Events follow changes of state, not calls: setting true when already true adds nothing, and two
// calls with false give one event.
TEST_F(AdSdkTest, AvailabilityChangesAreReportedOnce) {
    step(0.f);
    sdk.set_available(true);
    EXPECT_EQ(step(0.f), Log{});
    sdk.set_available(false);
    sdk.set_available(false);
    EXPECT_EQ(step(0.f), Log{"video unavailable"});
    sdk.set_available(true);
    EXPECT_EQ(step(0.f), Log{"video available"});
}

TEST_F(AdSdkTest, ASecondFullScreenAdIsRefusedWhileOneShows) {
    step(0.f);
    sdk.show_rewarded_video("A");
    sdk.show_rewarded_video("B");
    sdk.load_interstitial();
    // Empties the log of the opening events and the refusal of B, so the next check sees the
    // interstitial's refusal alone.
    step(0.f);
    sdk.show_interstitial();
    EXPECT_EQ(step(0.f), Log{"interstitial show failed 602"});
    // The refused shows leave the running video untouched: it still ends after its three seconds
    // and rewards A, not B.
    EXPECT_EQ(step(3.f), (Log{"video ended", "video rewarded A", "video closed", "video available"}));
}

TEST_F(AdSdkTest, InterstitialLoadsShowsAndReloadsFromItsClosedHandler) {
    step(0.f);
    // With nothing loaded the show fails with 520, a different code from the 602 given while
    // another ad is on screen.
    sdk.show_interstitial();
    EXPECT_EQ(step(0.f), Log{"interstitial show failed 520"});

    // As the ad manager does: load again when one closes and none is ready.
    sdk.interstitial_events.on_closed = [this] {
        // This handler replaces the one from SetUp, so it has to write the log entry itself.
        log.push_back("interstitial closed");
        if (!sdk.is_interstitial_ready()) sdk.load_interstitial();
    };
    sdk.load_interstitial();
    EXPECT_FALSE(sdk.is_interstitial_ready());
    EXPECT_EQ(step(0.f), Log{"interstitial ready"});
    sdk.show_interstitial();
    // Showing uses up the loaded ad, which is why the closed handler finds none ready and loads
    // again.
    EXPECT_FALSE(sdk.is_interstitial_ready());
    sdk.click_interstitial();
    EXPECT_EQ(step(0.f), (Log{"interstitial opened", "interstitial show succeeded", "video unavailable",
                              "interstitial clicked"}));
    // The reload starts inside the closed event, yet its "interstitial ready" arrives with the
    // next step and not in this one.
    EXPECT_EQ(step(3.f), (Log{"interstitial closed", "video available"}));
    EXPECT_EQ(step(0.f), Log{"interstitial ready"});

    // Having no more ads affects new loads, not the one already loaded: it still shows, and the
    // reload made on closing is what fails with 509.
    sdk.set_interstitial_available(false);
    sdk.load_interstitial(); // already loaded: nothing to do
    sdk.show_interstitial();
    EXPECT_EQ(step(0.f), (Log{"interstitial opened", "interstitial show succeeded", "video unavailable"}));
    EXPECT_EQ(step(3.f), (Log{"interstitial closed", "video available"}));
    EXPECT_EQ(step(0.f), Log{"interstitial load failed 509"});
}

// Uses a bare SDK without the fixture, since the fixture's SetUp has already called init.
TEST(AdSdkSetup, NothingWorksBeforeInitAndTheKeyIsNeverPrinted) {
    AdSdk sdk;
    Log log;
    sdk.rewarded_video_events.on_show_failed = [&](const eng::AdError& e) {
        log.push_back(std::to_string(e.code));
    };
    sdk.rewarded_video_events.on_availability_changed = [&](bool) { log.push_back("availability"); };
    sdk.banner_events.on_load_failed = [&](const eng::AdError& e) {
        log.push_back("banner " + std::to_string(e.code));
    };
    sdk.interstitial_events.on_load_failed = [&](const eng::AdError& e) {
        log.push_back("interstitial " + std::to_string(e.code));
    };

    // Capturing starts before the first SDK call, so output from the failing calls is searched for
    // the key as well.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(sdk.validate_integration()); // client-side callbacks are off by default
    EXPECT_FALSE(sdk.init(""));
    sdk.load_banner(BannerSize::banner, BannerPosition::top);
    sdk.show_banner();
    sdk.load_interstitial();
    sdk.show_rewarded_video();
    sdk.update(0.f);
    EXPECT_FALSE(sdk.banner_visible());
    EXPECT_FALSE(sdk.is_rewarded_video_available());
    // Errors are delivered even before init, in the order of the calls. The early show_banner()
    // adds no entry, and no availability is reported.
    EXPECT_EQ(log, (Log{"banner 601", "interstitial 601", "601"}));

    sdk.set_client_side_callbacks(true);
    EXPECT_TRUE(sdk.validate_integration());
    sdk.set_user_id("device-1");
    EXPECT_TRUE(sdk.init("a1b2c3d4"));
    // A second init succeeds without replacing the key, and the log below shows a single
    // availability report for the two calls.
    EXPECT_TRUE(sdk.init("ffffffff")); // the first key stays
    sdk.update(0.f);
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("a1b2c3d4"), std::string::npos) << out;
    EXPECT_EQ(sdk.app_key(), "a1b2c3d4");
    EXPECT_EQ(sdk.user_id(), "device-1");
    EXPECT_TRUE(sdk.is_rewarded_video_available());
    // This log is never cleared, so the three errors from before init are still at its front.
    EXPECT_EQ(log, (Log{"banner 601", "interstitial 601", "601", "availability"}));
}

} // namespace
