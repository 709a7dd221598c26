#include "platform/prefs/default_prefs_path.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace ks {
namespace {

class DefaultPrefsPath : public ::testing::Test {
protected:
    void SetUp() override {
        save("XDG_DATA_HOME", xdg_);
        save("HOME", home_);
    }
    void TearDown() override {
        restore("XDG_DATA_HOME", xdg_);
        restore("HOME", home_);
    }
    static void put(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    static void save(const char* name, std::optional<std::string>& into) {
        if (const char* v = std::getenv(name)) into = v;
    }
    static void restore(const char* name, const std::optional<std::string>& value) { put(name, value); }
    std::optional<std::string> xdg_, home_;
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
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        EXPECT_EQ(defaultPrefsPath().lexically_normal(), std::filesystem::path(c.expected))
            << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
    }
}

TEST_F(DefaultPrefsPath, WithoutHomeUsesTheUserDatabase) {
    const passwd* user = getpwuid(getuid());
    if (!user || !user->pw_dir) GTEST_SKIP() << "this user has no entry in the user database";
    const std::filesystem::path expected =
        std::filesystem::path(user->pw_dir) / ".local/share/kerbside/prefs.sqlite";
    put("XDG_DATA_HOME", std::nullopt);
    put("HOME", std::nullopt);
    EXPECT_EQ(defaultPrefsPath(), expected);
}

} // namespace
} // namespace ks
