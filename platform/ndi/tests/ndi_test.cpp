/*
 * Checks the list parser on literal text, and the finder through its C interface against a
 * settings file written to the working directory. The initialised flag belongs to the whole
 * process, so each finder test sets the state it needs instead of relying on test order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "ndi/ndi_lib.h"
#include "source_list.h"

namespace {

void WriteSettings(const std::string& text) {
    // The temporary stream dies at the end of this statement, which flushes and closes the file
    // before the next query reads it.
    std::ofstream(NDILIB_SOURCES_FILE, std::ios::binary) << text;
}

TEST(NdiSourceList, ParsesNamesAndUrls) {
    const auto sources = ndi::ParseSourceList(
        "# studio sources\r\n"
        "CAM-1 (Studio)=udp://239.0.0.1:5000\r\n"
        "\n"
        "  Clip = D:\\media\\a=b.mp4  \n"
        "no separator\n"
        "=nameless\n");
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].name, "CAM-1 (Studio)");
    EXPECT_EQ(sources[0].url, "udp://239.0.0.1:5000");
    EXPECT_EQ(sources[1].name, "Clip");
    EXPECT_EQ(sources[1].url, "D:\\media\\a=b.mp4");
}

TEST(NdiFinder, ReportsTheListedSourcesInOrder) {
    ASSERT_TRUE(NDIlib_initialize());
    NDIlib_find_instance_t finder = NDIlib_find_create2(nullptr);
    ASSERT_NE(finder, nullptr);

    std::remove(NDILIB_SOURCES_FILE);
    // Starting from a nonzero value shows that the query itself writes the zero.
    uint32_t count = 99;
    EXPECT_EQ(NDIlib_find_get_current_sources(finder, &count), nullptr);
    EXPECT_EQ(count, 0u);

    WriteSettings("A=first.mp4\nB=second.mp4\n");
    const NDIlib_source_t* sources = NDIlib_find_get_current_sources(finder, &count);
    ASSERT_EQ(count, 2u);
    EXPECT_STREQ(sources[0].p_ndi_name, "A");
    EXPECT_STREQ(sources[1].p_url_address, "second.mp4");

    // A source added later is seen at the next query.
    WriteSettings("A=first.mp4\nB=second.mp4\nC=third.mp4\n");
    // The query rebuilds the finder's records, so the pointer from the previous one must be
    // replaced here.
    sources = NDIlib_find_get_current_sources(finder, &count);
    ASSERT_EQ(count, 3u);
    EXPECT_STREQ(sources[2].p_ndi_name, "C");

    NDIlib_find_destroy(finder);
    NDIlib_destroy();
    std::remove(NDILIB_SOURCES_FILE);
}

TEST(NdiFinder, NeedsAnInitialisedLibrary) {
    NDIlib_destroy();
    EXPECT_EQ(NDIlib_find_create2(nullptr), nullptr);
    uint32_t count = 5;
    EXPECT_EQ(NDIlib_find_get_current_sources(nullptr, &count), nullptr);
    EXPECT_EQ(count, 0u);
}

}  // namespace
