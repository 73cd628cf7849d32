/* The C API of the IXA report library, over the C++ front door
   (IxaReport.h, IxaReportWriter.h): open and convert reports, and write
   them page by page, from C or any language's foreign-function interface.

   Strings are UTF-8 and zero-terminated. Handles are opaque. Every call
   that can fail returns an ixa_status; on anything but IXA_OK,
   ixa_last_error() gives the reason as text (what and where) until the
   next failing call on the same thread. A page's canvas belongs to its
   writer and is valid until the next page, ixa_writer_save or
   ixa_writer_free; drawing on an earlier page's canvas fails. Colours are
   0xRRGGBB; lengths are in the unit the writer was made with. The library
   is used from one thread at a time. */
#ifndef IXA_H
#define IXA_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define IXA_C_API __attribute__((visibility("default")))
#else
#define IXA_C_API
#endif

typedef enum ixa_status {
  IXA_OK = 0,
  IXA_E_ARGUMENT = 1, /* a null handle or string, a value outside its range */
  IXA_E_FAILED = 2,   /* the library refused: bad data, a damaged file, I/O */
  IXA_E_NOMEM = 3,    /* out of memory */
  IXA_E_INTERNAL = 4  /* anything else */
} ixa_status;

/* Each enumeration below also names the ends of int, so that whatever int a
   caller passes is a value of its type (C++ reads any other as undefined);
   the library checks it and answers IXA_E_ARGUMENT or IXA_E_FAILED. */
typedef enum ixa_format {
  IXA_FORMAT_PDF,
  IXA_FORMAT_PNG,
  IXA_FORMAT_SVG,
  IXA_FORMAT_POSTSCRIPT,
  IXA_FORMAT_INT_MIN_ = -2147483647 - 1,
  IXA_FORMAT_INT_MAX_ = 2147483647
} ixa_format;
typedef enum ixa_unit {
  IXA_UNIT_POINT,
  IXA_UNIT_MILLIMETRE,
  IXA_UNIT_INCH,
  IXA_UNIT_INT_MIN_ = -2147483647 - 1,
  IXA_UNIT_INT_MAX_ = 2147483647
} ixa_unit;
/* The numbers printer drivers know the papers by. */
typedef enum ixa_paper {
  IXA_PAPER_LETTER = 1,
  IXA_PAPER_LEGAL = 5,
  IXA_PAPER_EXECUTIVE = 7,
  IXA_PAPER_A3 = 8,
  IXA_PAPER_A4 = 9,
  IXA_PAPER_A5 = 11,
  IXA_PAPER_B5 = 13,
  IXA_PAPER_INT_MIN_ = -2147483647 - 1,
  IXA_PAPER_INT_MAX_ = 2147483647
} ixa_paper;
typedef enum ixa_align {
  IXA_ALIGN_LEFT,
  IXA_ALIGN_CENTRE,
  IXA_ALIGN_RIGHT,
  IXA_ALIGN_JUSTIFY,
  IXA_ALIGN_INT_MIN_ = -2147483647 - 1,
  IXA_ALIGN_INT_MAX_ = 2147483647
} ixa_align;
typedef enum ixa_barcode {
  IXA_BARCODE_CODE39,
  IXA_BARCODE_I2OF5,
  IXA_BARCODE_INT_MIN_ = -2147483647 - 1,
  IXA_BARCODE_INT_MAX_ = 2147483647
} ixa_barcode;

typedef struct ixa_report ixa_report;
typedef struct ixa_writer ixa_writer;
typedef struct ixa_canvas ixa_canvas;

/* The reason of the last failure on this thread; "" when there was none. */
IXA_C_API const char* ixa_last_error(void);
IXA_C_API const char* ixa_version(void);

/* ---- Reading. strict: the first damaged record is an error. */
IXA_C_API ixa_status ixa_report_open(const char* path, int strict, ixa_report** report);
IXA_C_API void ixa_report_close(ixa_report* report);
IXA_C_API ixa_status ixa_report_page_count(const ixa_report* report, int* count);
/* Every page; dpi 0 is the format's default. PNG and SVG write a file per
   page, numbered when there are several. */
IXA_C_API ixa_status ixa_report_convert(ixa_report* report, const char* output, ixa_format format, int dpi);

/* ---- Writing */
IXA_C_API ixa_status ixa_writer_new(const char* description, ixa_unit unit, ixa_writer** writer);
/* Drops an unsaved recording with its temporary files. */
IXA_C_API void ixa_writer_free(ixa_writer* writer);
/* landscape: 0 or 1. */
IXA_C_API ixa_status ixa_writer_new_page(ixa_writer* writer, ixa_paper paper, int landscape, ixa_canvas** canvas);
IXA_C_API ixa_status ixa_writer_save(ixa_writer* writer, const char* path);
/* Width of text in a font, in the writer's unit. */
IXA_C_API ixa_status ixa_writer_text_width(const ixa_writer* writer, const char* face, int points, int bold,
                                          const char* text, double* width);

IXA_C_API ixa_status ixa_canvas_set_font(ixa_canvas* canvas, const char* face, int points, int bold, int italic);
IXA_C_API ixa_status ixa_canvas_set_text_color(ixa_canvas* canvas, uint32_t rgb);
IXA_C_API ixa_status ixa_canvas_set_pen(ixa_canvas* canvas, uint32_t rgb, double width);
/* The inside of later rectangles and ellipses; never text or bar codes. */
IXA_C_API ixa_status ixa_canvas_set_fill(ixa_canvas* canvas, uint32_t rgb);
IXA_C_API ixa_status ixa_canvas_no_fill(ixa_canvas* canvas);
IXA_C_API ixa_status ixa_canvas_text(ixa_canvas* canvas, double x, double y, const char* text);
/* Wrapped and clipped to the box; *used (may be null) receives the bytes
   drawn, so that the rest can go into the next box. */
IXA_C_API ixa_status ixa_canvas_text_box(ixa_canvas* canvas, double x, double y, double width, double height,
                                        const char* text, ixa_align align, size_t* used);
IXA_C_API ixa_status ixa_canvas_line(ixa_canvas* canvas, double x1, double y1, double x2, double y2);
IXA_C_API ixa_status ixa_canvas_rectangle(ixa_canvas* canvas, double x, double y, double width, double height);
IXA_C_API ixa_status ixa_canvas_ellipse(ixa_canvas* canvas, double x, double y, double width, double height);
/* A picture file fitted into the box, keeping its shape. */
IXA_C_API ixa_status ixa_canvas_picture(ixa_canvas* canvas, double x, double y, double width, double height,
                                       const char* path);
IXA_C_API ixa_status ixa_canvas_picture_bytes(ixa_canvas* canvas, double x, double y, double width, double height,
                                             const void* data, size_t size);
IXA_C_API ixa_status ixa_canvas_barcode(ixa_canvas* canvas, double x, double y, double width, double height,
                                       const char* data, ixa_barcode kind, uint32_t rgb);
/* RTF from character `from`; *next (may be null) receives the first
   character not drawn, which equals the length when all was drawn. */
IXA_C_API ixa_status ixa_canvas_rich_text(ixa_canvas* canvas, double x, double y, double width, double height,
                                         const char* rtf, int from, int* next);

#ifdef __cplusplus
}
#endif

#endif
