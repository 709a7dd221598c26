// Opening web pages (only http: and https:, never through a shell) and the log's file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/app/application.h"
#include "platform/app/log.h"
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
