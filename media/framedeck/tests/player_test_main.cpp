// The player tests run against the DLL, prepared once like the studio does.
#include <gtest/gtest.h>

#include <cstdio>

#include "framedeck/DEruzir.h"
#include "player_fixture.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::string error;
    if (!playertest::Media::Write(&error)) {
        std::fprintf(stderr, "cannot write the test media: %s\n", error.c_str());
        return 1;
    }
    if (vezevaruri::DEruzir::prepare_all() != 0) {
        std::fprintf(stderr, "prepare_all failed\n");
        return 1;
    }
    const int rc = RUN_ALL_TESTS();
    vezevaruri::DEruzir::clear_all();
    return rc;
}
