#pragma once

#include <vector>

#include "engine/ui/handler_binding.h"
#include "engine/ui/selectable.h"

namespace ks {

// A clickable element: a click (press and release on it) calls the `onClick` bindings in order while
// it is interactable.
class Button : public Selectable {
public:
    std::vector<HandlerBinding> onClick;

    // What a click does: nothing unless interactable.
    void click();

protected:
    void handleClick(const PointerEvent&) override { click(); }
};

} // namespace ks
