#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <optional>

#include "backends/sdl/sdl_window.h"
#include "support/scoped_env.h"

namespace ks {
namespace {

using kstest::ScopedEnv;

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window_ = SdlWindow::open("events", 200, 100, error);
        ASSERT_TRUE(window_) << error;
    }
    std::vector<InputEvent> deliver(std::initializer_list<SDL_Event> sdlEvents) {
        std::vector<InputEvent> events;
        window_->poll(events); // whatever the window itself queued on opening
        events.clear();
        for (SDL_Event e : sdlEvents)
            SDL_PushEvent(&e);
        window_->poll(events);
        return events;
    }
    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }
    ScopedEnv driver_{"SDL_VIDEODRIVER",
                      std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "offscreen"};
    std::unique_ptr<SdlWindow> window_;
};

TEST_F(SdlWindowTest, OpensWithAGlesContextOfTheAskedSize) {
    EXPECT_EQ(window_->width(), 200);
    EXPECT_EQ(window_->height(), 100);
    std::vector<InputEvent> events;
    EXPECT_TRUE(window_->poll(events));
    window_->setTitle("renamed");
    window_->swap();
}

TEST_F(SdlWindowTest, MouseIsAPointerAndTouchZeroWithTheOriginBottomLeft) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 30;
    move.motion.y = 70;
    auto events =
        deliver({mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), move, mouseButton(SDL_MOUSEBUTTONUP, 30, 70),
                 mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT)});
    using T = InputEventType;
    std::vector<T> types;
    for (const auto& e : events)
        types.push_back(e.type);
    EXPECT_EQ(types, (std::vector<T>{T::PointerDown, T::TouchDown, T::PointerMove, T::TouchMove, T::PointerUp,
                                     T::TouchUp, T::PointerDown}));
    ASSERT_EQ(events.size(), 7u);
    EXPECT_FLOAT_EQ(events[0].x, 10);
    EXPECT_FLOAT_EQ(events[0].y, 100 - 1 - 20);
    EXPECT_EQ(events[1].touchId, 0);
    EXPECT_FLOAT_EQ(events[3].y, 100 - 1 - 70);
    EXPECT_EQ(events[6].button, 1) << "the right button is secondary and touches nothing";
}

TEST_F(SdlWindowTest, FingersGetSmallTouchIds) {
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    auto events = deliver({finger(SDL_FINGERDOWN, 777, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 555, 0.1f, 0.1f),
                           finger(SDL_FINGERMOTION, 555, 0.2f, 0.1f), finger(SDL_FINGERUP, 777, 0.5f, 0.25f),
                           finger(SDL_FINGERMOTION, 999, 0, 0)}); // never went down: dropped
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, InputEventType::TouchDown);
    EXPECT_EQ(events[0].touchId, 0);
    EXPECT_FLOAT_EQ(events[0].x, 100);
    EXPECT_FLOAT_EQ(events[0].y, 75);
    EXPECT_EQ(events[1].touchId, 1);
    EXPECT_EQ(events[2].type, InputEventType::TouchMove);
    EXPECT_EQ(events[2].touchId, 1);
    EXPECT_EQ(events[3].type, InputEventType::TouchUp);
    EXPECT_EQ(events[3].touchId, 0);
}

TEST_F(SdlWindowTest, KeysSkipRepeatsAndUnknownKeys) {
    auto events =
        deliver({key(SDL_KEYDOWN, SDLK_PAGEUP), key(SDL_KEYDOWN, SDLK_PAGEUP, 1), key(SDL_KEYDOWN, SDLK_F13),
                 key(SDL_KEYUP, SDLK_PAGEUP), key(SDL_KEYDOWN, SDLK_w)});
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, InputEventType::KeyDown);
    EXPECT_EQ(events[0].key, Key::PageUp);
    EXPECT_EQ(events[1].type, InputEventType::KeyUp);
    EXPECT_EQ(events[2].key, Key::W);
}

TEST_F(SdlWindowTest, QuitEndsPolling) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    std::vector<InputEvent> events;
    EXPECT_FALSE(window_->poll(events));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, InputEventType::Quit);
    EXPECT_FALSE(window_->poll(events)) << "stays closed";
}

TEST(SdlWindowOpen, NoDisplayIsAnErrorUnlessOffscreenIsAsked) {
    ScopedEnv driver("SDL_VIDEODRIVER", std::nullopt), display("DISPLAY", std::nullopt),
        wayland("WAYLAND_DISPLAY", std::nullopt);
    std::string error;
    EXPECT_FALSE(SdlWindow::open("x", 100, 100, error));
    EXPECT_NE(error.find("window:"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;

    error.clear();
    EXPECT_FALSE(SdlWindow::open("x", 0, 100, error));
    EXPECT_NE(error.find("0x100"), std::string::npos) << error;
}

} // namespace
} // namespace ks
