#include "engine/scene/object_path.h"

#include "engine/core/scene_object.h"

namespace ks {

SceneObject* findInLevel(const std::vector<Transform*>& start, std::string_view path) {
    const std::vector<Transform*>* level = &start;
    SceneObject* found = nullptr;
    if (path.empty()) return nullptr;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        int k = 0;
        if (!seg.empty() && seg.back() == ']') {
            std::size_t open = seg.rfind('[');
            if (open == std::string_view::npos) return nullptr;
            std::string_view num = seg.substr(open + 1, seg.size() - open - 2);
            if (num.empty() || num.size() > 6) return nullptr;
            for (char ch : num) {
                if (ch < '0' || ch > '9') return nullptr;
                k = k * 10 + (ch - '0');
            }
            seg = seg.substr(0, open);
        }
        found = nullptr;
        int seen = 0;
        for (Transform* t : *level)
            if (t->sceneObject().name() == seg && seen++ == k) {
                found = &t->sceneObject();
                break;
            }
        if (!found) return nullptr;
        level = &found->transform().children();
    }
    return found;
}

} // namespace ks
