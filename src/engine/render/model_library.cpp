#include "engine/render/model_library.h"

#include "engine/app/log.h"
#include "engine/core/one_line.h"

namespace ks {

namespace {
bool validModelName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}
} // namespace

ModelLibrary::Entry& ModelLibrary::entry(const std::string& name) {
    if (auto it = entries_.find(name); it != entries_.end()) return it->second;
    Entry e;
    const std::string file = "models/" + name + ".glb";
    if (!validModelName(name)) {
        e.error = "model \"" + oneLine(name) + "\": a model is named by letters, digits, '_', '-' and '.'";
    } else if (!reader_) {
        e.error = file + ": no model reader is installed";
    } else {
        std::string error;
        auto model = reader_(directory_ / (name + ".glb"), error);
        if (model)
            e.model = std::make_shared<const Model>(std::move(*model));
        else
            e.error = file + ": " + oneLine(error);
    }
    return entries_.emplace(name, std::move(e)).first->second;
}

std::shared_ptr<const Model> ModelLibrary::get(const std::string& name) {
    Entry& e = entry(name);
    if (!e.model && !e.reported) {
        e.reported = true;
        log_.error(e.error);
    }
    return e.model;
}

bool ModelLibrary::hasMesh(const std::string& name, const std::string& mesh, std::string& error) {
    if (!reader_) return true; // an engine built without the file format (some tests) takes names on trust
    Entry& e = entry(name);
    e.reported = true; // the caller reports it
    if (!e.model) {
        error = e.error;
        return false;
    }
    if (e.model->findMesh(mesh) < 0) {
        error = "models/" + name + ".glb has no mesh \"" + oneLine(mesh) + "\"";
        return false;
    }
    return true;
}

} // namespace ks
