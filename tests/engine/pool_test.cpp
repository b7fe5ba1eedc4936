// The record pool under the nodes: lowest free address first, side records cleared when a
// record is handed out, every record back when released.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include "term/pool.h"

namespace {

struct recordrec {
    std::uint64_t payload[3] = {7, 7, 7};
};

struct siderec {
    std::uint64_t words[2] = {};
};

TEST(pool, handsoutthelowestfreeaddressfirst)
{
    poolrec<recordrec> pool;
    std::vector<recordrec*> records;
    records.reserve(10'000);
    for (int i = 0; i < 10'000; ++i)  // several blocks
        records.push_back(pool.make());
    EXPECT_EQ(pool.count(), records.size());
    // Release every third record, highest address first, then take as many again: they
    // come back in rising address order, whatever order they went in.
    std::vector<recordrec*> released;
    for (std::size_t i = 0; i < records.size(); i += 3)
        released.push_back(records[i]);
    std::vector<recordrec*> order = released;
    std::sort(order.begin(), order.end(), std::greater<>());
    for (recordrec* r : order)
        pool.release(r);
    EXPECT_EQ(pool.count(), records.size() - released.size());
    std::vector<recordrec*> taken;
    for (std::size_t i = 0; i < released.size(); ++i)
        taken.push_back(pool.make());
    // A fresh pool hands out in order: blocks as they are made, each by address.
    EXPECT_EQ(taken, released);
    for (recordrec* r : records)
        pool.release(r);
    EXPECT_EQ(pool.count(), 0u);
}

// Makes and releases at random over more records than one word of marks covers, against a
// model of the rule: a released record comes back before any other, lowest address first,
// and only when none is free does the pool hand out a record it never handed out before.
TEST(pool, handsoutthelowestfreerecordunderanyorderofuse)
{
    poolrec<recordrec> pool;
    std::vector<recordrec*> live;
    std::set<recordrec*> released;
    recordrec* highest = nullptr;
    std::mt19937 random(14);
    auto make = [&] {
        recordrec* r = pool.make();
        if (released.empty()) {
            ASSERT_TRUE(highest == nullptr || r > highest);
            highest = r;
        } else {
            ASSERT_EQ(r, *released.begin());
            released.erase(released.begin());
        }
        live.push_back(r);
    };
    auto release = [&] {
        const std::size_t i = random() % live.size();
        pool.release(live[i]);
        released.insert(live[i]);
        live[i] = live.back();
        live.pop_back();
    };
    for (int i = 0; i < 300'000; ++i)  // 4,688 words of free bits: two words of marks
        make();
    // Holes only among the highest records, past the first word of marks: the search for
    // them goes by the second.
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 5'000; ++i) {
            const std::size_t at = 270'000 + random() % 30'000;
            if (released.count(live[at]) == 0) {
                pool.release(live[at]);
                released.insert(live[at]);
            }
        }
        while (!released.empty()) {
            recordrec* r = pool.make();
            ASSERT_EQ(r, *released.begin());
            released.erase(released.begin());
        }
    }
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 40'000; ++i)
            release();
        for (int i = 0; i < 60'000; ++i) {
            if (random() % 3 == 0)
                release();
            else
                make();
        }
        ASSERT_EQ(pool.count(), live.size());
        // The walk over the records in use meets each once, lowest address first.
        std::vector<const recordrec*> visited;
        pool.foreachlive([&visited](const recordrec& r) { visited.push_back(&r); });
        std::vector<const recordrec*> expected(live.begin(), live.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(visited, expected);
    }
    for (recordrec* r : live)
        pool.release(r);
    EXPECT_EQ(pool.count(), 0u);
}

using sidepoolrec = poolrec<recordrec, siderec>;

TEST(pool, siderecordsareclearedwhenarecordishandedout)
{
    sidepoolrec pool;
    recordrec* a = pool.make();
    recordrec* b = pool.make();
    sidepoolrec::sideof(a).words[0] = 1;
    sidepoolrec::sideof(b).words[1] = 2;
    EXPECT_EQ(sidepoolrec::sideof(a).words[0], 1u);
    EXPECT_EQ(sidepoolrec::sideof(a).words[1], 0u);
    EXPECT_EQ(sidepoolrec::sideof(b).words[1], 2u);
    pool.release(a);
    recordrec* again = pool.make();
    EXPECT_EQ(again, a);  // the lowest free record
    EXPECT_EQ(sidepoolrec::sideof(again).words[0], 0u);
    EXPECT_EQ(again->payload[0], 7u);
    siderec given;
    given.words[0] = 5;
    pool.release(again);
    recordrec* with = pool.makewithside(given);
    EXPECT_EQ(sidepoolrec::sideof(with).words[0], 5u);
    pool.release(with);
    pool.release(b);
    EXPECT_EQ(pool.count(), 0u);
}

// The pages of a stretch of memory that are resident, one flag per page.
std::vector<bool> residentpages(const void* from, const void* to)
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(from) / page * page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(to) + page - 1) / page * page;
    std::vector<unsigned char> flags((end - begin) / page);
    if (mincore(reinterpret_cast<void*>(begin), end - begin, flags.data()) != 0)
        return {};
    std::vector<bool> resident;
    for (unsigned char f : flags)
        resident.push_back((f & 1) != 0);
    return resident;
}

// Trimming gives back the pages wholly above the highest record in use, also when the
// records in use and the free ones share blocks; the records in use keep their contents,
// and the free records are handed out again, lowest first, as usable as before.
TEST(pool, trimgivesbackthepagesofthefreerecordsattheend)
{
    for (const std::size_t kept : {std::size_t{0}, std::size_t{1}, std::size_t{50'000}}) {
        SCOPED_TRACE(kept);
        poolrec<recordrec> pool;
        std::vector<recordrec*> records;
        for (std::size_t i = 0; i < 200'000; ++i) {  // several blocks, written to the last
            records.push_back(pool.make());
            records.back()->payload[1] = i;
        }
        // A hole below the records kept stays in use by the pool's count but is free.
        if (kept > 10)
            pool.release(records[kept / 2]);
        for (std::size_t i = kept; i < records.size(); ++i)
            pool.release(records[i]);
        const void* end = records.back() + 1;
        const std::vector<bool> before = residentpages(pool.base(), end);
        ASSERT_FALSE(before.empty());
        EXPECT_TRUE(before.back());
        pool.trim();
        // From the page after the highest record in use, nothing is resident.
        const char* firstfree = reinterpret_cast<const char*>(
            kept == 0 ? static_cast<const void*>(pool.base() + 1) : records[kept - 1] + 1);
        const std::vector<bool> after = residentpages(firstfree, end);
        EXPECT_EQ(std::count(after.begin() + 1, after.end(), true), 0);
        for (std::size_t i = 0; i < kept; ++i) {
            if (i != kept / 2 || kept <= 10) {
                ASSERT_EQ(records[i]->payload[1], i);
            }
        }
        // The records come back at the same places, in order, and hold what is written.
        if (kept > 10) {
            EXPECT_EQ(pool.make(), records[kept / 2]);
        }
        for (std::size_t i = kept; i < records.size(); ++i) {
            ASSERT_EQ(pool.make(), records[i]);
            ASSERT_EQ(records[i]->payload[0], 7u);
            records[i]->payload[1] = i;
        }
        for (std::size_t i = kept; i < records.size(); ++i)
            ASSERT_EQ(records[i]->payload[1], i);
        for (recordrec* r : records)
            pool.release(r);
        EXPECT_EQ(pool.count(), 0u);
    }
}

#if defined(BETA_CHECKS)
// The build with the invariant checks catches a record released twice before it is
// destroyed twice.
TEST(pool, arecordreleasedtwicestopstheprogram)
{
    poolrec<recordrec> pool;
    recordrec* record = pool.make();
    pool.release(record);
    EXPECT_DEATH(pool.release(record), "invariant broken");
}
#endif

}  // namespace
