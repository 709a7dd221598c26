// The behaviour every preference store shares, run against the in-memory one and the SQLite one.
#include "backends/sqlite/sqlite_pref_store.h"
#include "engine/prefs/memory_pref_store.h"
#include "prefs_test_support.h"

#include <algorithm>
#include <memory>

namespace ks {
namespace {

using test::expectEntries;
using test::expectHolds;

enum class Kind { Memory, Sqlite, SqliteInline };

class PrefStoreContract : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (GetParam() == Kind::Memory)
            store_ = std::make_unique<MemoryPrefStore>();
        else
            store_ = SqlitePrefStore::open(folder_ / "prefs.sqlite", warnings_.sink(),
                                           {.background = GetParam() == Kind::Sqlite});
    }
    void TearDown() override { EXPECT_TRUE(warnings_.lines.empty()) << warnings_.lines.front(); }

    test::TempFolder folder_;
    test::WarningLog warnings_;
    std::unique_ptr<PrefStore> store_;
};

TEST_P(PrefStoreContract, EachTypeKeepsItsValueAndOtherGettersGiveTheFallback) {
    for (const auto& entry : test::edgeEntries())
        test::set(*store_, entry);
    for (const auto& entry : test::edgeEntries())
        expectHolds(*store_, entry);

    EXPECT_FALSE(store_->hasKey("missing"));
    EXPECT_EQ(store_->getInt("missing", 5), 5);
    EXPECT_EQ(store_->getFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store_->getString("missing", "dflt"), "dflt");
    EXPECT_EQ(store_->getInt("missing"), 0);
    EXPECT_EQ(store_->getFloat("missing"), 0.0f);
    EXPECT_EQ(store_->getString("missing"), "");
}

TEST_P(PrefStoreContract, SettingAnotherTypeReplacesTheOldOne) {
    const std::vector<PrefValue> sequence = {std::int32_t{1},  2.5f, std::string("three"), std::int32_t{4},
                                             std::string("5"), 6.0f, std::int32_t{6}};
    for (const auto& value : sequence) {
        test::set(*store_, {"STR_GUN3", value});
        expectHolds(*store_, {"STR_GUN3", value});
        EXPECT_EQ(store_->entries().size(), 1u);
    }
}

TEST_P(PrefStoreContract, DeleteRemovesOnlyItsKeyAndDeleteAllEmpties) {
    store_->setInt("a", 1);
    store_->setFloat("b", 2.0f);
    store_->setString("c", "3");
    store_->deleteKey("b");
    store_->deleteKey("never-set");
    expectEntries(*store_, {{"a", std::int32_t{1}}, {"c", std::string("3")}});
    EXPECT_EQ(store_->getFloat("b", -1.0f), -1.0f);

    store_->deleteAll();
    EXPECT_TRUE(store_->entries().empty());
    EXPECT_FALSE(store_->hasKey("a"));
    store_->setInt("a", 9);
    expectEntries(*store_, {{"a", std::int32_t{9}}});
}

TEST_P(PrefStoreContract, EntriesAreSortedByKeyBytes) {
    for (const char* key : {"b", "\xC3\xA9", "B", "a0", "", "a"})
        store_->setInt(key, 1);
    std::vector<std::string> keys;
    for (const auto& entry : store_->entries())
        keys.push_back(entry.key);
    // Bytes compare unsigned: the UTF-8 lead byte 0xC3 sorts after every ASCII letter.
    EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "a", "a0", "b", "\xC3\xA9"}));
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefStoreContract,
                         ::testing::Values(Kind::Memory, Kind::Sqlite, Kind::SqliteInline),
                         [](const auto& info) {
                             return info.param == Kind::Memory   ? "Memory"
                                    : info.param == Kind::Sqlite ? "Sqlite"
                                                                 : "SqliteInline";
                         });

} // namespace
} // namespace ks
