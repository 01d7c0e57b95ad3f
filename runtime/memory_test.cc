// The memory block: the two areas meet with 1003 or 1007 by the area that
// asked, and the working area is released by marks.
#include "runtime/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "driver/error_guard.h"
#include "runtime/errors.h"
#include "tests/test_pc.h"

namespace {

struct Block {
  explicit Block(size_t size) : bytes(size) { InitMemory(bytes.data(), size); }
  std::vector<uint8_t> bytes;
};

ErrorCode CodeOf(const std::function<void()>& operation) {
  std::optional<RunError> error = ErrorGuard(operation);
  return error ? error->code : 0xFFFF;
}

TEST(Memory, AreasMeetWithTheCodeOfTheAreaThatAsked) {
  TestPc pc;  // the guard's failures need no console, but a raise outside
              // it would end through the diagnostic on this PC
  Block block(1000);
  WorkAllocate(400, 1);
  LastingAllocate(400, 1);
  EXPECT_EQ(WorkFree(), 200u);
  EXPECT_EQ(CodeOf([] { WorkAllocate(201, 1); }), kErrorWorkMemory);
  EXPECT_EQ(CodeOf([] { LastingAllocate(201, 1); }), kErrorLastingMemory);
  // A failed request takes nothing: the rest is still there.
  EXPECT_EQ(WorkFree(), 200u);
  WorkAllocate(100, 1);
  LastingAllocate(100, 1);
  EXPECT_EQ(WorkFree(), 0u);
}

TEST(Memory, WorkingAreaIsReleasedByMarksAndScopes) {
  TestPc pc;
  Block block(4096);
  size_t mark = WorkMark();
  WorkAllocate(100);
  {
    WorkScope scope;
    WorkAllocate(1000);
    EXPECT_GE(WorkMark(), 1100u);
  }
  EXPECT_LT(WorkMark(), 1100u);
  WorkRelease(mark);
  EXPECT_EQ(WorkMark(), 0u);
  EXPECT_EQ(WorkFree(), 4096u);
  // The long-lived area is never released.
  LastingCopy("kept");
  WorkRelease(0);
  EXPECT_EQ(WorkFree(), 4096u - 5);
}

TEST(Memory, AllocationsAreAlignedAndCopiesNulTerminated) {
  TestPc pc;
  Block block(4096);
  WorkAllocate(3, 1);
  void* aligned = WorkAllocate(8, 8);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 8, 0u);
  LastingAllocate(3, 1);
  void* lasting = LastingAllocate(16, 16);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(lasting) % 16, 0u);
  std::string_view copy = WorkCopy("abc");
  EXPECT_EQ(copy, "abc");
  EXPECT_EQ(copy.data()[3], '\0');
  EXPECT_EQ(LastingCopy("").data()[0], '\0');
}

}  // namespace
