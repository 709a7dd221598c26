#include "engine/app/format_scenes.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/output_file.h"
#include "engine/app/runner.h"
#include "engine/core/one_line.h"
#include "engine/scene/scene_format.h"
#include "engine/scene/scene_loader.h"

namespace ks {

namespace fs = std::filesystem;

namespace {

// Every file the style covers, as paths relative to the assets folder, in a fixed order.
std::vector<fs::path> styledFiles(const fs::path& assets) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(assets / "scenes", ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".json" && it->is_regular_file(ec))
            files.push_back(fs::relative(it->path(), assets, ec));
    for (auto it = fs::directory_iterator(assets / "templates", ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (it->path().extension() == ".json" && it->is_regular_file(ec))
            files.push_back(fs::relative(it->path(), assets, ec));
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int formatScenes(const RunOptions& o) {
    const fs::path assets = findAssets(o);
    std::error_code ec;
    if (!fs::is_directory(assets / "scenes", ec)) {
        std::fprintf(
            stderr, "kerbside: %s\n",
            oneLine("assets folder " + assets.string() + " has no scenes/ (use --assets DIR)").c_str());
        return kExitBadArguments;
    }
    int files = 0, outOfStyle = 0, rewritten = 0, refused = 0;
    for (const fs::path& rel : styledFiles(assets)) {
        ++files;
        const std::string shown = rel.generic_string();
        std::string text, styled, error;
        if (!SceneLoader::readFile(assets / rel, text)) {
            std::printf("%s: cannot read the file\n", oneLine(shown).c_str());
            ++refused;
            continue;
        }
        if (!formatSceneText(text, shown, styled, error)) {
            std::printf("%s\n", error.c_str());
            ++refused;
            continue;
        }
        if (styled == text) continue;
        ++outOfStyle;
        if (o.check) {
            std::printf("%s: not in the scene style (kerbside --format-scenes rewrites it)\n",
                        oneLine(shown).c_str());
        } else if (writeOutputFile((assets / rel).string(), styled, error)) {
            ++rewritten;
        } else {
            std::printf("%s\n", error.c_str());
            ++refused;
        }
    }
    const char* s = files == 1 ? "" : "s";
    if (o.check)
        std::printf("checked %d file%s: %d not in the style, %d refused\n", files, s, outOfStyle, refused);
    else
        std::printf("formatted %d file%s: %d rewritten, %d refused\n", files, s, rewritten, refused);
    return refused || (o.check && outOfStyle) ? kExitFailure : kExitOk;
}

} // namespace ks
