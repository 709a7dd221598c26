// Opening web pages (only http: and https:, never through a shell, every opener collected when it
// ends) and the log's file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/app/application.h"
#include "engine/app/log.h"
#include "engine/core/engine.h"
#include "support/run_kerbside.h"
#include "support/scoped_env.h"
#include "support/test_engine.h"

TEST(Application, OpensOnlyWebAddresses) {
    struct Case {
        const char* url;
        bool ok;
    };
    for (Case c : {Case{"https://example.org/privacy", true}, Case{"HTTP://example.org", true},
                   Case{"http://", false}, Case{"file:///etc/passwd", false},
                   Case{"javascript:alert(1)", false}, Case{"https://a.org/x; rm -rf ~", false},
                   Case{"https://a.org/\nx", false}, Case{"", false}, Case{"ftp://example.org", false}}) {
        ks::Log log;
        log.setStderr(false);
        ks::Application app(log, /*headless=*/true);
        EXPECT_EQ(app.openUrl(c.url), c.ok) << c.url;
        EXPECT_EQ(app.openedUrls().size(), c.ok ? 1u : 0u) << c.url;
        EXPECT_EQ(log.lines().size(), c.ok ? 0u : 1u) << c.url; // one warning for a refusal
    }
}

TEST(Log, WritesEveryLevelToItsFileAndKeepsTheFrame) {
    kstest::TempAssets tmp;
    ks::Log log;
    log.setStderr(false);
    ASSERT_TRUE(log.openFile((tmp.dir() / "game.log").string()));
    log.setFrame(7);
    log.info("Unlocked Level :2");
    log.warning("careful");
    log.error("broken");
    std::ifstream in(tmp.dir() / "game.log");
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "[info] Unlocked Level :2\n[warning] careful\n[error] broken\n");
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0].frame, 7u);
}

namespace {

// Children of this process that have ended and were never collected.
int zombieChildren() {
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(e.path() / "stat");
        std::string line;
        if (!std::getline(in, line)) continue;
        // pid (comm) state ppid ...: the name may hold spaces, so read after its closing parenthesis.
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        long ppid = 0;
        rest >> state >> ppid;
        if (state == 'Z' && ppid == ::getpid()) ++count;
    }
    return count;
}

// A PATH holding only a stand-in opener, for the length of a test.
class FakeOpener {
public:
    FakeOpener(const std::filesystem::path& dir, const char* script) {
        if (script) {
            std::ofstream(dir / "xdg-open") << script;
            std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
        }
        path_.set(dir.string());
    }

private:
    kstest::ScopedEnv path_{"PATH"};
};

} // namespace

TEST(Application, OpenedPagesLeaveNoZombies) {
    kstest::TempAssets tmp;
    const auto ran = tmp.dir() / "ran";
    FakeOpener opener(tmp.dir(), ("#!/bin/sh\necho \"$1\" >> '" + ran.string() + "'\n").c_str());
    ks::EngineConfig cfg;
    cfg.assets = tmp.dir();
    cfg.headless = false; // the opener really runs
    cfg.logToStderr = false;
    ks::Engine engine(std::move(cfg));
    const int before = zombieChildren();
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(engine.app().openUrl("https://example.org/page" + std::to_string(i)));
    // The openers end at once; the frames after that collect them.
    auto lines = [&] {
        const std::string text = kstest::readAll(ran);
        return std::count(text.begin(), text.end(), '\n');
    };
    for (int i = 0; i < 500 && lines() < 10; ++i)
        ::usleep(10000);
    ASSERT_EQ(lines(), 10);
    ::usleep(200000);
    for (int i = 0; i < 3; ++i)
        engine.frame(1.0 / 60.0);
    EXPECT_EQ(zombieChildren(), before);
    for (const auto& l : engine.log().lines())
        ADD_FAILURE() << "unexpected log line: " << l.text;
}

TEST(Application, AnOpenerThatCannotStartIsAFailureWithOneLine) {
    kstest::TempAssets tmp;
    FakeOpener opener(tmp.dir(), nullptr); // no xdg-open on PATH
    ks::Log log;
    log.setStderr(false);
    ks::Application app(log, /*headless=*/false);
    EXPECT_FALSE(app.openUrl("https://example.org/privacy"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, ks::LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find("could not start xdg-open"), std::string::npos) << log.lines()[0].text;
}
