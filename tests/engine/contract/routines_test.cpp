// Timed routines and delayed calls: scaled and real-time waits, one-frame waits, and their end.
#include <gtest/gtest.h>

#include "engine/scene/component_type.h"
#include "support/test_engine.h"

namespace {

class Waiter : public ks::Component {
public:
    std::vector<std::string> log;
    ks::Routine scaled(float s) {
        log.push_back("begin");
        co_await ks::wait(s);
        log.push_back("scaled");
    }
    ks::Routine realtime(float s) {
        co_await ks::waitRealtime(s);
        log.push_back("realtime");
    }
    ks::Routine frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await ks::nextFrame();
            log.push_back("frame" + std::to_string(engine().time().frameCount()));
        }
    }
    ks::Routine stopsItself() {
        co_await ks::nextFrame();
        log.push_back("before stop");
        stopAllRoutines();
        co_await ks::nextFrame();
        log.push_back("after stop");
    }
};

struct Fixture {
    kstest::TempAssets assets;
    std::unique_ptr<ks::Engine> engine = kstest::makeEngine(assets);
    ks::SceneObject& obj = engine->createObject("W");
    Waiter& w = obj.addComponent<Waiter>();
    int count(const std::string& s) const {
        return static_cast<int>(std::count(w.log.begin(), w.log.end(), s));
    }
};

TEST(Routines, StartRunsUpToTheFirstWaitInsideTheCall) {
    Fixture f;
    f.w.startRoutine(f.w.scaled(0.5f));
    EXPECT_EQ(f.w.log, std::vector<std::string>{"begin"});
}

TEST(Routines, ScaledWaitFollowsTheTimeScaleRealTimeWaitDoesNot) {
    struct Case {
        float scale;
        bool scaledDone, realDone;
    };
    for (Case c : {Case{1.0f, true, true}, Case{0.0f, false, true}, Case{0.000001f, false, true}}) {
        Fixture f;
        f.engine->time().setTimeScale(c.scale);
        f.w.startRoutine(f.w.scaled(1.0f));
        f.w.startRoutine(f.w.realtime(1.0f));
        kstest::frames(*f.engine, 59);
        EXPECT_EQ(f.count("realtime"), 0) << c.scale;
        kstest::frames(*f.engine, 2);
        EXPECT_EQ(f.count("scaled"), c.scaledDone ? 1 : 0) << "scale " << c.scale;
        EXPECT_EQ(f.count("realtime"), c.realDone ? 1 : 0) << "scale " << c.scale;
    }
}

TEST(Routines, NextFrameResumesOnceEachFrame) {
    Fixture f;
    f.engine->frame(1.0 / 60); // frame 1
    f.w.startRoutine(f.w.frames(3));
    kstest::frames(*f.engine, 5);
    EXPECT_EQ(f.w.log, (std::vector<std::string>{"frame2", "frame3", "frame4"}));
}

TEST(Routines, EndWithTheirObjectDeactivatedOrDestroyed) {
    for (bool destroy : {false, true}) {
        Fixture f;
        f.w.startRoutine(f.w.scaled(0.1f));
        kstest::frames(*f.engine, 2);
        if (destroy)
            f.engine->destroy(f.obj);
        else
            f.obj.setActive(false);
        kstest::frames(*f.engine, 1);
        EXPECT_EQ(f.engine->scheduler().count(), 0u);
        if (!destroy) {
            f.obj.setActive(true);
            kstest::frames(*f.engine, 20);
            EXPECT_EQ(f.count("scaled"), 0); // it does not come back
        }
    }
}

TEST(Routines, ARoutineMayStopItselfWhileRunning) {
    Fixture f;
    f.w.startRoutine(f.w.stopsItself());
    kstest::frames(*f.engine, 4);
    EXPECT_EQ(f.w.log, std::vector<std::string>{"before stop"});
    EXPECT_EQ(f.engine->scheduler().count(), 0u);
}

TEST(Routines, DelayedAndRepeatingCallsUseScaledTime) {
    Fixture f;
    int once = 0, repeats = 0;
    f.w.invoke([&] { ++once; }, 0.5f);
    f.w.invokeRepeating([&] { ++repeats; }, 0.0f, 0.25f);
    kstest::frames(*f.engine, 61); // just over one second
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeats, 5); // at 0, 0.25, 0.5, 0.75, 1.0
    f.engine->time().setTimeScale(0);
    kstest::frames(*f.engine, 120);
    EXPECT_EQ(repeats, 5);
    f.w.cancelInvokes();
    EXPECT_FALSE(f.w.isInvoking());
}

TEST(Routines, ThoseThatEndThemselvesLeaveTheOthersToEndWithTheirObject) {
    Fixture f;
    int once = 0, repeats = 0;
    f.w.invoke([&] { ++once; }, 0.1f);
    f.w.invokeRepeating([&] { ++repeats; }, 0.0f, 0.25f);
    f.w.startRoutine(f.w.frames(2));
    f.w.startRoutine(f.w.stopsItself());
    kstest::frames(*f.engine, 30);
    EXPECT_EQ(once, 1);
    EXPECT_TRUE(f.w.isInvoking());
    EXPECT_EQ(f.engine->scheduler().count(), 1u); // the repeating call alone
    f.obj.setActive(false);                       // stops routines, not calls
    EXPECT_EQ(f.engine->scheduler().count(), 1u);
    f.engine->destroy(f.obj);
    kstest::frames(*f.engine, 1);
    EXPECT_EQ(f.engine->scheduler().count(), 0u);
    const int before = repeats;
    kstest::frames(*f.engine, 30);
    EXPECT_EQ(repeats, before);
}

} // namespace

KS_COMPONENT(Waiter) {}
