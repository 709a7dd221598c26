#pragma once

#include <string>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_offset.h"

namespace ks {

class Input;

// The state behind the immediate-mode GUI that components draw from their onGui hook. Controls are
// told apart by the order they are called in within a pass, as immediate GUIs do. A press goes to the
// first control called under it, which uses it up (later controls under the same point do not see
// it), and belongs to that control until the release. Drawn in the game's style: rounded cards from
// the sliced card picture when one is given, bold captions.
class ImmediateGui {
public:
    // The rounded picture controls are drawn with (none: plain quads), sliced by `border` at
    // `scale` screen pixels per texture pixel.
    struct Card {
        TextureId texture = 0;
        int width = 0, height = 0;
        RectOffset border;
        float pixelsPerUnit = 1;
    };
    void setCard(const Card& card) { card_ = card; }

    // Starts a pass: the previous pass's drawing is dropped.
    void beginPass(const Input& input);
    const std::vector<UiCommand>& commands() const { return commands_; }

    bool button(Rect px, const std::string& caption);
    float verticalSlider(Rect px, float value, float top, float bottom);
    void label(Rect px, const std::string& text);
    void box(Rect px, const std::string& text);

private:
    int nextId() { return ++lastId_; }
    bool inside(const Rect& r) const { return r.contains(pointer_); }
    // Takes the pass's press for control `id` if it is under the pointer and no earlier control took it.
    void claimPress(int id, const Rect& r);
    UiQuad screenQuad(const Rect& r, Color c) const;
    void quad(const Rect& r, Color c);
    void card(const Rect& r, Color c);
    void text(const Rect& r, const std::string& s, int alignH, int alignV, Color c, float size, bool bold);

    std::vector<UiCommand> commands_;
    Card card_;
    float screenH_ = 0;
    float unit_ = 1;  // screen pixels per style unit (the screen's height over 720)
    Vector2 pointer_; // from the top-left
    bool down_ = false, up_ = false, held_ = false;
    bool pressTaken_ = false; // a control of this pass has taken this frame's press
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
