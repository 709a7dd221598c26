#pragma once

#include <cstdint>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/input/key_codes.h"

namespace ks {

class Engine;

// Random input for soak runs. From a fixed seed, each frame it may press and later release keys, hold
// axes, move the pointer, press and drag it anywhere (also as the first touch), turn the wheel, resize
// the screen, or click one of the live, interactable buttons, toggles and sliders that the UI event
// system can reach. It looks at the engine afresh every frame, so it follows scene changes; the same
// seed on the same game gives the same input. It never presses a button bound to a handler that quits
// the game, so a soak run gets every frame it asks for.
class Monkey {
public:
    // How often each action is tried, per frame (0..1).
    struct Rates {
        double key = 0.12;
        double axis = 0.04;
        double pointerMove = 0.2;
        double pointerPress = 0.04;
        double wheel = 0.02;
        double click = 0.08;
        double resize = 0.002;
    };
    // What it has done so far.
    struct Counts {
        std::uint64_t frames = 0, keys = 0, axes = 0, pointerMoves = 0, pointerPresses = 0, wheels = 0,
                      resizes = 0;
        std::uint64_t clicks = 0; // presses queued on a reachable element
        std::uint64_t clickMisses =
            0; // chosen elements the event system could not reach (covered, off screen)
    };

    explicit Monkey(std::uint64_t seed) : Monkey(seed, Rates{}) {}
    Monkey(std::uint64_t seed, Rates rates);

    // Queues this frame's input into the engine; call it once before each engine.frame().
    void step(Engine& engine);
    const Counts& counts() const { return counts_; }

private:
    std::uint64_t next();
    double unit();                        // [0, 1)
    std::uint64_t below(std::uint64_t n); // [0, n)
    bool chance(double p) { return unit() < p; }

    void keys(Engine& engine);
    void axis(Engine& engine);
    void pointer(Engine& engine);
    bool click(Engine& engine);
    void queuePointer(Engine& engine, InputEventType type, float x, float y, int button);
    void queueDue(Engine& engine);

    Rates rates_;
    std::uint64_t state_;
    Counts counts_;
    std::uint64_t frame_ = 0;
    struct HeldKey {
        Key key;
        std::uint64_t releaseAt;
    };
    std::vector<HeldKey> held_;
    bool pointerHeld_ = false;
    int heldButton_ = 0;
    std::uint64_t pointerReleaseAt_ = 0;
    float pointerX_ = 0, pointerY_ = 0;
};

} // namespace ks
