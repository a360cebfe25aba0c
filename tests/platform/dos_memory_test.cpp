#include <gtest/gtest.h>

#include "platform/pc/dos_memory.h"

namespace {

// What the reader keeps of conventional memory.
constexpr std::uint32_t kReaderBlockBytes = 288'000;

using platform::DosMemory;

TEST(DosMemory, LeavesThePlayerWhatTheProgramGivesBack)
{
    DosMemory memory;
    EXPECT_EQ(memory.FreeBytes(), 0u) << "the program's block first holds all of memory";
    EXPECT_FALSE(memory.Allocate(1));
    ASSERT_TRUE(memory.ResizeProgramBlock(kReaderBlockBytes));
    EXPECT_EQ(memory.FreeBytes(), 326'400u);
    EXPECT_TRUE(memory.Allocate(65'536));
    EXPECT_FALSE(memory.Allocate(326'400 - 65'536 + 1)) << "an allocation that does not fit fails";
    EXPECT_EQ(memory.FreeBytes(), 326'400u - 65'536u) << "and takes nothing";
    memory.Free(65'536);
    EXPECT_TRUE(memory.Allocate(326'400));
    EXPECT_FALSE(memory.ResizeProgramBlock(kReaderBlockBytes + 1))
        << "the block cannot grow into allocated memory";
}

}  // namespace
