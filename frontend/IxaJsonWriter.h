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
  const std::string& Text() const { return FText; }

 private:
  void Key(std::string_view key);
  void Quote(std::string_view text);
  std::string FText;
  std::vector<bool> FFirst{true};
};

}  // namespace ixa
