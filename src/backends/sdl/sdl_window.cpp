#include "backends/sdl/sdl_window.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "backends/gles/software_rasteriser.h"
#include "backends/sdl/sdl_key_map.h"

namespace ks {

namespace {

struct SubsystemGuard {
    Uint32 flags = 0;
    ~SubsystemGuard() {
        // Only our subsystems: the sound backend holds SDL's audio on its own count.
        if (flags) SDL_QuitSubSystem(flags);
    }
};

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct ContextDeleter {
    void operator()(void* c) const { SDL_GL_DeleteContext(c); }
};
struct ControllerDeleter {
    void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
};

bool isHeadlessDriver(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

// SDL falls back to its offscreen driver by itself when no display answers; a window nobody can see is
// only wanted when asked for.
bool headlessRequested() {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return hint && isHeadlessDriver(hint);
}

void setContextAttributes(int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

// KS_MSAA=0 (or 2, 4, 8) overrides the multisample choice; -1 when unset.
int forcedSamples() {
    const char* v = SDL_getenv("KS_MSAA");
    if (!v || !*v) return -1;
    int n = std::atoi(v);
    return n > 0 ? std::min(n, 16) : 0;
}

int mouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return 0;
    }
}

float axisValue(Sint16 raw) {
    return std::fmax(-1.0f, static_cast<float>(raw) / 32767.0f);
}

} // namespace

struct SdlWindow::Handles {
    SubsystemGuard subsystems;
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<void, ContextDeleter> context;
    std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, ControllerDeleter>> controllers;
};

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, int width, int height,
                                           std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "window: size " + std::to_string(width) + "x" + std::to_string(height) + " is not positive";
        return nullptr;
    }
    // The mouse stands for touch 0 here, so SDL must not make touches of its own from it.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");

    auto handles = std::make_unique<Handles>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("window: cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    handles->subsystems.flags = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    // Controllers are optional: a machine without joystick support still gets a window.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) handles->subsystems.flags |= SDL_INIT_GAMECONTROLLER;

    const char* driver = SDL_GetCurrentVideoDriver();
    if (isHeadlessDriver(driver) && !headlessRequested()) {
        error = "window: no display found (SDL video driver \"" + std::string(driver) +
                "\"; set DISPLAY or WAYLAND_DISPLAY, or SDL_VIDEODRIVER=offscreen to draw without one)";
        return nullptr;
    }

    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    auto create = [&](int samples) {
        handles->context.reset();
        handles->window.reset();
        setContextAttributes(samples);
        handles->window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                               width, height, flags));
        if (handles->window) handles->context.reset(SDL_GL_CreateContext(handles->window.get()));
        return handles->context != nullptr;
    };
    // Multisampling is nearly free on a phone's GPU but costs a software rasteriser a quarter of its
    // frame, so a plain context comes first to see which this is.
    const int forced = forcedSamples();
    int samples = 0;
    if (forced > 0 && create(forced))
        samples = forced;
    else if (create(0) && forced < 0 && !isSoftwareRasteriser()) {
        if (create(4))
            samples = 4;
        else
            create(0);
    }
    if (!handles->window || !handles->context) {
        error = std::string("window: cannot create an OpenGL ES 3.0 context on video driver \"") +
                (driver ? driver : "none") + "\": " + SDL_GetError();
        return nullptr;
    }
    int major = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    if (major < 3) {
        error = "window: the driver gave OpenGL ES " + std::to_string(major) + ", 3.0 is needed";
        return nullptr;
    }
    if (samples > 0) {
        int got = 0;
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got);
        samples = got;
    }
    SDL_GL_MakeCurrent(handles->window.get(), handles->context.get());
    SDL_GL_SetSwapInterval(1);

    std::unique_ptr<SdlWindow> result(new SdlWindow(std::move(handles)));
    result->samples_ = samples;
    return result;
}

SdlWindow::SdlWindow(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {
    if (handles_->subsystems.flags & SDL_INIT_GAMECONTROLLER)
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            addController(i);
}

SdlWindow::~SdlWindow() = default;

int SdlWindow::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(handles_->window.get(), &w, &h);
    return w;
}

int SdlWindow::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(handles_->window.get(), &w, &h);
    return h;
}

void SdlWindow::setTitle(const std::string& title) {
    SDL_SetWindowTitle(handles_->window.get(), title.c_str());
}

bool SdlWindow::fullscreen() const {
    return (SDL_GetWindowFlags(handles_->window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindow::setFullscreen(bool on) {
    SDL_SetWindowFullscreen(handles_->window.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::swap() {
    SDL_GL_SwapWindow(handles_->window.get());
}

void SdlWindow::toPixels(float wx, float wy, float& x, float& y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(handles_->window.get(), &ww, &wh);
    float sx = ww > 0 ? static_cast<float>(width()) / ww : 1.0f;
    float sy = wh > 0 ? static_cast<float>(height()) / wh : 1.0f;
    x = wx * sx;
    y = static_cast<float>(height() - 1) - wy * sy;
}

bool SdlWindow::poll(std::vector<InputEvent>& events) {
    SDL_Event event;
    while (!closed_ && SDL_PollEvent(&event))
        translate(event, events);
    return !closed_;
}

void SdlWindow::addController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    handles_->controllers[id].reset(c);
}

void SdlWindow::emitAxes(std::vector<InputEvent>& events) {
    auto send = [&](const char* name, float value, float& sent) {
        if (value == sent) return;
        sent = value;
        InputEvent e;
        e.type = InputEventType::AxisValue;
        e.axis = name;
        e.value = value;
        events.push_back(e);
    };
    send("Horizontal", axes_.horizontal(), sentHorizontal_);
    send("Vertical", axes_.vertical(), sentVertical_);
}

void SdlWindow::translate(const SDL_Event& event, std::vector<InputEvent>& events) {
    InputEvent e;
    auto push = [&](InputEventType type) {
        InputEvent copy = e;
        copy.type = type;
        events.push_back(copy);
    };
    switch (event.type) {
    case SDL_QUIT:
        push(InputEventType::Quit);
        closed_ = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            push(InputEventType::Quit);
            closed_ = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            e.width = width();
            e.height = height();
            push(InputEventType::Resized);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            push(InputEventType::FocusLost);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            push(InputEventType::FocusGained);
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Held keys repeat; the engine tracks held keys itself and wants one press.
        if (event.key.repeat) break;
        e.key = keyFromSdl(event.key.keysym.sym);
        if (e.key == Key::None) break;
        bool down = event.type == SDL_KEYDOWN;
        if (down && e.key == Key::F11) setFullscreen(!fullscreen());
        push(down ? InputEventType::KeyDown : InputEventType::KeyUp);
        break;
    }
    case SDL_MOUSEMOTION:
        toPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), e.x, e.y);
        push(InputEventType::PointerMove);
        if (mouseHeld_ && event.motion.which != SDL_TOUCH_MOUSEID) push(InputEventType::TouchMove);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        toPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y), e.x, e.y);
        e.button = mouseButton(event.button.button);
        push(down ? InputEventType::PointerDown : InputEventType::PointerUp);
        // A real touch already came as a touch event; only a real mouse stands in for one.
        if (e.button == 0 && event.button.which != SDL_TOUCH_MOUSEID && mouseHeld_ != down) {
            mouseHeld_ = down;
            e.touchId = 0;
            push(down ? InputEventType::TouchDown : InputEventType::TouchUp);
        }
        break;
    }
    case SDL_MOUSEWHEEL:
        e.value = event.wheel.preciseY * (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
        {
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            toPixels(static_cast<float>(mx), static_cast<float>(my), e.x, e.y);
        }
        push(InputEventType::Wheel);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        e.x = event.tfinger.x * static_cast<float>(width());
        e.y = (1.0f - event.tfinger.y) * static_cast<float>(height());
        if (event.type == SDL_FINGERDOWN) {
            e.touchId = touches_.press(event.tfinger.fingerId);
            push(InputEventType::TouchDown);
        } else if (event.type == SDL_FINGERMOTION) {
            e.touchId = touches_.find(event.tfinger.fingerId);
            if (e.touchId >= 0) push(InputEventType::TouchMove);
        } else {
            e.touchId = touches_.release(event.tfinger.fingerId);
            if (e.touchId >= 0) push(InputEventType::TouchUp);
        }
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        addController(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        handles_->controllers.erase(event.cdevice.which);
        axes_.remove(event.cdevice.which);
        emitAxes(events);
        break;
    case SDL_CONTROLLERAXISMOTION: {
        using S = ControllerAxes::Source;
        float v = axisValue(event.caxis.value);
        switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            axes_.set(event.caxis.which, S::StickX, v);
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            axes_.set(event.caxis.which, S::StickY, v);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            axes_.set(event.caxis.which, S::TriggerLeft, v);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            axes_.set(event.caxis.which, S::TriggerRight, v);
            break;
        default:
            break;
        }
        emitAxes(events);
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        using S = ControllerAxes::Source;
        float v = event.type == SDL_CONTROLLERBUTTONDOWN ? 1.0f : 0.0f;
        switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            axes_.set(event.cbutton.which, S::DpadLeft, v);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            axes_.set(event.cbutton.which, S::DpadRight, v);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            axes_.set(event.cbutton.which, S::DpadUp, v);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            axes_.set(event.cbutton.which, S::DpadDown, v);
            break;
        default:
            break;
        }
        emitAxes(events);
        break;
    }
    default:
        break;
    }
}

} // namespace ks
