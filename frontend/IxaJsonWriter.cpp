/*
 * Builds JSON by appending to one string, so text already written is not revisited. Each value
 * goes through Key first, which settles the comma and the name, and string values then go through
 * Quote. FFirst is a stack with one flag for the top level and one for each open object or array,
 * so each Begin needs its matching End, innermost first. The functions at the end format colours
 * and sheet sizes for such output.
 */
#include "frontend/IxaJsonWriter.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/dc/IxaGdi.h"

namespace ixa {

namespace {

// The length of the well-formed UTF-8 sequence at text[at], 0 when there is
// none: no overlong forms, no surrogates, nothing above U+10FFFF.
size_t Utf8Length(std::string_view text, size_t at) {
  // Past the end this reads 0, which no tail range accepts, so a sequence cut short by the end of
  // the text counts as invalid.
  const auto byte = [&](size_t i) { return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u; };
  const unsigned c = byte(0);
  const auto tail = [&](size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
    return byte(i) >= low && byte(i) <= high;
  };
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return tail(1) ? 2 : 0;
  // The second byte has a narrower range after some lead bytes: E0 80 80 would be overlong, ED A0
  // 80 is the surrogate U+D800, and F4 90 80 80 would be U+110000.
  if (c == 0xE0) return tail(1, 0xA0) && tail(2) ? 3 : 0;
  if (c == 0xED) return tail(1, 0x80, 0x9F) && tail(2) ? 3 : 0;
  if (c >= 0xE1 && c <= 0xEF) return tail(1) && tail(2) ? 3 : 0;
  if (c == 0xF0) return tail(1, 0x90) && tail(2) && tail(3) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return tail(1) && tail(2) && tail(3) ? 4 : 0;
  if (c == 0xF4) return tail(1, 0x80, 0x8F) && tail(2) && tail(3) ? 4 : 0;
  return 0;
}

}  // namespace

// JSON is UTF-8; a file name need not be. A byte that begins no valid
// sequence becomes U+FFFD, as a terminal would show it.
void TIxaJsonWriter::Quote(std::string_view text) {
  FText += '"';
  for (size_t at = 0; at < text.size();) {
    const size_t length = Utf8Length(text, at);
    if (length == 0) {
      FText += "\xEF\xBF\xBD";
      // Skips one byte only, so that valid text right after is kept: E2 82 41 gives two U+FFFD and
      // then A.
      ++at;
      continue;
    }
    if (length > 1) {
      FText.append(text.substr(at, length));
      at += length;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(text[at++]);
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
  // Must follow Key, which reads and clears the parent's flag at the top of the stack.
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
  // JSON has no form for NaN or infinity.
  if (!std::isfinite(value)) {
    FText += "null";
    return;
  }
  char buf[32];
  // Ten significant digits hide binary rounding noise, so 215.9 does not print as
  // 215.90000000000001.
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
void TIxaJsonWriter::Raw(std::string_view key, std::string_view json) {
  Key(key);
  FText.append(json);
}

std::string JsonColour(int32_t color) {
  // A COLORREF keeps red in its lowest byte, so the channels are taken one by one: 0x000000FF
  // gives "#FF0000".
  const COLORREF rgb = ColorToRGB(color);
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", static_cast<unsigned>(GetRValue(rgb)),
                static_cast<unsigned>(GetGValue(rgb)), static_cast<unsigned>(GetBValue(rgb)));
  return buf;
}

void JsonPaperSize(TIxaJsonWriter& j, double widthInches, double lengthInches, std::string_view width,
                   std::string_view length) {
  const auto round = [](double value, double step) { return std::round(value / step) * step; };
  const std::string w(width), l(length);
  // A width of 8.27 inches is 210.058 mm, written as 210.1, and 595.44 points.
  j.Number(w + "Mm", round(widthInches * 25.4, 0.1));
  j.Number(l + "Mm", round(lengthInches * 25.4, 0.1));
  j.Number(w + "Pt", round(widthInches * 72.0, 0.01));
  j.Number(l + "Pt", round(lengthInches * 72.0, 0.01));
}

}  // namespace ixa
