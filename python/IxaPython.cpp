// The Python module `ixa`: the front door with Python's manners. Units and
// papers are named by strings ("mm", "A4"), options are keyword arguments,
// boxes are (x, y, width, height) tuples, errors are ixa.Error, and a writer
// is a context manager (an unsaved recording goes, with its temporary files,
// when the writer is collected).
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>

#include "IxaReport.h"
#include "IxaReportWriter.h"
#include "platform/base/IxaErrors.h"

namespace py = pybind11;
using namespace ixa;

namespace {

using TBox = std::tuple<double, double, double, double>;

// The numbers pass through unchanged, in the tuple order x, y, width, height; nothing is converted
// or checked here.
Box BoxOf(const TBox& b) {
  Box box;
  box.X = std::get<0>(b);
  box.Y = std::get<1>(b);
  box.Width = std::get<2>(b);
  box.Height = std::get<3>(b);
  return box;
}

template <class T>
T Named(const std::map<std::string, T>& names, const std::string& name, const char* what) {
  // The match is exact, case included: "a4" does not find "A4". The functions below that turn a
  // Python string into an enum value all come through here, so they fail in the same way.
  const auto it = names.find(name);
  if (it != names.end()) return it->second;
  std::string known;
  // The map is ordered by key, so the list of known names comes out sorted. The unit "cm" gives:
  // unknown unit "cm" (known: in, mm, pt).
  for (const auto& [key, value] : names) known += (known.empty() ? "" : ", ") + key;
  // Python sees this as ValueError, not as ixa.Error: a wrong name is a mistake in the call and
  // not a failure of the library.
  throw py::value_error("unknown " + std::string(what) + " \"" + name + "\" (known: " + known + ")");
}

Unit UnitOf(const std::string& name) {
  // The table is built on the first call and kept for later ones, as in the other name functions.
  static const std::map<std::string, Unit> kNames{{"pt", Unit::Point}, {"mm", Unit::Millimetre}, {"in", Unit::Inch}};
  return Named(kNames, name, "unit");
}

Paper PaperOf(const std::string& name) {
  // Only named sheets stand here; a sheet of another size goes through the size keyword, see
  // SetupOf.
  static const std::map<std::string, Paper> kNames{{"A2", Paper::A2},          {"A3", Paper::A3},
                                                   {"A4", Paper::A4},          {"A5", Paper::A5},
                                                   {"A6", Paper::A6},          {"B4", Paper::B4},
                                                   {"B5", Paper::B5},          {"Letter", Paper::Letter},
                                                   {"Legal", Paper::Legal},    {"Executive", Paper::Executive},
                                                   {"Tabloid", Paper::Tabloid}};
  return Named(kNames, name, "paper");
}

Align AlignOf(const std::string& name) {
  // Both spellings of centre lead to the same value, and both appear in the list of known names
  // when a lookup fails.
  static const std::map<std::string, Align> kNames{{"left", Align::Left},
                                                   {"centre", Align::Centre},
                                                   {"center", Align::Centre},
                                                   {"right", Align::Right},
                                                   {"justify", Align::Justify}};
  return Named(kNames, name, "alignment");
}

// A page's setup from new_page's or set_default_page's keywords; a size
// makes it a custom paper, in size_unit or the writer's own unit.
PageSetup SetupOf(const ReportWriter& w, const std::string& paper, bool landscape, int tray,
                  const std::optional<std::string>& duplex, int copies,
                  const std::optional<std::tuple<double, double>>& size, const std::optional<std::string>& sizeUnit) {
  PageSetup s;
  // A size wins over the paper name, which is then not even looked up. With size (100, 50) and no
  // size_unit, a writer made with unit "mm" gets a sheet of 100 by 50 millimetres.
  if (size) {
    s = PageSetup::Custom(std::get<0>(*size), std::get<1>(*size), sizeUnit ? UnitOf(*sizeUnit) : w.Units());
  } else {
    s.PaperSize = PaperOf(paper);
  }
  // Set after both branches, because the custom branch replaces the whole setup and would discard
  // anything stored before it.
  s.PageOrientation = landscape ? Orientation::Landscape : Orientation::Portrait;
  s.Tray = tray;
  // Without a duplex keyword Sides keeps the value PageSetup starts with, which need not be the
  // same as asking for "printer".
  if (duplex) {
    static const std::map<std::string, Duplex> kNames{{"printer", Duplex::Printer},
                                                      {"simplex", Duplex::Simplex},
                                                      {"long-edge", Duplex::LongEdge},
                                                      {"short-edge", Duplex::ShortEdge}};
    s.Sides = Named(kNames, *duplex, "duplex");
  }
  s.Copies = copies;
  return s;
}

Shade ShadeOf(const std::string& name) {
  // The keys are Python's spelling with hyphens; shade_rectangle uses "medium" when no shade is
  // named.
  static const std::map<std::string, Shade> kNames{{"very-dark", Shade::VeryDark},       {"dark", Shade::Dark},
                                                   {"medium-dark", Shade::MediumDark},   {"medium", Shade::Medium},
                                                   {"medium-light", Shade::MediumLight}, {"light", Shade::Light}};
  return Named(kNames, name, "shade");
}

// Picture data from exactly one of a path and bytes.
void CheckOnePicture(const std::optional<std::string>& path, const std::optional<py::bytes>& data) {
  // The two answers are equal in both wrong cases, when path and data are both given and when
  // neither is. After this check a caller that finds no path may dereference data without another
  // test.
  if (path.has_value() == data.has_value()) throw py::value_error("give a picture's path or its data, one of them");
}

ReportFormat FormatOf(const std::string& name) {
  // These keys also serve as file extensions: convert passes the end of the output name when no
  // format is given. PostScript is therefore "ps", and an extension in capitals is not matched.
  static const std::map<std::string, ReportFormat> kNames{{"pdf", ReportFormat::Pdf},
                                                          {"png", ReportFormat::Png},
                                                          {"svg", ReportFormat::Svg},
                                                          {"ps", ReportFormat::PostScript}};
  return Named(kNames, name, "format");
}

// A report page as PNG bytes, through a private temporary folder.
py::bytes PagePng(Report& report, int page, int dpi) {
  // An empty TMPDIR counts as unset; otherwise the folder would be made directly under the root.
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ixa-py-XXXXXX";
  // mkdtemp replaces the six X in place and returns a pointer into pattern, so pattern has to stay
  // alive and unchanged while folder is in use. The new folder is open to the current user only.
  char* folder = ::mkdtemp(pattern.data());
  // The message names the parent folder alone: "/tmp/ixa-py-XXXXXX" is cut at its last slash to
  // "/tmp".
  if (folder == nullptr) throw EIxaError("cannot make a temporary folder in " + pattern.substr(0, pattern.rfind('/')));
  const std::string png = std::string(folder) + "/page.png";
  // Clears up on every way out of the function, including an exception from Convert, which is why
  // it is set up before the conversion starts.
  struct TRemove {
    std::string Folder, File;
    ~TRemove() {
      // The file goes first, because rmdir removes only an empty folder.
      std::remove(File.c_str());
      ::rmdir(Folder.c_str());
    }
  } remove{folder, png};
  ConvertOptions options;
  // Just the one page, since a single file name is given and a single picture is returned.
  options.Pages = {page};
  options.Dpi = dpi;
  report.Convert(png, ReportFormat::Png, options);
  // Declared after the remover and so destroyed before it: the file is closed by the time it is
  // deleted. Binary mode and the stream buffer iterators keep every byte as it is, white space
  // included.
  std::ifstream in(png, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  return py::bytes(bytes);
}

}  // namespace

PYBIND11_MODULE(ixa, m) {
  m.doc() = "Write, read and convert IXA reports";
  // Static because the translator below captures nothing and still needs the exception type
  // whenever a call fails, long after this function has returned.
  static py::exception<EIxaError> error(m, "Error");
  // Only EIxaError is caught. Any other exception leaves the lambda again, and pybind11 offers it
  // to its remaining translators, which is how the value errors above become ValueError.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const EIxaError& e) {
      error(e.what());
    }
  });

  // No constructor is bound and the fields are read-only: Python can look at a fit but cannot make
  // or change one.
  py::class_<TextFit>(m, "TextFit")
      .def_readonly("used", &TextFit::Used)
      .def_readonly("lines", &TextFit::Lines)
      .def_readonly("height", &TextFit::Height)
      .def_readonly("complete", &TextFit::Complete);

  // There is no constructor here either: Python gets a canvas from the writer's new_page.
  py::class_<ReportCanvas>(m, "Canvas")
      .def(
          "set_font",
          [](ReportCanvas& c, const std::string& face, int size, bool bold, bool italic, bool underline,
             uint32_t color) {
            // A complete font is built on every call, so options left out go back to their
            // defaults instead of keeping those of the call before: set_font(size=12) after a bold
            // font asks for plain DejaVu Sans in colour 0.
            Font f;
            f.Face = face;
            f.Size = size;
            f.Bold = bold;
            f.Italic = italic;
            f.Underline = underline;
            f.Color = color;
            c.SetFont(f);
          },
          py::arg("face") = "DejaVu Sans", py::arg("size") = 10, py::kw_only(), py::arg("bold") = false,
          py::arg("italic") = false, py::arg("underline") = false, py::arg("color") = 0)
      .def("set_text_color", &ReportCanvas::SetTextColor, py::arg("rgb"))
      .def("set_pen", &ReportCanvas::SetPen, py::arg("rgb"), py::arg("width") = 0.0)
      .def("set_fill", &ReportCanvas::SetFill, py::arg("rgb"))
      .def("no_fill", &ReportCanvas::NoFill)
      .def(
          "text",
          [](ReportCanvas& c, double x, double y, const std::string& text, std::optional<uint32_t> background) {
            // None arrives as an empty optional, which keeps "no background" apart from the colour
            // 0.
            TextOptions o;
            o.Background = background;
            c.Text(x, y, text, o);
          },
          py::arg("x"), py::arg("y"), py::arg("text"), py::kw_only(), py::arg("background") = py::none())
      .def(
          "text_box",
          [](ReportCanvas& c, const TBox& box, const std::string& text, const std::string& align, bool wrap, bool clip,
             bool ellipsis, double line_spacing, std::optional<uint32_t> background) {
            TextBoxOptions o;
            // An unknown alignment raises ValueError here, before anything is drawn.
            o.Alignment = AlignOf(align);
            o.Wrap = wrap;
            o.Clip = clip;
            o.Ellipsis = ellipsis;
            o.LineSpacing = line_spacing;
            o.Background = background;
            // The result goes back to Python, so the caller can see how the text fitted the box.
            return c.TextBox(BoxOf(box), text, o);
          },
          py::arg("box"), py::arg("text"), py::kw_only(), py::arg("align") = "left", py::arg("wrap") = true,
          py::arg("clip") = true, py::arg("ellipsis") = false, py::arg("line_spacing") = 1.0,
          py::arg("background") = py::none())
      .def("text_width", &ReportCanvas::TextWidth, py::arg("text"))
      .def_property_readonly("line_height", [](const ReportCanvas& c) { return c.Metrics().LineHeight; })
      .def_property_readonly("ascent", [](const ReportCanvas& c) { return c.Metrics().Ascent; })
      .def_property_readonly("descent", [](const ReportCanvas& c) { return c.Metrics().Descent; })
      .def("line", &ReportCanvas::Line, py::arg("x1"), py::arg("y1"), py::arg("x2"), py::arg("y2"))
      .def(
          "rectangle", [](ReportCanvas& c, const TBox& box) { c.Rectangle(BoxOf(box)); }, py::arg("box"))
      .def(
          "round_rectangle", [](ReportCanvas& c, const TBox& box, double r) { c.RoundRectangle(BoxOf(box), r); },
          py::arg("box"), py::arg("radius"))
      .def(
          "ellipse", [](ReportCanvas& c, const TBox& box) { c.Ellipse(BoxOf(box)); }, py::arg("box"))
      .def(
          "fill_rectangle", [](ReportCanvas& c, const TBox& box, uint32_t rgb) { c.FillRectangle(BoxOf(box), rgb); },
          py::arg("box"), py::arg("rgb"))
      .def(
          "shade_rectangle",
          [](ReportCanvas& c, const TBox& box, const std::string& shade) {
            // Both arguments are worked out before the call, so an unknown shade draws nothing.
            c.ShadeRectangle(BoxOf(box), ShadeOf(shade));
          },
          py::arg("box"), py::arg("shade") = "medium")
      .def(
          "check_box",
          [](ReportCanvas& c, const TBox& box, bool checked, uint32_t rgb) { c.CheckBox(BoxOf(box), checked, rgb); },
          py::arg("box"), py::arg("checked"), py::arg("rgb") = 0)
      .def(
          "picture",
          [](ReportCanvas& c, const TBox& box, std::optional<std::string> path, std::optional<py::bytes> data,
             bool keep_aspect) {
            // Has to come first: the branch without a path dereferences data, which is valid only
            // because this check has refused the case where both are missing.
            CheckOnePicture(path, data);
            PictureOptions o;
            o.KeepAspect = keep_aspect;
            if (path) {
              c.Picture(BoxOf(box), *path, o);
            } else {
              // A copy of the Python bytes that lives through the call, so the pointer passed on
              // stays valid. The size goes with it because picture data may contain zero bytes.
              const std::string bytes = *data;
              c.PictureBytes(BoxOf(box), bytes.data(), bytes.size(), o);
            }
          },
          py::arg("box"), py::kw_only(), py::arg("path") = py::none(), py::arg("data") = py::none(),
          py::arg("keep_aspect") = true)
      .def(
          "picture_at",
          [](ReportCanvas& c, double x, double y, std::optional<std::string> path, std::optional<py::bytes> data) {
            // The same rule as for picture. With only a corner given there is no box to fit, hence
            // no keep_aspect option.
            CheckOnePicture(path, data);
            if (path) {
              c.Picture(x, y, *path);
            } else {
              const std::string bytes = *data;
              c.PictureBytes(x, y, bytes.data(), bytes.size());
            }
          },
          py::arg("x"), py::arg("y"), py::kw_only(), py::arg("path") = py::none(), py::arg("data") = py::none())
      .def(
          "rich_text",
          [](ReportCanvas& c, const TBox& box, const std::string& rtf, int start) {
            // Of the result only Next is handed to Python; the other fields are dropped.
            return c.RichText(BoxOf(box), rtf, start).Next;
          },
          py::arg("box"), py::arg("rtf"), py::kw_only(), py::arg("start") = 0)
      .def(
          "barcode",
          [](ReportCanvas& c, const TBox& box, const std::string& data, const std::string& kind, uint32_t color,
             bool vertical, double ratio) {
            BarcodeOptions o;
            o.Ratio = ratio;
            // Looked up before drawing: the kind "qr" raises ValueError with the known names
            // code39 and i2of5, and the canvas is left alone.
            static const std::map<std::string, BarcodeKind> kNames{{"code39", BarcodeKind::Code39},
                                                                   {"i2of5", BarcodeKind::Interleaved2of5}};
            o.Kind = Named(kNames, kind, "bar code kind");
            o.Color = color;
            o.Vertical = vertical;
            c.Barcode(BoxOf(box), data, o);
          },
          py::arg("box"), py::arg("data"), py::kw_only(), py::arg("kind") = "code39", py::arg("color") = 0,
          py::arg("vertical") = false, py::arg("ratio") = 2.5);

  py::class_<ReportWriter>(m, "ReportWriter")
      .def(py::init([](const std::string& description, const std::string& unit, int resolution) {
             // The unit name is resolved before the writer is made, so a wrong one raises
             // ValueError and leaves no writer behind. The unit given here is also the one SetupOf
             // falls back on for a size without size_unit.
             return std::make_unique<ReportWriter>(description, UnitOf(unit), resolution);
           }),
           py::arg("description") = "", py::kw_only(), py::arg("unit") = "pt", py::arg("resolution") = 600)
      .def(
          "new_page",
          [](ReportWriter& w, std::optional<std::string> paper, bool landscape, int tray,
             std::optional<std::string> duplex, int copies, std::optional<std::tuple<double, double>> size,
             std::optional<std::string> size_unit) -> ReportCanvas& {
            // Nothing named: the default page.
            if (!paper && !landscape && tray == 0 && !duplex && copies == 1 && !size) return w.NewPage();
            // A single named option leaves the default page aside altogether and starts from A4
            // portrait: after set_default_page("A3"), new_page(copies=2) gives two copies of an A4
            // page. Options passed with their default values, such as tray=0, look the same as
            // options left out, and size_unit without a size does not count. The canvas is
            // returned by reference, and Python keeps the writer alive for as long as the canvas
            // is held.
            return w.NewPage(SetupOf(w, paper.value_or("A4"), landscape, tray, duplex, copies, size, size_unit));
          },
          py::arg("paper") = py::none(), py::kw_only(), py::arg("landscape") = false, py::arg("tray") = 0,
          py::arg("duplex") = py::none(), py::arg("copies") = 1, py::arg("size") = py::none(),
          py::arg("size_unit") = py::none(), py::return_value_policy::reference_internal)
      .def(
          "set_default_page",
          [](ReportWriter& w, const std::string& paper, bool landscape, int tray, std::optional<std::string> duplex,
             int copies, std::optional<std::tuple<double, double>> size, std::optional<std::string> size_unit) {
            // Unlike new_page this has no shortcut: called without arguments it sets A4 portrait,
            // one copy, tray 0.
            w.SetDefaultPage(SetupOf(w, paper, landscape, tray, duplex, copies, size, size_unit));
          },
          py::arg("paper") = "A4", py::kw_only(), py::arg("landscape") = false, py::arg("tray") = 0,
          py::arg("duplex") = py::none(), py::arg("copies") = 1, py::arg("size") = py::none(),
          py::arg("size_unit") = py::none())
      .def_property_readonly("page_count", &ReportWriter::PageCount)
      .def("save", &ReportWriter::Save, py::arg("path"))
      .def(
          "text_width",
          [](const ReportWriter& w, const std::string& text, const std::string& face, int size, bool bold,
             bool italic) {
            // Measures with the font named in the call and needs neither a page nor a canvas, so a
            // layout can be worked out before new_page. Underline and colour are not offered and
            // keep the values Font starts with.
            Font f;
            f.Face = face;
            f.Size = size;
            f.Bold = bold;
            f.Italic = italic;
            return w.TextWidth(text, f);
          },
          py::arg("text"), py::arg("face") = "DejaVu Sans", py::arg("size") = 10, py::kw_only(),
          py::arg("bold") = false, py::arg("italic") = false)
      .def(
          "metrics",
          [](const ReportWriter& w, const std::string& face, int size, bool bold, bool italic) {
            // The defaults are those of text_width, so the two describe the same font when called
            // with the same arguments.
            Font f;
            f.Face = face;
            f.Size = size;
            f.Bold = bold;
            f.Italic = italic;
            const FontMetrics measured = w.Metrics(f);
            return py::make_tuple(measured.Ascent, measured.Descent, measured.LineHeight);
          },
          "(ascent, descent, line height) of a font in the writer's unit", py::arg("face") = "DejaVu Sans",
          py::arg("size") = 10, py::kw_only(), py::arg("bold") = false, py::arg("italic") = false)
      .def(
          "__enter__", [](ReportWriter& w) -> ReportWriter& { return w; }, py::return_value_policy::reference)
      .def("__exit__", [](ReportWriter&, py::args) { return false; });

  py::class_<Report>(m, "Report")
      .def(py::init([](const std::string& path, bool strict) {
             // Strict is off unless asked for, and it can be named only by keyword.
             OpenOptions o;
             o.Strict = strict;
             return std::make_unique<Report>(path, o);
           }),
           py::arg("path"), py::kw_only(), py::arg("strict") = false)
      .def_property_readonly("page_count", &Report::PageCount)
      .def_property_readonly("description", &Report::Description)
      .def(
          "convert",
          [](Report& r, const std::string& output, std::optional<std::string> format, std::vector<int> pages, int dpi,
             int zoom) {
            // A named format wins over the extension. Otherwise the text behind the last dot
            // decides: "out/report.pdf" gives "pdf", while "report" gives an empty name, which
            // FormatOf refuses with the list of known formats.
            std::string f;
            if (format) {
              f = *format;
            } else {
              const size_t dot = output.rfind('.');
              f = dot == std::string::npos ? "" : output.substr(dot + 1);
            }
            ConvertOptions o;
            // An empty list of pages and a dpi of 0 are passed on as they are; their meaning is
            // left to Convert.
            o.Pages = pages;
            o.Dpi = dpi;
            o.Zoom = zoom;
            // The format name is resolved before Convert is entered, so a refused one does not
            // touch the output file.
            r.Convert(output, FormatOf(f), o);
          },
          py::arg("output"), py::kw_only(), py::arg("format") = py::none(), py::arg("pages") = std::vector<int>{},
          py::arg("dpi") = 0, py::arg("zoom") = 100)
      .def("page_png", &PagePng, py::arg("page") = 1, py::kw_only(), py::arg("dpi") = 96)
      .def("check",
           [](Report& r) {
             // Each finding becomes a plain tuple of page, offset and message, in the order Check
             // gives them; an empty list means it reported nothing.
             py::list out;
             for (const Damage& d : r.Check()) out.append(py::make_tuple(d.Page, d.Offset, d.Message));
             return out;
           })
      .def_property_readonly("warnings", [](const Report& r) {
        // Tuples of the same shape as those of check, but taken from what the report already
        // holds. Every read of the property builds a new list, so changing that list in Python
        // leaves the report as it is.
        py::list out;
        for (const Damage& d : r.Warnings()) out.append(py::make_tuple(d.Page, d.Offset, d.Message));
        return out;
      });
}
