#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/controller_axes.h"
#include "backends/sdl/touch_slots.h"
#include "engine/input/input_event.h"

struct SDL_Window;
union SDL_Event;

namespace ks {

// The game's window with a current OpenGL ES 3.0 context, translating SDL's events into the engine's.
// It also runs without a display under SDL's offscreen video driver (SDL_VIDEODRIVER=offscreen).
class SdlWindow {
public:
    // Resizable and vsynced; multisampled (4x) on GPUs but not on software rasterisers, unless the
    // environment's KS_MSAA gives the sample count (0 for none). Null with `error` set when there is no
    // display or no OpenGL ES 3.0.
    static std::unique_ptr<SdlWindow> open(const std::string& title, int width, int height,
                                           std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Appends this frame's events. False once the window has been closed.
    bool poll(std::vector<InputEvent>& events);
    void swap();
    // The drawable size in pixels (larger than the window's size on high-density screens).
    int width() const;
    int height() const;
    void setTitle(const std::string& title);
    void setFullscreen(bool on);
    bool fullscreen() const;
    // The multisample count of the screen's framebuffer, 0 without multisampling.
    int samples() const { return samples_; }

private:
    struct Handles;
    explicit SdlWindow(std::unique_ptr<Handles> handles);
    void translate(const SDL_Event& event, std::vector<InputEvent>& events);
    void addController(int deviceIndex);
    void emitAxes(std::vector<InputEvent>& events);
    // Window coordinates (points, origin top-left) to engine pixels (origin bottom-left).
    void toPixels(float wx, float wy, float& x, float& y) const;

    std::unique_ptr<Handles> handles_;
    int samples_ = 0;
    bool closed_ = false;
    bool mouseHeld_ = false; // the primary button, which also stands for touch 0
    TouchSlots touches_;
    ControllerAxes axes_;
    float sentHorizontal_ = 0, sentVertical_ = 0;
};

} // namespace ks
