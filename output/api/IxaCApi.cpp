// The C API: each function turns its handles back into the front door's
// objects, and every exception into a status and the thread's last error.
#include "output/api/ixa.h"

#include <exception>
#include <new>
#include <string>
#include <vector>

#include "output/api/IxaReport.h"
#include "output/api/IxaReportWriter.h"
#include "platform/base/IxaErrors.h"

// The object behind a report handle: ixa_report_open makes it with new and ixa_report_close
// deletes it. Text handed out as a plain pointer has to live in here, since C callers are given no
// string to free.
struct ixa_report {
  ixa::Report Report;
  // Mutable because ixa_report_description takes a const handle and still refreshes this copy.
  // Each such call replaces the text, so the pointer from an earlier call must not be used after
  // it.
  mutable std::string Description;  // what ixa_report_description handed out
};
// The object behind a writer handle, made by ixa_writer_new_at and deleted by ixa_writer_free.
// Canvas handles are not wrapped like this; they are bare addresses of ReportCanvas objects.
struct ixa_writer {
  ixa::ReportWriter Writer;
};

namespace {

// One message per thread, so a failure on one thread does not overwrite what another is about to
// read. A call that succeeds does not clear it: only the returned status tells whether the text
// belongs to the last call.
thread_local std::string LastError;

// Hands the status back so that a caller can record the message and leave in one statement, as in
// return Fail(...).
ixa_status Fail(ixa_status status, std::string message) {
  LastError = std::move(message);
  return status;
}

// Runs call with every exception caught: nothing may unwind into C.
template <class Call>
ixa_status Guarded(Call&& call) {
  // The order of the handlers decides the status. std::bad_alloc is itself a std::exception, so it
  // must come before that handler or running out of memory would be reported as IXA_E_INTERNAL;
  // EIxaError comes first so that the library's own refusals give IXA_E_FAILED.
  try {
    call();
    return IXA_OK;
  } catch (const ixa::EIxaError& e) {
    return Fail(IXA_E_FAILED, e.what());
  } catch (const std::bad_alloc&) {
    return Fail(IXA_E_NOMEM, "out of memory");
  } catch (const std::exception& e) {
    return Fail(IXA_E_INTERNAL, e.what());
  } catch (...) {
    return Fail(IXA_E_INTERNAL, "unknown error");
  }
}

// what is the parameter's name as IXA_NEED spells it, so a missing path gives "path is null".
ixa_status Null(const char* what) { return Fail(IXA_E_ARGUMENT, std::string(what) + " is null"); }

// An ixa_canvas is never defined as an object here: the handle is the address of a ReportCanvas,
// cast by ixa_writer_new_page and ixa_writer_begin_page and cast back here. Both directions must
// name the same type; a wrapper struct for canvases would mean changing all of these places
// together.
ixa::ReportCanvas& CanvasOf(ixa_canvas* canvas) { return *reinterpret_cast<ixa::ReportCanvas*>(canvas); }
const ixa::ReportCanvas& CanvasOf(const ixa_canvas* canvas) {
  return *reinterpret_cast<const ixa::ReportCanvas*>(canvas);
}

ixa::Box BoxOf(double x, double y, double width, double height) {
  ixa::Box box;
  box.X = x;
  box.Y = y;
  box.Width = width;
  box.Height = height;
  return box;
}

// The C enumerations to the front door's, or an argument error naming the value.
bool UnitOf(ixa_unit unit, ixa::Unit& u) {
  // A C caller can pass any integer as an enumeration, so the default case is reachable. It leaves
  // u unset and has already recorded the message; the caller must return IXA_E_ARGUMENT at once
  // and not read u. The other converters below follow the same rule.
  switch (unit) {
    case IXA_UNIT_POINT: u = ixa::Unit::Point; return true;
    case IXA_UNIT_MILLIMETRE: u = ixa::Unit::Millimetre; return true;
    case IXA_UNIT_INCH: u = ixa::Unit::Inch; return true;
    default: Fail(IXA_E_ARGUMENT, "unit " + std::to_string(static_cast<int>(unit)) + " is not a unit"); return false;
  }
}

bool AlignOf(ixa_align align, ixa::Align& a) {
  switch (align) {
    case IXA_ALIGN_LEFT: a = ixa::Align::Left; return true;
    case IXA_ALIGN_CENTRE: a = ixa::Align::Centre; return true;
    case IXA_ALIGN_RIGHT: a = ixa::Align::Right; return true;
    case IXA_ALIGN_JUSTIFY: a = ixa::Align::Justify; return true;
    default: Fail(IXA_E_ARGUMENT, "alignment " + std::to_string(static_cast<int>(align)) + " is not one"); return false;
  }
}

// A new kind of bar code needs a case here as well as in the C enumeration, otherwise it is
// refused as an unknown number.
bool BarcodeKindOf(ixa_barcode kind, ixa::BarcodeKind& k) {
  switch (kind) {
    case IXA_BARCODE_CODE39: k = ixa::BarcodeKind::Code39; return true;
    case IXA_BARCODE_I2OF5: k = ixa::BarcodeKind::Interleaved2of5; return true;
    default:
      Fail(IXA_E_ARGUMENT, "bar code kind " + std::to_string(static_cast<int>(kind)) + " is not one");
      return false;
  }
}

// TIxaExportFormat::Txt has no counterpart among these cases, so plain text output cannot be asked
// for through this function.
bool FormatOf(ixa_format format, ixa::ReportFormat& f) {
  switch (format) {
    case IXA_FORMAT_PDF: f = ixa::ReportFormat::Pdf; return true;
    case IXA_FORMAT_PNG: f = ixa::ReportFormat::Png; return true;
    case IXA_FORMAT_SVG: f = ixa::ReportFormat::Svg; return true;
    case IXA_FORMAT_POSTSCRIPT: f = ixa::ReportFormat::PostScript; return true;
    default:
      Fail(IXA_E_ARGUMENT, "format " + std::to_string(static_cast<int>(format)) + " is not a format");
      return false;
  }
}

// The paper number goes through as it is: the writer refuses one it does
// not know, naming it.
bool SetupOf(const ixa_page_setup& c, ixa::PageSetup& s) {
  // On a false return s may be filled in part, with the message already recorded; both callers
  // then give up before using it.
  s.PaperSize = static_cast<ixa::Paper>(c.paper);
  s.CustomWidth = c.width;
  s.CustomLength = c.length;
  // The unit matters for a custom size only. For a named paper size_unit is not looked at, so a
  // value that is no unit does not fail the call.
  if (c.paper == IXA_PAPER_CUSTOM && !UnitOf(c.size_unit, s.CustomUnit)) return false;
  s.PageOrientation = c.landscape ? ixa::Orientation::Landscape : ixa::Orientation::Portrait;
  s.Tray = c.tray;
  switch (c.duplex) {
    case IXA_DUPLEX_PRINTER: s.Sides = ixa::Duplex::Printer; break;
    case IXA_DUPLEX_SIMPLEX: s.Sides = ixa::Duplex::Simplex; break;
    case IXA_DUPLEX_LONG_EDGE: s.Sides = ixa::Duplex::LongEdge; break;
    case IXA_DUPLEX_SHORT_EDGE: s.Sides = ixa::Duplex::ShortEdge; break;
    default:
      Fail(IXA_E_ARGUMENT, "duplex " + std::to_string(static_cast<int>(c.duplex)) + " is not a duplex setting");
      return false;
  }
  s.Copies = c.copies;
  return true;
}

}  // namespace

// Returns from the function it stands in, so it works only where an ixa_status is returned; the
// functions returning void test for null themselves. It expands to an if without else, so an else
// written after it would bind to this hidden if.
#define IXA_NEED(pointer) \
  if ((pointer) == nullptr) return Null(#pointer)

extern "C" {

// The pointer goes into this thread's LastError: the next failure on the same thread may change or
// free the text, so a caller that wants to keep it must copy it. Before the first failure it is an
// empty string, not null.
const char* ixa_last_error(void) { return LastError.c_str(); }

const char* ixa_version(void) { return IXA_VERSION; }

// Clears *report before anything can fail, so after an error the caller holds null and may still
// pass it to ixa_report_close. With strict set, damage makes the handler in the Report constructor
// throw during opening, and the caller gets a status instead of a handle.
ixa_status ixa_report_open(const char* path, int strict, ixa_report** report) {
  IXA_NEED(path);
  IXA_NEED(report);
  *report = nullptr;
  return Guarded([&] {
    ixa::OpenOptions options;
    options.Strict = strict != 0;
    *report = new ixa_report{ixa::Report(path, options), {}};
  });
}

// Null is allowed, as delete ignores it. The texts given out by ixa_report_description and
// ixa_report_damage belong to the report and end with it.
void ixa_report_close(ixa_report* report) { delete report; }

ixa_status ixa_report_page_count(const ixa_report* report, int* count) {
  IXA_NEED(report);
  IXA_NEED(count);
  *count = report->Report.PageCount();
  return IXA_OK;
}

ixa_status ixa_report_convert(ixa_report* report, const char* output, ixa_format format, int dpi) {
  IXA_NEED(report);
  IXA_NEED(output);
  // Zoom 0 stands for 100 percent and a count of 0 for every page; a dpi of 0 is passed on and
  // becomes the format's default in Report::Convert.
  return ixa_report_convert_pages(report, output, format, dpi, 0, nullptr, 0);
}

ixa_status ixa_report_convert_pages(ixa_report* report, const char* output, ixa_format format, int dpi, int zoom,
                                    const int* pages, size_t count) {
  IXA_NEED(report);
  IXA_NEED(output);
  // A null list is an error only when it is said to hold something; with count 0 pages is never
  // read.
  if (count > 0) IXA_NEED(pages);
  ixa::ReportFormat f;
  if (!FormatOf(format, f)) return IXA_E_ARGUMENT;
  return Guarded([&] {
    ixa::ConvertOptions options;
    options.Dpi = dpi;
    // Zero has to be replaced here because Report::Convert refuses a zoom below 1. A negative zoom
    // is passed on and refused there.
    options.Zoom = zoom == 0 ? 100 : zoom;
    // The list is taken as it stands, so {3, 1, 3} asks for three pages in that order, page 3
    // twice. Left empty, Pages means the whole report to Convert.
    if (count > 0) options.Pages.assign(pages, pages + count);
    report->Report.Convert(output, f, options);
  });
}

ixa_status ixa_report_description(const ixa_report* report, const char** description) {
  IXA_NEED(report);
  IXA_NEED(description);
  *description = nullptr;
  return Guarded([&] {
    // The text is first stored in the handle, because the string Description returns is a
    // temporary and a pointer into it would dangle as soon as the statement ended.
    report->Description = report->Report.Description();
    *description = report->Description.c_str();
  });
}

// Plays the whole report. The result is read from the log and not from what Check returns, so
// *count also includes damage met earlier, for example while converting, and gives the range of
// indexes for ixa_report_damage. count may be null.
ixa_status ixa_report_check(ixa_report* report, size_t* count) {
  IXA_NEED(report);
  return Guarded([&] {
    report->Report.Check();
    if (count) *count = report->Report.Warnings().size();
  });
}

// Reads the log without playing anything: a report that was neither checked nor converted has had
// no page played through this API, so 0 does not mean that it is undamaged.
ixa_status ixa_report_damage_count(const ixa_report* report, size_t* count) {
  IXA_NEED(report);
  IXA_NEED(count);
  *count = report->Report.Warnings().size();
  return IXA_OK;
}

ixa_status ixa_report_damage(const ixa_report* report, size_t index, ixa_damage* damage) {
  IXA_NEED(report);
  IXA_NEED(damage);
  const std::vector<ixa::Damage>& all = report->Report.Warnings();
  // Indexes start at 0: with 3 damages in the log, 2 is the last one accepted and 3 gives "damage
  // 3 is outside the 3 met".
  if (index >= all.size())
    return Fail(IXA_E_ARGUMENT, "damage " + std::to_string(index) + " is outside the " + std::to_string(all.size()) +
                                    " met");
  // message points into the report's log and is not a copy. A later check or conversion may
  // rebuild or grow that log, so the text must be copied before such a call. offset is -1 when the
  // message names none.
  damage->page = all[index].Page;
  damage->offset = all[index].Offset;
  damage->message = all[index].Message.c_str();
  return IXA_OK;
}

ixa_status ixa_writer_new(const char* description, ixa_unit unit, ixa_writer** writer) {
  IXA_NEED(writer);
  *writer = nullptr;
  // Without a resolution of its own the writer gets 600, the same as calling ixa_writer_new_at
  // with that value.
  return ixa_writer_new_at(description, unit, 600, writer);
}

ixa_status ixa_writer_new_at(const char* description, ixa_unit unit, int resolution, ixa_writer** writer) {
  IXA_NEED(writer);
  *writer = nullptr;
  ixa::Unit u;
  if (!UnitOf(unit, u)) return IXA_E_ARGUMENT;
  // description is the one pointer that may be null here; it is replaced by an empty text because
  // a std::string must not be built from a null pointer. Should the constructor throw, the new
  // expression frees its memory and *writer stays null.
  return Guarded([&] { *writer = new ixa_writer{ixa::ReportWriter(description ? description : "", u, resolution)}; });
}

void ixa_writer_free(ixa_writer* writer) { delete writer; }

// The short form for paper and orientation alone; every other field keeps the value PageSetup
// starts with. The caller gets a borrowed address: no function here frees a canvas, and it must
// not be used after ixa_writer_free.
ixa_status ixa_writer_new_page(ixa_writer* writer, ixa_paper paper, int landscape, ixa_canvas** canvas) {
  IXA_NEED(writer);
  IXA_NEED(canvas);
  *canvas = nullptr;
  return Guarded([&] {
    ixa::PageSetup setup;
    setup.PaperSize = static_cast<ixa::Paper>(paper);
    setup.PageOrientation = landscape ? ixa::Orientation::Landscape : ixa::Orientation::Portrait;
    *canvas = reinterpret_cast<ixa_canvas*>(&writer->Writer.NewPage(setup));
  });
}

// Meant to run before the caller sets any field, as a struct on a C stack starts with arbitrary
// contents. All fields are zeroed first, which gives portrait, then those whose default is not
// left to zero are set.
void ixa_page_setup_init(ixa_page_setup* setup) {
  if (setup == nullptr) return;
  *setup = ixa_page_setup{};
  setup->paper = IXA_PAPER_A4;
  setup->size_unit = IXA_UNIT_MILLIMETRE;
  setup->duplex = IXA_DUPLEX_PRINTER;
  setup->copies = 1;
}

ixa_status ixa_writer_set_default_page(ixa_writer* writer, const ixa_page_setup* setup) {
  IXA_NEED(writer);
  IXA_NEED(setup);
  ixa::PageSetup s;
  // SetupOf has already recorded which value was wrong, so only the status is left to return.
  if (!SetupOf(*setup, s)) return IXA_E_ARGUMENT;
  return Guarded([&] { writer->Writer.SetDefaultPage(s); });
}

ixa_status ixa_writer_begin_page(ixa_writer* writer, const ixa_page_setup* setup, ixa_canvas** canvas) {
  IXA_NEED(writer);
  IXA_NEED(canvas);
  *canvas = nullptr;
  ixa::PageSetup s;
  // setup may be null here, unlike in ixa_writer_set_default_page. s is then left alone and
  // NewPage is called without a setup, so that the writer chooses the page and not the defaults of
  // an empty PageSetup.
  if (setup != nullptr && !SetupOf(*setup, s)) return IXA_E_ARGUMENT;
  return Guarded([&] {
    ixa::ReportCanvas& page = setup ? writer->Writer.NewPage(s) : writer->Writer.NewPage();
    *canvas = reinterpret_cast<ixa_canvas*>(&page);
  });
}

ixa_status ixa_writer_save(ixa_writer* writer, const char* path) {
  IXA_NEED(writer);
  IXA_NEED(path);
  return Guarded([&] { writer->Writer.Save(path); });
}

// Measures with a font built from the arguments, so no page or canvas is needed first. *width is
// written only after TextWidth has returned; a failure leaves the caller's value.
ixa_status ixa_writer_text_width(const ixa_writer* writer, const char* face, int points, int bold, const char* text,
                                 double* width) {
  IXA_NEED(writer);
  IXA_NEED(face);
  IXA_NEED(text);
  IXA_NEED(width);
  return Guarded([&] {
    ixa::Font font;
    font.Face = face;
    font.Size = points;
    font.Bold = bold != 0;
    *width = writer->Writer.TextWidth(text, font);
  });
}

ixa_status ixa_canvas_set_font(ixa_canvas* canvas, const char* face, int points, int bold, int italic) {
  IXA_NEED(canvas);
  IXA_NEED(face);
  return Guarded([&] { CanvasOf(canvas).SetFont(face, points, bold != 0, italic != 0); });
}

ixa_status ixa_canvas_set_underline(ixa_canvas* canvas, int underline) {
  IXA_NEED(canvas);
  return Guarded([&] {
    // Changes one property by reading the current font, setting the flag and putting the font
    // back, so that face, size, bold and italic stay as they were.
    ixa::Font font = CanvasOf(canvas).CurrentFont();
    font.Underline = underline != 0;
    CanvasOf(canvas).SetFont(font);
  });
}

ixa_status ixa_canvas_set_text_color(ixa_canvas* canvas, uint32_t rgb) {
  IXA_NEED(canvas);
  return Guarded([&] { CanvasOf(canvas).SetTextColor(rgb); });
}

ixa_status ixa_canvas_set_pen(ixa_canvas* canvas, uint32_t rgb, double width) {
  IXA_NEED(canvas);
  return Guarded([&] { CanvasOf(canvas).SetPen(rgb, width); });
}

ixa_status ixa_canvas_set_fill(ixa_canvas* canvas, uint32_t rgb) {
  IXA_NEED(canvas);
  return Guarded([&] { CanvasOf(canvas).SetFill(rgb); });
}

ixa_status ixa_canvas_no_fill(ixa_canvas* canvas) {
  IXA_NEED(canvas);
  return Guarded([&] { CanvasOf(canvas).NoFill(); });
}

ixa_status ixa_canvas_text(ixa_canvas* canvas, double x, double y, const char* text) {
  IXA_NEED(canvas);
  IXA_NEED(text);
  return Guarded([&] { CanvasOf(canvas).Text(x, y, text); });
}

ixa_status ixa_canvas_text_on(ixa_canvas* canvas, double x, double y, const char* text, uint32_t background) {
  IXA_NEED(canvas);
  IXA_NEED(text);
  return Guarded([&] {
    ixa::TextOptions options;
    // Only the low 24 bits count as colour: 0xFF00FF00 becomes 0x00FF00, so a caller's alpha byte
    // does not get into Background.
    options.Background = background & 0xFFFFFF;
    CanvasOf(canvas).Text(x, y, text, options);
  });
}

// The short form of ixa_canvas_text_box_ex, with its default wrapping, clipping and line spacing
// and only the alignment chosen by the caller.
ixa_status ixa_canvas_text_box(ixa_canvas* canvas, double x, double y, double width, double height, const char* text,
                               ixa_align align, size_t* used) {
  IXA_NEED(canvas);
  IXA_NEED(text);
  ixa_text_box_options options;
  ixa_text_box_options_init(&options);
  options.align = align;
  ixa_text_fit fit;
  const ixa_status status = ixa_canvas_text_box_ex(canvas, x, y, width, height, text, &options, &fit);
  // fit is filled only when the call succeeds, so its value must not be read before the status is
  // tested. After a failure *used keeps what the caller had in it.
  if (status == IXA_OK && used) *used = fit.used;
  return status;
}

// Zeroing alone would switch wrapping and clipping off and give a line spacing of 0, so these are
// set afterwards. The ellipsis and the background stay off.
void ixa_text_box_options_init(ixa_text_box_options* options) {
  if (options == nullptr) return;
  *options = ixa_text_box_options{};
  options->align = IXA_ALIGN_LEFT;
  options->wrap = 1;
  options->clip = 1;
  options->line_spacing = 1.0;
}

ixa_status ixa_canvas_text_box_ex(ixa_canvas* canvas, double x, double y, double width, double height,
                                  const char* text, const ixa_text_box_options* options, ixa_text_fit* fit) {
  IXA_NEED(canvas);
  IXA_NEED(text);
  ixa_text_box_options c;
  ixa_text_box_options_init(&c);
  // The caller's options replace the defaults as a whole and are not merged with them: a struct
  // that was only zeroed arrives with wrap 0 and line_spacing 0. Callers should start from
  // ixa_text_box_options_init.
  if (options) c = *options;
  ixa::TextBoxOptions o;
  if (!AlignOf(c.align, o.Alignment)) return IXA_E_ARGUMENT;
  o.Wrap = c.wrap != 0;
  o.Clip = c.clip != 0;
  o.Ellipsis = c.ellipsis != 0;
  o.LineSpacing = c.line_spacing;
  // A flag of its own is needed because 0 is a valid colour, black, and so cannot mean that there
  // is no background.
  if (c.has_background) o.Background = c.background & 0xFFFFFF;
  return Guarded([&] {
    const ixa::TextFit drawn = CanvasOf(canvas).TextBox(BoxOf(x, y, width, height), text, o);
    // fit may be null when the caller only wants the text drawn. It is written after TextBox has
    // returned, so a failure leaves it untouched.
    if (fit) {
      fit->used = drawn.Used;
      fit->lines = drawn.Lines;
      fit->height = drawn.Height;
      fit->complete = drawn.Complete ? 1 : 0;
    }
  });
}

ixa_status ixa_canvas_text_width(const ixa_canvas* canvas, const char* text, double* width) {
  IXA_NEED(canvas);
  IXA_NEED(text);
  IXA_NEED(width);
  return Guarded([&] { *width = CanvasOf(canvas).TextWidth(text); });
}

// The metrics are fetched in full before the first field is written, so a failure does not leave a
// mixture of old and new values.
ixa_status ixa_canvas_font_metrics(const ixa_canvas* canvas, ixa_font_metrics* metrics) {
  IXA_NEED(canvas);
  IXA_NEED(metrics);
  return Guarded([&] {
    const ixa::FontMetrics m = CanvasOf(canvas).Metrics();
    metrics->ascent = m.Ascent;
    metrics->descent = m.Descent;
    metrics->line_height = m.LineHeight;
  });
}

ixa_status ixa_canvas_line(ixa_canvas* canvas, double x1, double y1, double x2, double y2) {
  IXA_NEED(canvas);
  return Guarded([&] { CanvasOf(canvas).Line(x1, y1, x2, y2); });
}

ixa_status ixa_canvas_rectangle(ixa_canvas* canvas, double x, double y, double width, double height) {
  IXA_NEED(canvas);
  return Guarded([&] { CanvasOf(canvas).Rectangle(BoxOf(x, y, width, height)); });
}

ixa_status ixa_canvas_ellipse(ixa_canvas* canvas, double x, double y, double width, double height) {
  IXA_NEED(canvas);
  return Guarded([&] { CanvasOf(canvas).Ellipse(BoxOf(x, y, width, height)); });
}

ixa_status ixa_canvas_round_rectangle(ixa_canvas* canvas, double x, double y, double width, double height,
                                      double corner_radius) {
  IXA_NEED(canvas);
  return Guarded([&] { CanvasOf(canvas).RoundRectangle(BoxOf(x, y, width, height), corner_radius); });
}

ixa_status ixa_canvas_fill_rectangle(ixa_canvas* canvas, double x, double y, double width, double height,
                                     uint32_t rgb) {
  IXA_NEED(canvas);
  return Guarded([&] { CanvasOf(canvas).FillRectangle(BoxOf(x, y, width, height), rgb); });
}

ixa_status ixa_canvas_shade_rectangle(ixa_canvas* canvas, double x, double y, double width, double height,
                                      ixa_shade shade) {
  IXA_NEED(canvas);
  // The shade is cast and not translated by a switch, so ixa_shade and ixa::Shade must keep the
  // same numbers in the same order. A shade added beyond either end also needs this range widened.
  if (shade < IXA_SHADE_VERY_DARK || shade > IXA_SHADE_LIGHT)
    return Fail(IXA_E_ARGUMENT, "shade " + std::to_string(static_cast<int>(shade)) + " is not a shade");
  return Guarded(
      [&] { CanvasOf(canvas).ShadeRectangle(BoxOf(x, y, width, height), static_cast<ixa::Shade>(shade)); });
}

ixa_status ixa_canvas_check_box(ixa_canvas* canvas, double x, double y, double width, double height, int checked,
                                uint32_t rgb) {
  IXA_NEED(canvas);
  return Guarded([&] { CanvasOf(canvas).CheckBox(BoxOf(x, y, width, height), checked != 0, rgb); });
}

ixa_status ixa_canvas_picture(ixa_canvas* canvas, double x, double y, double width, double height, const char* path) {
  IXA_NEED(canvas);
  IXA_NEED(path);
  return Guarded([&] { CanvasOf(canvas).Picture(BoxOf(x, y, width, height), path); });
}

ixa_status ixa_canvas_picture_bytes(ixa_canvas* canvas, double x, double y, double width, double height,
                                    const void* data, size_t size) {
  IXA_NEED(canvas);
  return Guarded([&] { CanvasOf(canvas).PictureBytes(BoxOf(x, y, width, height), data, size); });
}

ixa_status ixa_canvas_picture_stretched(ixa_canvas* canvas, double x, double y, double width, double height,
                                        const char* path) {
  IXA_NEED(canvas);
  IXA_NEED(path);
  ixa::PictureOptions options;
  // Makes the picture take the width and height of the box even when its own proportions differ;
  // ixa_canvas_picture leaves KeepAspect at its default.
  options.KeepAspect = false;
  return Guarded([&] { CanvasOf(canvas).Picture(BoxOf(x, y, width, height), path, options); });
}

ixa_status ixa_canvas_picture_bytes_stretched(ixa_canvas* canvas, double x, double y, double width, double height,
                                              const void* data, size_t size) {
  IXA_NEED(canvas);
  ixa::PictureOptions options;
  options.KeepAspect = false;
  return Guarded([&] { CanvasOf(canvas).PictureBytes(BoxOf(x, y, width, height), data, size, options); });
}

// Uses the Picture overload that takes a position and no box, so the caller does not choose the
// size.
ixa_status ixa_canvas_picture_at(ixa_canvas* canvas, double x, double y, const char* path) {
  IXA_NEED(canvas);
  IXA_NEED(path);
  return Guarded([&] { CanvasOf(canvas).Picture(x, y, path); });
}

ixa_status ixa_canvas_picture_bytes_at(ixa_canvas* canvas, double x, double y, const void* data, size_t size) {
  IXA_NEED(canvas);
  return Guarded([&] { CanvasOf(canvas).PictureBytes(x, y, data, size); });
}

// The short form of ixa_canvas_barcode_ex: kind and colour come from the caller, the ratio stays
// 2.5 and the bars are not turned. An unknown kind is refused there.
ixa_status ixa_canvas_barcode(ixa_canvas* canvas, double x, double y, double width, double height, const char* data,
                              ixa_barcode kind, uint32_t rgb) {
  IXA_NEED(canvas);
  IXA_NEED(data);
  ixa_barcode_options options;
  ixa_barcode_options_init(&options);
  options.kind = kind;
  options.color = rgb;
  return ixa_canvas_barcode_ex(canvas, x, y, width, height, data, &options);
}

// Gives Code 39 with a ratio of 2.5; colour 0, black, and the unturned direction come from the
// zeroing.
void ixa_barcode_options_init(ixa_barcode_options* options) {
  if (options == nullptr) return;
  *options = ixa_barcode_options{};
  options->kind = IXA_BARCODE_CODE39;
  options->ratio = 2.5;
}

ixa_status ixa_canvas_barcode_ex(ixa_canvas* canvas, double x, double y, double width, double height,
                                 const char* data, const ixa_barcode_options* options) {
  IXA_NEED(canvas);
  IXA_NEED(data);
  ixa_barcode_options c;
  ixa_barcode_options_init(&c);
  // As with the text box options, a given struct replaces every default, so one that was only
  // zeroed passes a ratio of 0 on to Barcode.
  if (options) c = *options;
  ixa::BarcodeOptions o;
  if (!BarcodeKindOf(c.kind, o.Kind)) return IXA_E_ARGUMENT;
  o.Color = c.color;
  o.Ratio = c.ratio;
  o.Vertical = c.vertical != 0;
  return Guarded([&] { CanvasOf(canvas).Barcode(BoxOf(x, y, width, height), data, o); });
}

ixa_status ixa_canvas_rich_text(ixa_canvas* canvas, double x, double y, double width, double height, const char* rtf,
                                int from, int* next) {
  IXA_NEED(canvas);
  IXA_NEED(rtf);
  return Guarded([&] {
    const ixa::RichTextFit fit = CanvasOf(canvas).RichText(BoxOf(x, y, width, height), rtf, from);
    // next is optional and is written only when RichText has returned; after a failure it keeps
    // the caller's value.
    if (next) *next = fit.Next;
  });
}

}  // extern "C"
