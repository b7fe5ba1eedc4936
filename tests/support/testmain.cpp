// The main of every GoogleTest suite: GoogleTest's own, with one leak check around each
// test. The live nodes, list cells and name cells are counted before a test starts and
// must be the same when it ends; a test that leaves any behind fails, named as the test.
#include <cstddef>

#include <gtest/gtest.h>

#include "engine/scopes.h"
#include "term/termrec.h"

namespace {

struct livecountrec {
    std::size_t nodes = livenodes();
    std::size_t links = livelinks();
    std::size_t names = livenamecells();
};

class leakchecker : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { before = livecountrec{}; }

    // A failure here still belongs to the test that ended.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const livecountrec after;
        EXPECT_EQ(after.nodes, before.nodes) << "nodes left behind by the test";
        EXPECT_EQ(after.links, before.links) << "list cells left behind by the test";
        EXPECT_EQ(after.names, before.names) << "name cells left behind by the test";
    }

    livecountrec before;
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The check goes before the printer, so that the test's result line counts its failures.
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    ::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(new leakchecker);
    if (printer != nullptr)
        listeners.Append(printer);
    return RUN_ALL_TESTS();
}
