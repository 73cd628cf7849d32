// Numbers typed into the dialogs.
#include "viewer/IxaIntegerText.h"

#include <gtest/gtest.h>

namespace ixa {
namespace {

TEST(IntegerTextTest, Numbers) {
  EXPECT_EQ(StrToInt("12"), 12);
  EXPECT_EQ(StrToInt("-3"), -3);
  EXPECT_EQ(StrToInt("+7"), 7);
  // Leading zeros do not switch the base: read as octal, 042 would be 34.
  EXPECT_EQ(StrToInt("000042"), 42);
}

TEST(IntegerTextTest, AnythingElseIsRefusedWithItsText) {
  // The eleven-digit number is all digits but beyond the 32-bit range, and it is refused with the
  // same message as text that is no number.
  for (const char* text : {"", " ", "1 2", "abc", "3x", "99999999999", "--1"}) {
    try {
      StrToInt(text);
      // Reached only if StrToInt returns instead of throwing.
      ADD_FAILURE() << text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' is not a valid integer value");
    }
  }
}

TEST(IntegerTextTest, TrailingSpacesAndBlanks) {
  EXPECT_EQ(TrimTrailing("2   "), "2");
  EXPECT_EQ(TrimTrailing("   "), "");
  EXPECT_TRUE(IsBlank(""));
  EXPECT_TRUE(IsBlank("   "));
  EXPECT_FALSE(IsBlank(" 1 "));
}

}  // namespace
}  // namespace ixa
