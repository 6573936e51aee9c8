// The studio core tests run with the media player prepared once, as the
// program does, and with their clips written first.
#include <gtest/gtest.h>

#include <cstdio>

#include "clip_test_support.h"
#include "framedeck/DEruzir.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::string error;
    if (!cliptest::Clips::Write(&error)) {
        std::fprintf(stderr, "cannot write the test clips: %s\n", error.c_str());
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
