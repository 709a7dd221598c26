#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/model.h"

namespace ks {

class Log;

// The models of assets/models/NAME.glb, each read once on first use and shared by every mesh renderer
// that names it, headless too (scene checks and tests see the same meshes the window draws). A file
// that cannot be read is reported once (one line, by the scene loader's check or else in the log) and
// then counts as missing.
class ModelLibrary {
public:
    using Reader = std::function<std::optional<Model>(const std::filesystem::path& file, std::string& error)>;

    ModelLibrary(std::filesystem::path directory, Log& log) : directory_(std::move(directory)), log_(log) {}

    // The composition root installs the file format's reader; without one every model is missing.
    void setReader(Reader reader) { reader_ = std::move(reader); }

    // The model named NAME (letters, digits, '_', '-' and '.'), or null when it is missing or broken.
    std::shared_ptr<const Model> get(const std::string& name);
    // Whether `name` is a usable model with a mesh called `mesh`; otherwise `error` says which is wrong.
    // Without a reader nothing can be checked, and every name passes.
    bool hasMesh(const std::string& name, const std::string& mesh, std::string& error);

private:
    struct Entry {
        std::shared_ptr<const Model> model; // null when the file is missing or broken
        std::string error;
        bool reported = false;
    };
    Entry& entry(const std::string& name);

    std::filesystem::path directory_;
    Log& log_;
    Reader reader_;
    std::map<std::string, Entry, std::less<>> entries_;
};

} // namespace ks
