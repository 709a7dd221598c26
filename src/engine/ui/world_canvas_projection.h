#pragma once

#include <vector>

#include "engine/render/draw_list.h"

namespace ks {

class Camera;
class UiSystem;

// World-space canvases (health bars over enemies, a menu at a build node) drawn in the UI pass: each
// element's rect is carried through the canvas into the world and onto the screen through `camera`,
// farthest canvas first. Elements behind the camera are left out.
void appendProjectedWorldCanvases(UiSystem& ui, const Camera& camera, std::vector<UiCommand>& out);

} // namespace ks
