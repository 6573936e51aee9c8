/*
 * Checks that the toolchain builds a 32-bit program whose zlib restores what it compressed.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>

#include <string>

TEST(Toolchain32, IsA32BitProcessWithWorkingZlib) {
    EXPECT_EQ(sizeof(void*), 4u);
    BOOL wow64 = FALSE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));

    const std::string text(1000, 'a');
    uLongf packed_size = compressBound(text.size());
    std::string packed(packed_size, '\0');
    // compress replaces packed_size, at first the worst-case bound, with the real length, which
    // uncompress then takes as its input size.
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(&packed[0]), &packed_size,
                       reinterpret_cast<const Bytef*>(text.data()), text.size()), Z_OK);
    std::string back(text.size(), '\0');
    uLongf back_size = back.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(&back[0]), &back_size,
                         reinterpret_cast<const Bytef*>(packed.data()), packed_size), Z_OK);
    EXPECT_EQ(back, text);
}
