#pragma once

#include <string>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/ui/rect.h"

namespace ks {

class Input;

// The state behind the immediate-mode GUI that components draw from their onGui hook. Controls are
// told apart by the order they are called in within a pass, as immediate GUIs do; a press that
// starts on a control belongs to it until the release.
class ImmediateGui {
public:
    // Starts a pass: the previous pass's drawing is dropped.
    void beginPass(const Input& input);
    const std::vector<UiCommand>& commands() const { return commands_; }

    bool button(Rect px, const std::string& caption);
    float verticalSlider(Rect px, float value, float top, float bottom);
    void label(Rect px, const std::string& text);
    void box(Rect px, const std::string& text);

private:
    int nextId() { return ++lastId_; }
    Vector2 pointer() const { return pointer_; }
    bool inside(const Rect& r) const { return r.contains(pointer_); }
    void quad(const Rect& r, Color c);
    void text(const Rect& r, const std::string& s, int alignH, int alignV, Color c);

    std::vector<UiCommand> commands_;
    float screenH_ = 0;
    Vector2 pointer_; // from the top-left
    bool down_ = false, up_ = false, held_ = false;
    int lastId_ = 0;
    int active_ = 0; // the control the current press began on
    int releasedActive_ = 0;
};

// Free functions for onGui hooks; rects are pixels from the TOP-left of the screen. Outside a running
// engine with the UI service they draw nothing (button gives false, sliders their value).
namespace gui {
bool button(Rect px, const std::string& caption);
// `top` is the value at the top of the track, `bottom` at the bottom.
float verticalSlider(Rect px, float value, float top, float bottom);
void label(Rect px, const std::string& text);
void box(Rect px, const std::string& text = "");
} // namespace gui

} // namespace ks
