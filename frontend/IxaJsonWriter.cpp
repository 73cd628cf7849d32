#include "frontend/IxaJsonWriter.h"

#include <cmath>
#include <cstdio>

namespace ixa {

void TIxaJsonWriter::Quote(std::string_view text) {
  FText += '"';
  for (unsigned char c : text) {
    switch (c) {
      case '"': FText += "\\\""; break;
      case '\\': FText += "\\\\"; break;
      case '\n': FText += "\\n"; break;
      case '\r': FText += "\\r"; break;
      case '\t': FText += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          FText += buf;
        } else {
          FText += static_cast<char>(c);
        }
    }
  }
  FText += '"';
}

// Inside an object every value has a key; inside an array none has.
void TIxaJsonWriter::Key(std::string_view key) {
  if (!FFirst.back()) FText += ',';
  FFirst.back() = false;
  if (!key.empty()) {
    Quote(key);
    FText += ':';
  }
}

void TIxaJsonWriter::BeginObject(std::string_view key) {
  Key(key);
  FText += '{';
  FFirst.push_back(true);
}
void TIxaJsonWriter::EndObject() {
  FFirst.pop_back();
  FText += '}';
}
void TIxaJsonWriter::BeginArray(std::string_view key) {
  Key(key);
  FText += '[';
  FFirst.push_back(true);
}
void TIxaJsonWriter::EndArray() {
  FFirst.pop_back();
  FText += ']';
}
void TIxaJsonWriter::String(std::string_view key, std::string_view value) {
  Key(key);
  Quote(value);
}
void TIxaJsonWriter::Number(std::string_view key, double value) {
  Key(key);
  if (!std::isfinite(value)) {
    FText += "null";
    return;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", value);
  FText += buf;
}
void TIxaJsonWriter::Integer(std::string_view key, int64_t value) {
  Key(key);
  FText += std::to_string(value);
}
void TIxaJsonWriter::Bool(std::string_view key, bool value) {
  Key(key);
  FText += value ? "true" : "false";
}

}  // namespace ixa
