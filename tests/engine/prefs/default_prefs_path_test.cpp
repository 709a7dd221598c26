#include "engine/prefs/default_prefs_path.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>

#include "support/scoped_env.h"

namespace ks {
namespace {

class DefaultPrefsPath : public ::testing::Test {
protected:
    kstest::ScopedEnv xdg_{"XDG_DATA_HOME"}, home_{"HOME"};
};

TEST_F(DefaultPrefsPath, HonoursXdgDataHomeThenHome) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    const Case cases[] = {
        {"/data/me", "/home/me", "/data/me/kerbside/prefs.sqlite"},
        {"/data/me/", "/home/me", "/data/me/kerbside/prefs.sqlite"},
        {std::nullopt, "/home/me", "/home/me/.local/share/kerbside/prefs.sqlite"},
        {"", "/home/me", "/home/me/.local/share/kerbside/prefs.sqlite"},
        {"relative/data", "/home/me", "/home/me/.local/share/kerbside/prefs.sqlite"},
        {"/data/me", std::nullopt, "/data/me/kerbside/prefs.sqlite"},
    };
    for (const auto& c : cases) {
        xdg_.set(c.xdg);
        home_.set(c.home);
        EXPECT_EQ(defaultPrefsPath().lexically_normal(), std::filesystem::path(c.expected))
            << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
    }
}

TEST_F(DefaultPrefsPath, WithoutHomeUsesTheUserDatabase) {
    const passwd* user = getpwuid(getuid());
    if (!user || !user->pw_dir) GTEST_SKIP() << "this user has no entry in the user database";
    const std::filesystem::path expected =
        std::filesystem::path(user->pw_dir) / ".local/share/kerbside/prefs.sqlite";
    xdg_.set(std::nullopt);
    home_.set(std::nullopt);
    EXPECT_EQ(defaultPrefsPath(), expected);
}

} // namespace
} // namespace ks
