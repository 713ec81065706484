/*
 * Checks that FirebirdHandle gives back the interface it holds exactly once, using fake
 * transaction and builder types that count calls instead of using a real client. A successful
 * ending call made through end() gives the reference back itself, so the handle then drops it
 * without calling release(). A failed ending call leaves the handle holding the reference, and its
 * destructor then calls release(). Moving, reset and scope exit each hand the reference over or
 * give it back once, and a type that has dispose() instead of release() gets dispose() called.
 */
#include "driver/FirebirdHandle.h"

#include <gtest/gtest.h>

namespace {

// Stand-ins for a client interface: count what gives their reference back.
struct Counts {
    int released = 0; // by release()/dispose(): the owner gave it back
    int ended = 0;    // by a successful ending call, which gives it back itself
};

struct FakeTransaction {
    Counts* counts;
    bool failEnding = false;
    void release() { ++counts->released; }
    void commit(Firebird::CheckStatusWrapper* status) {
        if (failEnding) {
            // The failing commit writes a status vector ending in isc_arg_end into the wrapper,
            // which is how the failure reaches the handle.
            const intptr_t error[] = {isc_arg_gds, isc_random, isc_arg_string,
                                      reinterpret_cast<intptr_t>("refused"), isc_arg_end};
            status->setErrors(error);
            return;
        }
        ++counts->ended;
    }
};

struct FakeBuilder { // disposable, not reference-counted
    Counts* counts;
    void dispose() { ++counts->released; }
};

TEST(FirebirdHandle, EveryInterfaceIsGivenBackExactlyOnce) {
    struct Case {
        const char* name;
        bool failEnding;
        int released;
        int ended;
    };
    const Case cases[] = {
        {"commit succeeds: the call gave it back", false, 0, 1},
        {"commit fails: the handle gives it back", true, 1, 0},
    };
    for (const Case& c : cases) {
        Counts counts;
        FakeTransaction fake{&counts, c.failEnding};
        {
            FirebirdStatus status;
            FirebirdHandle<FakeTransaction> tra(&fake);
            // end() passes the held pointer and the status to the lambda. On success it returns
            // true and empties the handle; on failure the handle stays set and the status has
            // data.
            const bool ok = tra.end(status, [](auto* t, auto* s) { t->commit(s); });
            EXPECT_EQ(ok, !c.failEnding) << c.name;
            EXPECT_EQ(static_cast<bool>(tra), c.failEnding) << c.name;
            EXPECT_EQ(status.hasData(), c.failEnding) << c.name;
        }
        EXPECT_EQ(counts.released, c.released) << c.name;
        EXPECT_EQ(counts.ended, c.ended) << c.name;
    }
}

TEST(FirebirdHandle, ScopeExitResetAndMoveHandOverTheReference) {
    Counts counts;
    FakeTransaction a{&counts}, b{&counts};
    {
        FirebirdHandle<FakeTransaction> first(&a);
        // Moving empties the source. reset then gives the old object back once, and move-assigning
        // into an empty handle gives nothing back.
        FirebirdHandle<FakeTransaction> second(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(second.get(), &a);
        second.reset(&b); // gives a back
        EXPECT_EQ(counts.released, 1);
        FirebirdHandle<FakeTransaction> third;
        third = std::move(second);
        EXPECT_EQ(counts.released, 1);
        EXPECT_EQ(third.get(), &b);
    } // gives b back
    EXPECT_EQ(counts.released, 2);

    Counts built;
    FakeBuilder builder{&built};
    { FirebirdHandle<FakeBuilder> h(&builder); }
    EXPECT_EQ(built.released, 1);
}

} // namespace
