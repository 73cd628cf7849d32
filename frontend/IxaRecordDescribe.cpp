/*
 * Turns the record under the cursor into a summary for listings and checks. DescribeRecord has the
 * cursor decode the payload and gets the record back as its own struct type inside a generic
 * lambda, so overloads and templates choose the formatting at compile time. From there the Details
 * overloads make one line of text, or the record's own field list drives TJsonFields, which
 * collects the values and joins them into one JSON object. Nothing is kept between calls except
 * the cursor's progress through the stream.
 */
#include "frontend/IxaRecordDescribe.h"

#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "format/IxaFieldIO.h"
#include "format/IxaRecordCodec.h"
#include "format/IxaRecordCursor.h"
#include "frontend/IxaJsonWriter.h"
#include "platform/text/IxaTextConversion.h"

namespace ixa {
namespace {

std::string RectText(const TRect& r) {
  return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + ")-(" + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom) + ")";
}

// The limit counts UTF-8 bytes without the quotation marks: 60 bytes pass whole, while 61 are cut
// to 57 plus three dots, which makes 60 again.
std::string Quoted(const std::u16string& text) {
  std::string s = Utf16ToUtf8(text);
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return "\"" + s + "\"";
}

// Eight digits and the terminator take 9 of the 16 bytes. Callers cast signed colours to unsigned
// first, so -1 prints as FFFFFFFF.
std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return buf;
}

std::string Point(int32_t x, int32_t y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

// Begins with a space because callers append it straight after other text.
std::string Bytes(const TIxaBlob& blob) { return " data=" + std::to_string(blob.Bytes.size()) + " bytes"; }

// One line of details per record type, from the decoded record.
std::string Details(const TIxaSelectObjectRecord& r) { return "object=" + std::to_string(r.Index); }
// Records with nothing to show still need an overload, since the Details call in DescribeRecord is
// compiled for the record types the cursor hands over, whatever detail is asked for at run time.
std::string Details(const TIxaBeginPageRecord&) { return ""; }
std::string Details(const TIxaEndPageRecord&) { return ""; }
std::string Details(const TIxaSetTextAlignRecord& r) { return "flags=" + std::to_string(r.Flags); }
template <uint16_t T>
std::string Details(const TIxaTextAtRecord<T>& r) {
  return Point(r.X, r.Y) + " " + Quoted(r.Text);
}
template <uint16_t T>
std::string Details(const TIxaPointRecord<T>& r) {
  return Point(r.X, r.Y);
}
std::string Details(const TIxaSetBkColorRecord& r) { return "color=" + Hex(static_cast<uint32_t>(r.Color)); }
std::string Details(const TIxaExtTextoutRecord& r) {
  return Point(r.X, r.Y) + " options=" + std::to_string(r.Options) + " clip=" + RectText(r.Clip) + " " + Quoted(r.Text);
}
std::string Details(const TIxaTextRectRecord& r) {
  return RectText(r.Rect) + " at " + Point(r.X, r.Y) + " " + Quoted(r.Text);
}
template <uint16_t T>
std::string Details(const TIxaRectRecord<T>& r) {
  return RectText(r.Rect);
}
std::string Details(const TIxaRoundRectRecord& r) {
  return RectText(r.Rect) + " corner=" + Point(r.CornerX, r.CornerY);
}
std::string Details(const TIxaDrawRecord& r) {
  return Point(r.X, r.Y) + " kind=" + std::to_string(r.Kind) + Bytes(r.Picture);
}
std::string Details(const TIxaStretchDrawRecord& r) {
  return RectText(r.Rect) + " kind=" + std::to_string(r.Kind) + Bytes(r.Picture);
}
std::string Details(const TIxaShadeRectRecord& r) { return RectText(r.Rect) + " shade=" + std::to_string(r.Shade); }
// The one overload that takes the version itself: the full rectangle is printed only for versions
// that store it. As a non-template it is preferred to the two-argument template below, which would
// otherwise look for a one-argument form.
std::string Details(const TIxaTextJustifyRecord& r, TIxaFormatVersion v) {
  std::string d = RectText(r.Rect) + " at " + Point(r.X, r.Y) + " " + Quoted(r.Text);
  d += r.EndParagraph ? " end-of-paragraph" : "";
  if (v.HasJustifyFullRect()) d += " full=" + RectText(r.FullRect);
  return d;
}
std::string Details(const TIxaDrawBitmapRecord& r) { return Point(r.X, r.Y) + Bytes(r.Bitmap); }
std::string Details(const TIxaStretchDrawBitmapRecord& r) { return RectText(r.Rect) + Bytes(r.Bitmap); }
std::string Details(const TIxaRtfDrawRecord& r) {
  return RectText(r.Rect) + (r.SetDefaultFont ? " default-font" : "") + " range=" + std::to_string(r.StartPos) + ".." +
         std::to_string(r.EndPos) + Bytes(r.RichText);
}
std::string Details(const TIxaDrawCheckBoxRecord& r) {
  return RectText(r.Rect) + " style=" + std::to_string(r.Style) + " color=" + Hex(static_cast<uint32_t>(r.Color)) +
         " thickness=" + std::to_string(r.Thickness);
}
// Prints all four coordinate pairs, whatever the shape number is.
std::string Details(const TIxaDrawShapeTypeRecord& r) {
  std::string d = "shape=" + std::to_string(r.Shape);
  for (int i = 0; i < 4; ++i) d += " " + Point(r.X[i], r.Y[i]);
  return d;
}
std::string Details(const TIxaPolyDrawTypeRecord& r) {
  return "kind=" + std::to_string(r.Kind) + " points=" + std::to_string(r.Points.Count);
}
template <uint16_t T>
std::string Details(const TIxaBarcodeRecord<T>& r) {
  return Point(r.Left, r.Top) + " size=" + std::to_string(r.Width) + "x" + std::to_string(r.Height) +
         " narrow=" + std::to_string(r.NarrowWidth) + " wide=" + std::to_string(r.WideWidth) +
         (r.Inches ? " inches" : "") + (r.Vertical ? " vertical" : "") + " " + Quoted(r.BarData);
}
std::string Details(const TIxaPrinterInfoRecord&) { return ""; }
std::string Details(const TIxaPrinterSetupRecord& r) { return "length=" + std::to_string(r.Setup.Length); }

// Lets DescribeRecord pass the version for every record type, dropping it where the text does not
// depend on it. One-argument overloads have to be declared above this template: they live in the
// unnamed namespace, where argument-dependent lookup at instantiation would not find later ones.
template <class R>
std::string Details(const R& r, TIxaFormatVersion) {
  return Details(r);
}

// Writes a decoded record's fields as one JSON object, walking the record's
// own field list: each key is the field's name there in camel case ("clip
// rectangle" -> "clipRectangle"), and a name the list gives more than once
// (the four corners of a shape) holds an array of the values in file order.
class TJsonFields {
 public:
  explicit TJsonFields(TIxaFormatVersion version) : FVersion(version) {}

  TIxaFormatVersion Version() const { return FVersion; }
  // Like the other typed methods, this is called from a record's field list and passes Add a
  // function that writes the bare value; the key is joined to it only in Json. The lambdas may
  // capture by reference because Add runs them before it returns.
  void I16(int16_t v, std::string_view what) {
    Add(what, [&](TIxaJsonWriter& j) { j.Integer("", v); });
  }
  void U16(uint16_t v, std::string_view what) {
    Add(what, [&](TIxaJsonWriter& j) { j.Integer("", v); });
  }
  void I32(int32_t v, std::string_view what) {
    Add(what, [&](TIxaJsonWriter& j) { j.Integer("", v); });
  }
  // As drawn, with the stored value beside it (a system colour is a
  // number of its own).
  void Colour(int32_t v, std::string_view what) {
    Add(what, [&](TIxaJsonWriter& j) { j.String("", JsonColour(v)); });
    // A field named "fill color" would give the keys "fillColor" and "fillColorValue".
    Add(std::string(what) + " value", [&](TIxaJsonWriter& j) { j.Integer("", v); });
  }
  void Bool(uint8_t v, std::string_view what) {
    // The stored byte counts as true for any value but 0, so 1 and 255 both give true.
    Add(what, [&](TIxaJsonWriter& j) { j.Bool("", v != 0); });
  }
  void Rect(const TRect& r, std::string_view what) {
    Add(what, [&](TIxaJsonWriter& j) {
      j.BeginObject();
      j.Integer("left", r.Left);
      j.Integer("top", r.Top);
      j.Integer("right", r.Right);
      j.Integer("bottom", r.Bottom);
      j.EndObject();
    });
  }
  void String(const std::u16string& t, std::string_view what) {
    Add(what, [&](TIxaJsonWriter& j) { j.String("", Utf16ToUtf8(t)); });
  }
  void CountedText(const std::u16string& t, std::string_view what) { String(t, what); }
  // The bytes of a picture or of rich text are not shown, only how many.
  void Blob(const TIxaBlob& b, std::string_view what) {
    Add(what, [&](TIxaJsonWriter& j) {
      j.BeginObject();
      j.Integer("bytes", static_cast<int64_t>(b.Bytes.size()));
      j.EndObject();
    });
  }
  void Points(const TIxaPointList& p, std::string_view what) {
    // Two keys come from one list: for a field named "points" they are "pointsCount", taken from
    // the Count member, and "points", an array with one object for each point held. An empty list
    // still gives an empty array.
    Add(std::string(what) + " count", [&](TIxaJsonWriter& j) { j.Integer("", p.Count); });
    Add(what, [&](TIxaJsonWriter& j) {
      j.BeginArray();
      for (const TPoint& point : p.Points) {
        j.BeginObject();
        j.Integer("x", point.X);
        j.Integer("y", point.Y);
        j.EndObject();
      }
      j.EndArray();
    });
  }
  // The only fixed block is the printer information of old files.
  template <size_t N>
  void FixedBytes(const std::array<uint8_t, N>& bytes, std::string_view what) {
    // A field list with a fixed block of another size stops the build here, instead of having its
    // bytes decoded as printer information.
    static_assert(N == TIxaFilePrinterInfo::ByteSize);
    const TIxaFilePrinterInfo pi = DecodeRecord<TIxaFilePrinterInfo>(bytes);
    Add(what, [&](TIxaJsonWriter& j) {
      j.BeginObject();
      j.Integer("orientation", pi.Orientation);
      j.Integer("paper", pi.PaperSize);
      j.Number("lengthInches", pi.Length);
      j.Number("widthInches", pi.Width);
      j.Integer("scale", pi.Scale);
      j.Integer("copies", pi.Copies);
      j.Integer("bin", pi.Source);
      j.Integer("printQuality", pi.PrintQuality);
      j.Integer("color", pi.Color);
      j.Integer("duplex", pi.Duplex);
      j.Integer("yResolution", pi.YResolution);
      j.Integer("trueTypeOption", pi.TTOption);
      j.Bool("collated", pi.CollatedCopies);
      j.EndObject();
    });
  }
  // The items are the printer setup's own; the page's setup shows them read.
  void SetupItems(const TIxaSetupItems& s, std::string_view what) {
    Add(std::string(what) + " length", [&](TIxaJsonWriter& j) { j.Integer("", s.Length); });
  }
  // A field the file's version does not store is not shown.
  template <class T>
  void Absent(const T&, const T&) {}

  // Joins the collected values, with keys in the order they were first added. The values are
  // already JSON text, so they go in raw; writing them as strings would quote them a second time.
  std::string Json() const {
    TIxaJsonWriter j;
    j.BeginObject();
    for (const auto& [key, values] : FFields) {
      // A name met once holds its value directly and only a repeated one becomes an array, so the
      // number of values decides the form a reader of the JSON sees.
      if (values.size() == 1) {
        j.Raw(key, values.front());
        continue;
      }
      j.BeginArray(key);
      for (const std::string& v : values) j.Raw("", v);
      j.EndArray();
    }
    j.EndObject();
    return j.Text();
  }

 private:
  // A space is dropped and raises the next character if that is a to z; anything else is copied
  // unchanged and still ends the effect. Several spaces act as one, so "setup  length" gives
  // "setupLength".
  static std::string CamelCase(std::string_view what) {
    std::string key;
    bool upper = false;
    for (const char c : what) {
      if (c == ' ') {
        upper = true;
        continue;
      }
      key += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      upper = false;
    }
    return key;
  }
  template <class Write>
  void Add(std::string_view what, Write&& write) {
    // Each value gets a writer of its own, because whether it will stand alone or in an array is
    // not known until the whole field list has been walked.
    TIxaJsonWriter j;
    write(j);
    const std::string key = CamelCase(what);
    // Keys are compared after conversion, so two names that convert to the same key share one
    // entry.
    for (auto& [k, values] : FFields)
      if (k == key) {
        values.push_back(j.Text());
        return;
      }
    FFields.push_back({key, {j.Text()}});
  }

  TIxaFormatVersion FVersion;
  // Key and its values as JSON text. A vector with a linear search keeps the order of the field
  // list, which a sorted map would lose.
  std::vector<std::pair<std::string, std::vector<std::string>>> FFields;
};

}  // namespace

// Read returns false when the type has no layout, and the summary is then filled in below instead
// of by the lambda. An exception from a field that runs past the end passes through to the caller,
// who gets no summary at all.
TIxaRecordSummary DescribeRecord(TIxaRecordCursor& records, TIxaRecordDetail detail) {
  const TIxaFormatVersion v = records.Version();
  const bool named = detail != TIxaRecordDetail::StructureOnly;
  TIxaRecordSummary r;
  r.Offset = records.At();
  r.Type = records.Type();
  if (named) r.Name = RecordTypeName(r.Type);
  const bool known = records.Read([&](const auto& record) {
    using R = std::decay_t<decltype(record)>;
    // Decided at compile time, since other record types need not have an Index; for them
    // ObjectIndex stays -1.
    if constexpr (std::is_same_v<R, TIxaSelectObjectRecord>) r.ObjectIndex = record.Index;
    if (detail == TIxaRecordDetail::Full) r.Details = Details(record, v);
    if (detail == TIxaRecordDetail::Typed) {
      TJsonFields fields(v);
      // The record type names its own fields, so a field added to its list appears in the JSON
      // without a change here.
      R::Fields(record, fields);
      r.Fields = fields.Json();
    }
  });
  // Set whatever the detail, so even a StructureOnly summary has a name and details for an unknown
  // type. The empty object keeps Fields valid JSON for Typed callers.
  if (!known) {
    r.Known = false;
    r.Name = "unknown";
    r.Details = "type " + std::to_string(r.Type);
    r.Fields = "{}";
  }
  return r;
}

}  // namespace ixa
