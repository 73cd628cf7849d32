// The C API: each function turns its handles back into the front door's
// objects, and every exception into a status and the thread's last error.
#include "output/api/ixa.h"

#include <exception>
#include <new>
#include <string>

#include "output/api/IxaReport.h"
#include "output/api/IxaReportWriter.h"
#include "platform/base/IxaErrors.h"

struct ixa_report {
  ixa::Report Report;
};
struct ixa_writer {
  ixa::ReportWriter Writer;
};

namespace {

thread_local std::string LastError;

ixa_status Fail(ixa_status status, std::string message) {
  LastError = std::move(message);
  return status;
}

// Runs call with every exception caught: nothing may unwind into C.
template <class Call>
ixa_status Guarded(Call&& call) {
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

ixa_status Null(const char* what) { return Fail(IXA_E_ARGUMENT, std::string(what) + " is null"); }

ixa::ReportCanvas& CanvasOf(ixa_canvas* canvas) { return *reinterpret_cast<ixa::ReportCanvas*>(canvas); }

ixa::Box BoxOf(double x, double y, double width, double height) {
  ixa::Box box;
  box.X = x;
  box.Y = y;
  box.Width = width;
  box.Height = height;
  return box;
}

}  // namespace

#define IXA_NEED(pointer) \
  if ((pointer) == nullptr) return Null(#pointer)

extern "C" {

const char* ixa_last_error(void) { return LastError.c_str(); }

const char* ixa_version(void) { return IXA_VERSION; }

ixa_status ixa_report_open(const char* path, int strict, ixa_report** report) {
  IXA_NEED(path);
  IXA_NEED(report);
  *report = nullptr;
  return Guarded([&] {
    ixa::OpenOptions options;
    options.Strict = strict != 0;
    *report = new ixa_report{ixa::Report(path, options)};
  });
}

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
  ixa::ReportFormat f;
  switch (format) {
    case IXA_FORMAT_PDF: f = ixa::ReportFormat::Pdf; break;
    case IXA_FORMAT_PNG: f = ixa::ReportFormat::Png; break;
    case IXA_FORMAT_SVG: f = ixa::ReportFormat::Svg; break;
    case IXA_FORMAT_POSTSCRIPT: f = ixa::ReportFormat::PostScript; break;
    default: return Fail(IXA_E_ARGUMENT, "format " + std::to_string(static_cast<int>(format)) + " is not a format");
  }
  return Guarded([&] {
    ixa::ConvertOptions options;
    options.Dpi = dpi;
    report->Report.Convert(output, f, options);
  });
}

ixa_status ixa_writer_new(const char* description, ixa_unit unit, ixa_writer** writer) {
  IXA_NEED(writer);
  *writer = nullptr;
  ixa::Unit u;
  switch (unit) {
    case IXA_UNIT_POINT: u = ixa::Unit::Point; break;
    case IXA_UNIT_MILLIMETRE: u = ixa::Unit::Millimetre; break;
    case IXA_UNIT_INCH: u = ixa::Unit::Inch; break;
    default: return Fail(IXA_E_ARGUMENT, "unit " + std::to_string(static_cast<int>(unit)) + " is not a unit");
  }
  return Guarded([&] { *writer = new ixa_writer{ixa::ReportWriter(description ? description : "", u)}; });
}

void ixa_writer_free(ixa_writer* writer) { delete writer; }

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

ixa_status ixa_writer_save(ixa_writer* writer, const char* path) {
  IXA_NEED(writer);
  IXA_NEED(path);
  return Guarded([&] { writer->Writer.Save(path); });
}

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

ixa_status ixa_canvas_text_box(ixa_canvas* canvas, double x, double y, double width, double height, const char* text,
                               ixa_align align, size_t* used) {
  IXA_NEED(canvas);
  IXA_NEED(text);
  ixa::TextBoxOptions options;
  switch (align) {
    case IXA_ALIGN_LEFT: options.Alignment = ixa::Align::Left; break;
    case IXA_ALIGN_CENTRE: options.Alignment = ixa::Align::Centre; break;
    case IXA_ALIGN_RIGHT: options.Alignment = ixa::Align::Right; break;
    case IXA_ALIGN_JUSTIFY: options.Alignment = ixa::Align::Justify; break;
    default: return Fail(IXA_E_ARGUMENT, "alignment " + std::to_string(static_cast<int>(align)) + " is not one");
  }
  return Guarded([&] {
    const ixa::TextFit fit = CanvasOf(canvas).TextBox(BoxOf(x, y, width, height), text, options);
    if (used) *used = fit.Used;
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

ixa_status ixa_canvas_barcode(ixa_canvas* canvas, double x, double y, double width, double height, const char* data,
                              ixa_barcode kind, uint32_t rgb) {
  IXA_NEED(canvas);
  IXA_NEED(data);
  ixa::BarcodeOptions options;
  switch (kind) {
    case IXA_BARCODE_CODE39: options.Kind = ixa::BarcodeKind::Code39; break;
    case IXA_BARCODE_I2OF5: options.Kind = ixa::BarcodeKind::Interleaved2of5; break;
    default: return Fail(IXA_E_ARGUMENT, "bar code kind " + std::to_string(static_cast<int>(kind)) + " is not one");
  }
  options.Color = rgb;
  return Guarded([&] { CanvasOf(canvas).Barcode(BoxOf(x, y, width, height), data, options); });
}

ixa_status ixa_canvas_rich_text(ixa_canvas* canvas, double x, double y, double width, double height, const char* rtf,
                                int from, int* next) {
  IXA_NEED(canvas);
  IXA_NEED(rtf);
  return Guarded([&] {
    const ixa::RichTextFit fit = CanvasOf(canvas).RichText(BoxOf(x, y, width, height), rtf, from);
    if (next) *next = fit.Next;
  });
}

}  // extern "C"
