// A small streaming JSON writer for the tools' --json output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ixa {

class TIxaJsonWriter {
 public:
  void BeginObject(std::string_view key = {});
  void EndObject();
  void BeginArray(std::string_view key = {});
  void EndArray();
  void String(std::string_view key, std::string_view value);
  void Number(std::string_view key, double value);
  void Integer(std::string_view key, int64_t value);
  void Bool(std::string_view key, bool value);
  // A value already written as JSON (by another writer), taken as it is.
  void Raw(std::string_view key, std::string_view json);
  const std::string& Text() const { return FText; }

 private:
  void Key(std::string_view key);
  void Quote(std::string_view text);
  std::string FText;
  std::vector<bool> FFirst{true};
};

// A stored colour (a TColor: RGB, or a system colour) as it is drawn:
// "#RRGGBB".
std::string JsonColour(int32_t color);

// "widthMm", "lengthMm", "widthPt", "lengthPt" (the names given) of a sheet
// measured in inches: millimetres to a tenth, points to a hundredth.
void JsonPaperSize(TIxaJsonWriter& j, double widthInches, double lengthInches, std::string_view width = "width",
                   std::string_view length = "length");

}  // namespace ixa
