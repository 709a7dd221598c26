#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace ks {

// A text label filling its rect. alignment: 0 upper-left, 1 upper-centre, 2 upper-right, 3..5 the
// middle row, 6..8 the lower row.
class Text : public Component {
public:
    std::string text;
    int fontSize = 14; // canvas units
    Color color{0.196f, 0.196f, 0.196f, 1};
    int alignment = 0;
    bool wrap = true;
    bool bold = false;
    bool raycastTarget = true;

    // Handlers a binding may call.
    void setText(const std::string& s) { text = s; }

    void onCreate() override;
};

} // namespace ks
