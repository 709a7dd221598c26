// Writes the preference target's seeds into a folder: stores the game writes (empty, a few values of
// each type, many keys, values still in the write-ahead log), and damaged or foreign copies of them.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sqlite3.h>

#include "backends/sqlite/sqlite_pref_store.h"
#include "prefs_layout.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void save(const fs::path& out, const std::string& name, const std::string& bytes) {
    std::ofstream(out / name, std::ios::binary) << bytes;
}

void fill(ks::PrefStore& s, int many) {
    s.setInt("CASH_TOTAL", 500);
    s.setInt("LVL_Unlocked0", 3);
    s.setInt("MODE_Current", -1);
    s.setFloat("MasterVolume", 0.75f);
    s.setString("STR_CRNTGUN", "2");
    s.setString("empty", "");
    s.setString("long", std::string(3000, 'x'));
    for (int i = 0; i < many; ++i)
        s.setInt("STR_GUN" + std::to_string(i), i);
}

// A finished session's file (nothing written when `many` is negative): the log is folded into the
// database when the store closes.
std::string closedStore(const fs::path& dir, int many) {
    const fs::path p = dir / ("closed" + std::to_string(many) + ".sqlite");
    {
        auto s = ks::SqlitePrefStore::open(p, [](const std::string&) {});
        if (many >= 0) fill(*s, many);
    }
    return readAll(p);
}

// A session killed while running: the values are still only in the write-ahead log.
void openStore(const fs::path& dir, std::string& db, std::string& wal) {
    const fs::path p = dir / "open.sqlite";
    auto s = ks::SqlitePrefStore::open(p, [](const std::string&) {});
    fill(*s, 4);
    db = readAll(p);
    wal = readAll(p.string() + "-wal");
}

// Some other program's database at the store's path.
std::string foreign(const fs::path& dir) {
    const fs::path p = dir / "foreign.sqlite";
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes VALUES(1, 'hi');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return readAll(p);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: prefs_seeds OUTPUT_FOLDER\n");
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path work = out / ".work";
    fs::create_directories(work);
    const std::string empty = closedStore(work, -1), few = closedStore(work, 4),
                      many = closedStore(work, 200);
    std::string db, wal;
    openStore(work, db, wal);

    save(out, "valid-empty", fuzz::joinPrefInput(empty));
    save(out, "valid-few", fuzz::joinPrefInput(few));
    save(out, "valid-many", fuzz::joinPrefInput(many));
    save(out, "valid-in-log", fuzz::joinPrefInput(db, wal));
    save(out, "damaged-log-cut", fuzz::joinPrefInput(db, wal.substr(0, wal.size() / 2)));
    save(out, "damaged-cut-half", fuzz::joinPrefInput(few.substr(0, few.size() / 2)));
    save(out, "damaged-cut-header", fuzz::joinPrefInput(few.substr(0, 60)));
    std::string flipped = few;
    for (std::size_t i = 100; i < flipped.size(); i += 397)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
    save(out, "damaged-flipped", fuzz::joinPrefInput(flipped));
    std::string zeroed = many;
    if (zeroed.size() > 8192) std::fill(zeroed.begin() + 4096, zeroed.begin() + 8192, '\0');
    save(out, "damaged-page-zeroed", fuzz::joinPrefInput(zeroed));
    save(out, "foreign-database", fuzz::joinPrefInput(foreign(work)));
    save(out, "not-a-database", fuzz::joinPrefInput("CASH_TOTAL=500\n"));
    save(out, "zero-length", fuzz::joinPrefInput(""));
    fs::remove_all(work);
    return 0;
}
