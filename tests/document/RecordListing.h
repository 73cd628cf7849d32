// Lists the records of one page as text, read through the record codec, so
// that tests can compare what two documents hold.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "document/IxaFile.h"
#include "format/IxaRecordCodec.h"
#include "format/IxaRecordCursor.h"
#include "platform/streams/IxaStream.h"
#include "platform/text/IxaTextConversion.h"

namespace ixa::test {

inline std::string RectText(const TRect& r) {
  return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom) + ")";
}

// Writes each field of a decoded record as text, in file order.
class TFieldLister {
 public:
  // Holds a reference to the caller's line, which must outlive the lister.
  explicit TFieldLister(std::string& line) : FLine(line) {}

  // Fixed at the current version, not the document's own, so that pages loaded from files of
  // different versions are listed in one form.
  TIxaFormatVersion Version() const { return {IxaFileVersion}; }
  void I16(int16_t v, std::string_view) { Add(" " + std::to_string(v)); }
  void U16(uint16_t v, std::string_view) { Add(" " + std::to_string(v)); }
  void I32(int32_t v, std::string_view what) {
    if (what != "record size") Add(" " + std::to_string(v));  // a size, not content
  }
  void Colour(int32_t v, std::string_view what) { I32(v, what); }
  void Bool(uint8_t v, std::string_view what) {
    // Keyed by the label passed along with the field. A label missing here makes at() throw, so a
    // new Bool field needs its pair of words added. Any nonzero value counts as yes.
    static const std::map<std::string_view, std::pair<const char*, const char*>> words = {
        {"end of paragraph", {" end", " more"}},
        {"default font", {" deffont", " own"}},
        {"inches", {" in", " px"}},
        {"vertical", {" v", " h"}}};
    const auto& [yes, no] = words.at(what);
    Add(v ? yes : no);
  }
  void Rect(const TRect& r, std::string_view) { Add(" " + RectText(r)); }
  void String(const std::u16string& t, std::string_view) { Add(" '" + Utf16ToUtf8(t) + "'"); }
  void CountedText(const std::u16string& t, std::string_view) { String(t, {}); }
  void Blob(const TIxaBlob& b, std::string_view) {
    // Bytes 1 and 2 give " blob2:1.2."; the count comes first.
    std::string t = " blob" + std::to_string(b.Bytes.size()) + ":";
    for (uint8_t byte : b.Bytes) t += std::to_string(byte) + ".";
    Add(t);
  }
  void Points(const TIxaPointList& p, std::string_view) {
    // Count is the stored number, printed apart from the points so that a mismatch between the two
    // shows up.
    Add(" n" + std::to_string(p.Count));
    for (const TPoint& point : p.Points) Add(" " + std::to_string(point.X) + " " + std::to_string(point.Y));
  }
  template <size_t N>
  void FixedBytes(const std::array<uint8_t, N>& bytes, std::string_view) {
    // The bytes are taken to be a printer info record, and only orientation and copies reach the
    // text; a difference in its other fields goes unseen.
    const TIxaFilePrinterInfo pi = DecodeRecord<TIxaFilePrinterInfo>(bytes);
    Add(" orient" + std::to_string(pi.Orientation) + " copies" + std::to_string(pi.Copies));
  }
  void SetupItems(const TIxaSetupItems& s, std::string_view) {
    Add(" L" + std::to_string(s.Length));
    for (uint8_t byte : s.Bytes) Add("." + std::to_string(byte));
  }
  template <class T>
  void Absent(const T&, const T&) {}

 private:
  void Add(const std::string& text) { FLine += text; }
  std::string& FLine;
};

inline std::vector<std::string> ListPage(TIxaIxaFile& doc, int32_t page) {
  std::vector<std::string> out;
  TStream& s = doc.Stream();
  // The cursor moves the document's own stream, so the position is put back before returning.
  const int64_t saved = s.Position();
  TIxaFieldReader in(s, TIxaFieldReader::TSource::RecordStream);
  // Pages count from 1 for the caller but from 0 in PagePosition.
  TIxaRecordCursor records(in, doc.FormatVersion(), doc.PagePosition(page - 1).Pos);
  while (records.Next()) {
    std::string line = std::to_string(records.Type());
    // The generic lambda receives the record as its decoded type, whose static Fields then hands
    // each member to the lister.
    const bool known = records.Read([&](const auto& record) {
      TFieldLister lister(line);
      std::decay_t<decltype(record)>::Fields(record, lister);
    });
    if (!known) line += " ?";
    out.push_back(line);
    // Tested after the push, so the record that ends the page, or the unknown one marked "?", is
    // still the last line listed.
    if (records.AtPageEnd() || !known) break;
  }
  s.SetPosition(saved);
  return out;
}

}  // namespace ixa::test
