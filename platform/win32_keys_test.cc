// Tests of the Windows console's key events as PC keys.
#include "platform/win32_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/pc_keys.h"

namespace pc {
namespace {

// Feeds console key events to MapConsoleKey and compares the PC keys that come out, in order. Most
// checks are rows of one table, each run by the same parameterized body with its own mapper and
// queue, so that no row depends on another. Surrogate pairs have a separate test, because their
// two halves come as two events and the mapper must carry the first to the second. The two
// constants stand for the left-hand keys; the AltGr rows spell out Right Alt with Left Ctrl
// instead.
constexpr uint32_t kCtrl = kLeftCtrlPressed, kAlt = kLeftAltPressed;

struct Case {
  // Becomes the end of the test's name through the generator given to the suite, so it must be
  // unique in the table and hold only letters, digits and underscores, as GoogleTest demands.
  const char* name;
  // Filled by position in the table, so the rows rely on the order of ConsoleKeyEvent's fields.
  ConsoleKeyEvent event;
  // The scan code is in the high byte and the character in the low one: 'x' with scan code 2Dh is
  // 2D78h. A character from 80h up gives one key for each UTF-8 byte, with scan code 0, so E9h is
  // expected as 00C3h, 00A9h. An empty list means that the event must give no key.
  std::vector<uint16_t> keys;
};

class Win32KeysTest : public ::testing::TestWithParam<Case> {};

TEST_P(Win32KeysTest, MapsToPcKeys) {
  ConsoleKeyMapper mapper;
  // MapConsoleKey appends to what the queue holds, so an empty one leaves just this event's keys
  // to compare.
  std::deque<uint16_t> keys;
  MapConsoleKey(mapper, GetParam().event, keys);
  // Copied to a vector because the expected keys are one, and a deque does not compare with it.
  EXPECT_EQ(std::vector<uint16_t>(keys.begin(), keys.end()), GetParam().keys);
}

// Events as the console gives them: key down, repeat, virtual key, scan
// code, character, control state.
INSTANTIATE_TEST_SUITE_P(
    Events, Win32KeysTest,
    ::testing::Values(
        Case{"letter", {true, 1, 'X', 0x2D, 'x', 0}, {0x2D78}},
        Case{"release", {false, 1, 'X', 0x2D, 'x', 0}, {}},
        Case{"repeat", {true, 3, 'A', 0x1E, 'a', 0}, {0x1E61, 0x1E61, 0x1E61}},
        Case{"enter", {true, 1, 0x0D, 0x1C, 0x0D, 0}, {kKeyEnter}},
        Case{"escape", {true, 1, 0x1B, 0x01, 0x1B, 0}, {kKeyEscape}},
        Case{"backspace", {true, 1, 0x08, 0x0E, 0x08, 0}, {kKeyBackspace}},
        Case{"ctrl_backspace", {true, 1, 0x08, 0x0E, 0x7F, kCtrl},
             {kKeyCtrlBackspace}},
        Case{"tab", {true, 1, 0x09, 0x0F, 0x09, 0}, {kKeyTab}},
        Case{"ctrl_h", {true, 1, 'H', 0x23, 0x08, kCtrl}, {0x2308}},
        Case{"ctrl_s", {true, 1, 'S', 0x1F, 0x13, kCtrl}, {0x1F13}},
        // The same keys without their character, as Wine sends Esc: the
        // virtual key tells them; without a scan code, the PC's is taken.
        Case{"enter_by_virtual_key", {true, 1, 0x0D, 0x1C, 0, 0}, {kKeyEnter}},
        Case{"escape_by_virtual_key", {true, 1, 0x1B, 0x01, 0, 0},
             {kKeyEscape}},
        Case{"escape_without_scan", {true, 1, 0x1B, 0, 0, 0}, {kKeyEscape}},
        Case{"backspace_by_virtual_key", {true, 1, 0x08, 0x0E, 0, 0},
             {kKeyBackspace}},
        Case{"ctrl_backspace_by_virtual_key", {true, 1, 0x08, 0x0E, 0, kCtrl},
             {kKeyCtrlBackspace}},
        Case{"tab_by_virtual_key", {true, 1, 0x09, 0x0F, 0, 0}, {kKeyTab}},
        Case{"shift_tab_by_virtual_key", {true, 1, 0x09, 0x0F, 0, kShiftPressed},
             {ExtendedKey(kScanTab)}},
        Case{"ctrl_s_by_virtual_key", {true, 1, 'S', 0x1F, 0, kCtrl}, {0x1F13}},
        Case{"alt_gr_dead_key", {true, 1, 'S', 0x1F, 0,
                                 kRightAltPressed | kLeftCtrlPressed},
             {}},
        Case{"left", {true, 1, 0x25, 0x4B, 0, 0}, {ExtendedKey(kScanLeft)}},
        Case{"ctrl_left", {true, 1, 0x25, 0x4B, 0, kCtrl},
             {ExtendedKey(kScanCtrlLeft)}},
        Case{"right_ctrl_right", {true, 1, 0x27, 0x4D, 0, kRightCtrlPressed},
             {ExtendedKey(kScanCtrlRight)}},
        Case{"home", {true, 1, 0x24, 0x47, 0, 0}, {ExtendedKey(kScanHome)}},
        Case{"end", {true, 1, 0x23, 0x4F, 0, 0}, {ExtendedKey(kScanEnd)}},
        Case{"del", {true, 1, 0x2E, 0x53, 0, 0}, {ExtendedKey(kScanDel)}},
        Case{"f8", {true, 1, 0x77, 0x42, 0, 0}, {ExtendedKey(kScanF8)}},
        Case{"f10", {true, 1, 0x79, 0x44, 0, 0}, {ExtendedKey(kScanF10)}},
        Case{"shift_f1", {true, 1, 0x70, 0x3B, 0, kShiftPressed}, {0x5400}},
        Case{"alt_f1", {true, 1, 0x70, 0x3B, 0, kAlt}, {0x6800}},
        Case{"alt_p", {true, 1, 'P', 0x19, 'p', kAlt},
             {ExtendedKey(kScanAltP)}},
        Case{"alt_p_without_character", {true, 1, 'P', 0x19, 0, kAlt},
             {ExtendedKey(kScanAltP)}},
        Case{"alt_1", {true, 1, '1', 0x02, '1', kAlt}, {0x7800}},
        Case{"alt_gr_character", {true, 1, 'Q', 0x10, '@',
                                  kRightAltPressed | kLeftCtrlPressed},
             {0x1040}},
        Case{"shift_tab", {true, 1, 0x09, 0x0F, 0x09, kShiftPressed},
             {ExtendedKey(kScanTab)}},
        Case{"ctrl_at", {true, 1, '2', 0x03, 0, kCtrl}, {0x0300}},
        Case{"lone_shift", {true, 1, 0x10, 0x2A, 0, kShiftPressed}, {}},
        Case{"lone_alt", {true, 1, 0x12, 0x38, 0, kAlt}, {}},
        Case{"no_character", {true, 1, 0xE5, 0, 0, 0}, {}},
        Case{"e_acute_as_utf8", {true, 1, 0xDE, 0x28, 0xE9, 0},
             {0x00C3, 0x00A9}},
        Case{"euro_as_utf8", {true, 1, 'E', 0x12, 0x20AC,
                              kRightAltPressed | kLeftCtrlPressed},
             {0x00E2, 0x0082, 0x00AC}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// One mapper serves all three calls, since the half character lives there between events. Virtual
// key 0 is neither a named key nor a modifier, so each event is judged by its character alone.
TEST(Win32Keys, SurrogatePairsMakeOneCharacter) {
  ConsoleKeyMapper mapper;
  std::deque<uint16_t> keys;
  // D83Dh is a first half: it is stored in the mapper and gives no key yet.
  MapConsoleKey(mapper, {true, 1, 0, 0, 0xD83D, 0}, keys);
  EXPECT_TRUE(keys.empty());
  // DE00h completes U+1F600, from 10000h + (3Dh << 10) + 200h, whose UTF-8 form is the four bytes
  // expected below, each a key with scan code 0.
  MapConsoleKey(mapper, {true, 1, 0, 0, 0xDE00, 0}, keys);
  EXPECT_EQ(std::vector<uint16_t>(keys.begin(), keys.end()),
            (std::vector<uint16_t>{0xF0, 0x9F, 0x98, 0x80}));
  // A second half without a first is dropped.
  keys.clear();
  // Completing the pair set the stored half back to 0, so the same unit now finds nothing to join.
  // Were the old half kept, it would give the four bytes a second time.
  MapConsoleKey(mapper, {true, 1, 0, 0, 0xDE00, 0}, keys);
  EXPECT_TRUE(keys.empty());
}

}  // namespace
}  // namespace pc
