#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ks {

class SceneObject;
class Transform;

// Follows a path of names ("Canvas/Panel/Play") down from a list of siblings; a segment Name[k]
// picks the k-th sibling of that name, from 0. Null when nothing matches.
SceneObject* findInLevel(const std::vector<Transform*>& level, std::string_view path);

} // namespace ks
