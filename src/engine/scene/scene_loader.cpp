#include "engine/scene/scene_loader.h"

#include <deque>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/one_line.h"
#include "engine/scene/field_codec.h"
#include "engine/scene/json_nesting.h"
#include "engine/scene/object_path.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/type_registry.h"

namespace ks {

using nlohmann::json;

namespace {

// Where each refusal happened, and the deferred reference fix-ups of one file (and of the scene parts
// it includes, whose objects join it before any reference is resolved).
class FileContext final : public LoadContext {
public:
    FileContext(Engine& e, SceneManager& s, std::string file, std::vector<std::string>& errors)
        : file_(std::move(file)), engine_(e), scenes_(s), errors_(errors) {}

    void error(const std::string& message) override {
        // Names come from the file and may be of any length: each part is cut for the message.
        std::string line =
            file_ + ": " + (objectPath_.empty() ? std::string("(file)") : clipped(objectPath_, 240));
        if (!field_.empty()) line += ": " + clipped(field_, 160);
        errors_.push_back(oneLine(line + ": " + clipped(message, 400)));
    }
    // A line that already names its file and place (a part's own parse errors).
    void report(const std::string& line) { errors_.push_back(oneLine(line)); }
    void later(std::function<void()> fixup) override {
        fixups_.push_back({file_, objectPath_, field_, std::move(fixup)});
    }
    SceneObject* resolve(std::string_view path) override {
        if (templateRoot_) {
            if (path.empty() || path == ".") return templateRoot_;
            return findInLevel(templateRoot_->transform().children(), path);
        }
        std::vector<Transform*> level;
        for (SceneObject* r : roots_)
            level.push_back(&r->transform());
        return findInLevel(level, path);
    }
    SceneObject* templateRoot(std::string_view name) override {
        std::vector<std::string> errs;
        SceneObject* root = scenes_.templateRoot(std::string(name), errs);
        for (const std::string& e : errs)
            error("template \"" + std::string(name) + "\": " + e);
        return root;
    }
    Engine& engine() override { return engine_; }

    SceneManager& scenes() { return scenes_; }

    // A fix-up may add more (a list of children, once known, is read as references): they run too.
    void runFixups() {
        for (std::size_t i = 0; i < fixups_.size(); ++i) {
            Fixup f = std::move(fixups_[i]);
            file_ = f.file;
            objectPath_ = f.objectPath;
            field_ = f.field;
            f.fn();
        }
        fixups_.clear();
    }

    std::string file_; // the file being read: the scene's own, or a part it includes
    std::string objectPath_, field_;
    std::vector<SceneObject*> roots_;
    SceneObject* templateRoot_ = nullptr;
    bool scene_ = false;  // a scene file, which may include parts
    bool inPart_ = false; // reading the objects of a part
    std::set<std::string, std::less<>> parts_;
    std::deque<json> partDocs_; // the parsed parts, alive while their objects are built

private:
    struct Fixup {
        std::string file, objectPath, field;
        std::function<void()> fn;
    };
    Engine& engine_;
    SceneManager& scenes_;
    std::vector<std::string>& errors_;
    std::vector<Fixup> fixups_;
};

const std::set<std::string, std::less<>> kObjectKeys = {
    "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children", "template"};
const std::set<std::string, std::less<>> kComponentKeys = {"type", "enabled", "fields"};

class Builder {
public:
    Builder(Engine& e, FileContext& ctx) : engine_(e), ctx_(ctx) {}

    // One item of a list of objects, with the file it was written in.
    struct Entry {
        const json* j;
        std::string file;
        bool fromPart;
    };

    // A list of objects as the scene has it: each {"include": NAME} replaced, in place, by the objects
    // of the scene part NAME (assets/scenes/parts/NAME.json). Problems are reported at the list.
    std::vector<Entry> expand(const json& list) {
        std::vector<Entry> out;
        for (const json& e : list) {
            if (!e.is_object() || !e.contains("include")) {
                out.push_back({&e, ctx_.file_, ctx_.inPart_});
                continue;
            }
            if (!ctx_.scene_) {
                ctx_.error("only a scene includes parts; a template cannot");
                continue;
            }
            if (ctx_.inPart_) {
                ctx_.error("a scene part cannot include another part");
                continue;
            }
            if (e.size() != 1) {
                ctx_.error("an include takes no other keys: {\"include\": \"PartName\"}");
                continue;
            }
            if (!e["include"].is_string()) {
                ctx_.error("\"include\" must name a scene part");
                continue;
            }
            const std::string name = e["include"].get<std::string>();
            const std::string quoted = "\"" + clipped(name) + "\"";
            std::optional<std::filesystem::path> file = ctx_.scenes().partFile(name);
            if (!file) {
                ctx_.error("no scene part named " + quoted + " (scenes/parts/NAME.json)");
                continue;
            }
            if (!ctx_.parts_.insert(name).second) {
                ctx_.error("the part " + quoted + " is included twice");
                continue;
            }
            ctx_.scenes().notePartIncluded(name);
            if (const json* objects = readPart(*file, "scenes/parts/" + name + ".json"))
                for (const json& o : *objects)
                    out.push_back({&o, "scenes/parts/" + name + ".json", true});
        }
        return out;
    }

    // The "objects" of a part file, or null with its problems reported against that file.
    const json* readPart(const std::filesystem::path& file, const std::string& shown) {
        std::string text;
        if (!SceneLoader::readFile(file, text)) {
            ctx_.report(shown + ": cannot read the file");
            return nullptr;
        }
        std::vector<std::string> errors;
        json& doc = ctx_.partDocs_.emplace_back();
        if (!SceneLoader::parse(text, shown, doc, errors)) {
            for (const std::string& e : errors)
                ctx_.report(e);
            return nullptr;
        }
        const std::string file0 = ctx_.file_, path0 = ctx_.objectPath_, field0 = ctx_.field_;
        ctx_.file_ = shown;
        ctx_.objectPath_.clear();
        ctx_.field_.clear();
        bool ok = doc.is_object() && doc.contains("objects") && doc["objects"].is_array();
        if (!ok) ctx_.error("a scene part holds one object: {\"objects\": [ ... ]}");
        if (doc.is_object())
            for (auto it = doc.begin(); it != doc.end(); ++it)
                if (it.key() != "objects") ctx_.error("unknown key \"" + clipped(it.key()) + "\"");
        ctx_.file_ = file0;
        ctx_.objectPath_ = path0;
        ctx_.field_ = field0;
        return ok ? &doc["objects"] : nullptr;
    }

    // Builds each entry of an expanded list, in the file it came from, as children of `parent`.
    void buildAll(const std::vector<Entry>& entries, Transform* parent, const std::string& parentPath,
                  std::vector<SceneObject*>* roots) {
        const std::string file0 = ctx_.file_;
        const bool inPart0 = ctx_.inPart_;
        std::vector<std::string> names = namesOf(entries);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            ctx_.file_ = entries[i].file;
            ctx_.inPart_ = entries[i].fromPart;
            SceneObject* o = build(*entries[i].j, parent, parentPath, static_cast<int>(i), names);
            if (o && roots) roots->push_back(o);
        }
        ctx_.file_ = file0;
        ctx_.inPart_ = inPart0;
    }

    // Builds one object (and its subtree) detached from the scene; returns null when it cannot exist.
    SceneObject* build(const json& j, Transform* parent, const std::string& parentPath, int siblingIndex,
                       const std::vector<std::string>& siblingNames) {
        ctx_.field_.clear();
        std::string name = j.is_object() && j.contains("name") && j["name"].is_string()
                               ? j["name"].get<std::string>()
                               : std::string();
        ctx_.objectPath_ = joinPath(parentPath, name.empty() ? "#" + std::to_string(siblingIndex) : name,
                                    siblingIndex, siblingNames);
        const std::string myPath = ctx_.objectPath_;
        if (!j.is_object()) {
            ctx_.error("expected an object");
            return nullptr;
        }
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!kObjectKeys.count(it.key())) ctx_.error("unknown key \"" + clipped(it.key()) + "\"");
        if (name.empty() && !j.contains("template")) ctx_.error("an object needs a \"name\"");

        SceneObject* o = nullptr;
        if (j.contains("template")) {
            if (!j["template"].is_string()) {
                ctx_.field_ = "template";
                ctx_.error("expected a template name");
                return nullptr;
            }
            std::string tname = j["template"].get<std::string>();
            SceneObject* proto = ctx_.templateRoot(tname);
            ctx_.objectPath_ = myPath;
            if (!proto) return nullptr;
            o = &engine_.copyDetached(*proto);
            if (!name.empty()) o->setName(name);
            if (j.contains("components") || j.contains("children"))
                ctx_.error("a template instance takes only name, tag, layer, active and its pose");
        } else {
            o = &engine_.newDetachedObject(name);
        }
        if (parent) engine_.linkDetached(*o, *parent);
        readHeader(j, *o);
        if (!j.contains("template")) {
            if (j.contains("components")) readComponents(j["components"], *o);
            if (j.contains("children")) {
                const json& ch = j["children"];
                ctx_.field_ = "children";
                if (!ch.is_array())
                    ctx_.error("expected a list of objects");
                else
                    buildAll(expand(ch), &o->transform(), myPath, nullptr);
            }
        }
        return o;
    }

    static std::vector<std::string> namesOf(const std::vector<Entry>& list) {
        std::vector<std::string> names;
        for (const Entry& e : list) {
            const json& c = *e.j;
            names.push_back(c.is_object() && c.contains("name") && c["name"].is_string()
                                ? c["name"].get<std::string>()
                                : std::string());
        }
        return names;
    }

private:
    static std::string joinPath(const std::string& parent, const std::string& name, int index,
                                const std::vector<std::string>& siblings) {
        int same = 0, k = 0;
        for (int i = 0; i < static_cast<int>(siblings.size()); ++i)
            if (siblings[static_cast<std::size_t>(i)] == name) {
                if (i < index) ++k;
                ++same;
            }
        std::string seg = same > 1 ? name + "[" + std::to_string(k) + "]" : name;
        return parent.empty() ? seg : parent + "/" + seg;
    }

    void readHeader(const json& j, SceneObject& o) {
        auto str = [&](const char* key, auto set) {
            if (!j.contains(key)) return;
            ctx_.field_ = key;
            if (!j[key].is_string()) return ctx_.error("expected a string");
            set(j[key].get<std::string>());
        };
        str("tag", [&](std::string t) { o.setTag(std::move(t)); });
        if (j.contains("layer")) {
            ctx_.field_ = "layer";
            int layer = 0;
            FieldCodec<int>::read(j["layer"], layer, ctx_);
            if (layer < 0 || layer > 31)
                ctx_.error("layer must be 0..31");
            else
                o.setLayer(layer);
        }
        if (j.contains("active")) {
            ctx_.field_ = "active";
            bool a = true;
            FieldCodec<bool>::read(j["active"], a, ctx_);
            engine_.setActiveDetached(o, a);
        }
        if (j.contains("position")) {
            ctx_.field_ = "position";
            Vector3 p = o.transform().localPosition();
            FieldCodec<Vector3>::read(j["position"], p, ctx_);
            o.transform().setLocalPosition(p);
        }
        if (j.contains("rotation")) {
            ctx_.field_ = "rotation";
            Quaternion q = o.transform().localRotation();
            FieldCodec<Quaternion>::read(j["rotation"], q, ctx_);
            o.transform().setLocalRotation(q);
        }
        if (j.contains("scale")) {
            ctx_.field_ = "scale";
            Vector3 s = o.transform().localScale();
            FieldCodec<Vector3>::read(j["scale"], s, ctx_);
            o.transform().setLocalScale(s);
        }
        ctx_.field_.clear();
    }

    void readComponents(const json& list, SceneObject& o) {
        ctx_.field_ = "components";
        if (!list.is_array()) return ctx_.error("expected a list of components");
        for (const json& cj : list) {
            ctx_.field_ = "components";
            if (!cj.is_object()) {
                ctx_.error("expected a component object");
                continue;
            }
            if (!cj.contains("type") || !cj["type"].is_string()) {
                ctx_.error("a component needs a \"type\"");
                continue;
            }
            std::string typeName = cj["type"].get<std::string>();
            ctx_.field_ = typeName;
            for (auto it = cj.begin(); it != cj.end(); ++it)
                if (!kComponentKeys.count(it.key())) ctx_.error("unknown key \"" + clipped(it.key()) + "\"");
            const TypeInfo* type = TypeRegistry::global().find(typeName);
            if (!type) {
                ctx_.error("unknown component type");
                continue;
            }
            if (!type->create) {
                ctx_.error("component type cannot be created from a scene");
                continue;
            }
            Component& c = o.addComponent(*type);
            if (cj.contains("enabled")) {
                bool en = true;
                FieldCodec<bool>::read(cj["enabled"], en, ctx_);
                engine_.setEnabledDetached(c, en);
            }
            std::set<std::string> given;
            if (cj.contains("fields")) {
                const json& fields = cj["fields"];
                if (!fields.is_object()) {
                    ctx_.error("\"fields\" must be an object");
                } else {
                    for (auto it = fields.begin(); it != fields.end(); ++it) {
                        ctx_.field_ = typeName + "." + it.key();
                        const FieldInfo* f = type->field(it.key());
                        if (!f) {
                            ctx_.error("unknown field");
                            continue;
                        }
                        given.insert(it.key());
                        if (it.value().is_null()) continue; // explicitly empty
                        if (it.value().is_object() && it.value().contains("childrenOf"))
                            readChildrenOf(c, *f, it.value());
                        else
                            f->read(c, it.value(), ctx_);
                    }
                }
            }
            // Required fields are checked once references are resolved.
            for (const FieldInfo& f : type->fields) {
                // A given value that fails is reported where it is read; only absent or null ones here.
                if (!f.required || (given.count(f.name) && !cj["fields"][f.name].is_null())) continue;
                Component* cp = &c;
                const FieldInfo* fp = &f;
                ctx_.field_ = typeName + "." + f.name;
                ctx_.later([this, cp, fp] {
                    if (!fp->isSet(*cp)) ctx_.error("required field is not set");
                });
            }
        }
        ctx_.field_.clear();
    }

    // {"childrenOf": PATH}: the children of the object at PATH, in their order, as a list of references,
    // read once every object of the scene exists.
    void readChildrenOf(Component& c, const FieldInfo& f, const json& v) {
        if (v.size() != 1 || !v["childrenOf"].is_string())
            return ctx_.error("expected {\"childrenOf\": \"path of an object\"}");
        if (f.typeName != "list")
            return ctx_.error("\"childrenOf\" stands for a list of references, and this field is a " +
                              f.typeName);
        const std::string path = v["childrenOf"].get<std::string>();
        Component* cp = &c;
        const FieldInfo* fp = &f;
        ctx_.later([this, cp, fp, path] {
            SceneObject* o = ctx_.resolve(path);
            if (!o) return ctx_.error("\"childrenOf\": no object at \"" + clipped(path) + "\"");
            const std::string prefix = path.empty() || path == "." ? "" : path + "/";
            const std::vector<Transform*>& kids = o->transform().children();
            json list = json::array();
            for (std::size_t i = 0; i < kids.size(); ++i) {
                const std::string& name = kids[i]->sceneObject().name();
                int same = 0, k = 0;
                for (std::size_t m = 0; m < kids.size(); ++m)
                    if (kids[m]->sceneObject().name() == name) {
                        if (m < i) ++k;
                        ++same;
                    }
                list.push_back(prefix + (same > 1 ? name + "[" + std::to_string(k) + "]" : name));
            }
            fp->read(*cp, list, ctx_);
        });
    }

    Engine& engine_;
    FileContext& ctx_;
};

} // namespace

bool SceneLoader::readFile(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool SceneLoader::parse(const std::string& text, const std::string& shownName, json& out,
                        std::vector<std::string>& errors) {
    // Byte offset to line:column, as editors count them.
    auto place = [&](std::size_t byte) {
        std::size_t line = 1, col = 1;
        for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        return shownName + ":" + std::to_string(line) + ":" + std::to_string(col);
    };
    if (auto deep = firstTooDeep(text)) {
        errors.push_back(oneLine(place(*deep) + ": nested deeper than " + std::to_string(kMaxJsonNesting) +
                                 " levels of lists and objects"));
        return false;
    }
    try {
        out = json::parse(text);
        return true;
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        auto pos = what.find("syntax error");
        // The parser quotes the token it stopped at, which may be a whole string of any length.
        errors.push_back(oneLine(place(e.byte == 0 ? 0 : e.byte - 1) + ": " +
                                 clipped(pos == std::string::npos ? what : what.substr(pos), 400)));
        return false;
    } catch (const json::exception& e) {
        // A number too large for a double, and the like: the parser stops with no position.
        std::string what = e.what();
        auto pos = what.find("] ");
        errors.push_back(
            oneLine(shownName + ": " + clipped(pos == std::string::npos ? what : what.substr(pos + 2), 400)));
        return false;
    }
}

std::vector<SceneObject*> SceneLoader::loadScene(const std::filesystem::path& file,
                                                 const std::string& shownName, json& settingsOut,
                                                 std::vector<std::string>& errors) {
    std::string text;
    if (!readFile(file, text)) {
        errors.push_back(shownName + ": cannot read the file");
        return {};
    }
    json doc;
    if (!parse(text, shownName, doc, errors)) return {};
    FileContext ctx(engine_, scenes_, shownName, errors);
    if (!doc.is_object()) {
        ctx.error("a scene file holds one object with \"objects\"");
        return {};
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "name" && it.key() != "objects" && it.key() != "settings")
            ctx.error("unknown key \"" + clipped(it.key()) + "\"");
    settingsOut = json::object();
    if (doc.contains("settings")) {
        if (doc["settings"].is_object())
            settingsOut = doc["settings"];
        else
            ctx.error("\"settings\" must be an object");
    }
    if (!doc.contains("objects") || !doc["objects"].is_array()) {
        ctx.error("\"objects\" must be a list");
        return {};
    }
    Builder b(engine_, ctx);
    ctx.scene_ = true;
    ctx.field_ = "objects";
    std::vector<Builder::Entry> entries = b.expand(doc["objects"]);
    ctx.field_.clear();
    b.buildAll(entries, nullptr, "", &ctx.roots_);
    ctx.runFixups();
    if (!errors.empty()) {
        for (SceneObject* r : ctx.roots_)
            engine_.discard(*r);
        return {};
    }
    return ctx.roots_;
}

SceneObject* SceneLoader::loadTemplate(const std::filesystem::path& file, const std::string& shownName,
                                       std::vector<std::string>& errors) {
    std::string text;
    if (!readFile(file, text)) {
        errors.push_back(shownName + ": cannot read the file");
        return nullptr;
    }
    json doc;
    if (!parse(text, shownName, doc, errors)) return nullptr;
    FileContext ctx(engine_, scenes_, shownName, errors);
    Builder b(engine_, ctx);
    SceneObject* root = b.build(doc, nullptr, "", 0, {});
    if (root) {
        ctx.templateRoot_ = root;
        ctx.roots_.push_back(root);
    }
    ctx.runFixups();
    if (!errors.empty()) {
        if (root) engine_.discard(*root);
        return nullptr;
    }
    return root;
}

} // namespace ks
