/** \file
   The C API of the IXA report library, over the C++ front door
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

/** What every call that can fail returns. */
typedef enum ixa_status {
  IXA_OK = 0,
  IXA_E_ARGUMENT = 1, /**< a null handle or string, a value outside its range */
  IXA_E_FAILED = 2,   /**< the library refused: bad data, a damaged file, I/O */
  IXA_E_NOMEM = 3,    /**< out of memory */
  IXA_E_INTERNAL = 4  /**< anything else */
} ixa_status;

/* Each enumeration below also names the ends of int, so that whatever int a
   caller passes is a value of its type (C++ reads any other as undefined);
   the library checks it and answers IXA_E_ARGUMENT or IXA_E_FAILED. */
/** The formats ixa_report_convert writes. */
typedef enum ixa_format {
  IXA_FORMAT_PDF,
  IXA_FORMAT_PNG,
  IXA_FORMAT_SVG,
  IXA_FORMAT_POSTSCRIPT,
  IXA_FORMAT_INT_MIN_ = -2147483647 - 1,
  IXA_FORMAT_INT_MAX_ = 2147483647
} ixa_format;
/** The unit a writer's lengths are in. */
typedef enum ixa_unit {
  IXA_UNIT_POINT,
  IXA_UNIT_MILLIMETRE,
  IXA_UNIT_INCH,
  IXA_UNIT_INT_MIN_ = -2147483647 - 1,
  IXA_UNIT_INT_MAX_ = 2147483647
} ixa_unit;
/** The numbers printer drivers know the papers by. */
typedef enum ixa_paper {
  IXA_PAPER_LETTER = 1,
  IXA_PAPER_LEGAL = 5,
  IXA_PAPER_EXECUTIVE = 7,
  IXA_PAPER_A3 = 8,
  IXA_PAPER_TABLOID = 3,
  IXA_PAPER_STATEMENT = 6,
  IXA_PAPER_A4 = 9,
  IXA_PAPER_A5 = 11,
  IXA_PAPER_B4 = 12, /**< JIS */
  IXA_PAPER_B5 = 13, /**< JIS */
  IXA_PAPER_FOLIO = 14,
  IXA_PAPER_ENVELOPE_10 = 20,
  IXA_PAPER_ENVELOPE_DL = 27,
  IXA_PAPER_ENVELOPE_C5 = 28,
  IXA_PAPER_ENVELOPE_C4 = 30,
  IXA_PAPER_A2 = 66,
  IXA_PAPER_A6 = 70,
  /** The width and length of ixa_page_setup. */
  IXA_PAPER_CUSTOM = 256,
  IXA_PAPER_INT_MIN_ = -2147483647 - 1,
  IXA_PAPER_INT_MAX_ = 2147483647
} ixa_paper;
/** How a text box places its lines. */
typedef enum ixa_align {
  IXA_ALIGN_LEFT,
  IXA_ALIGN_CENTRE,
  IXA_ALIGN_RIGHT,
  IXA_ALIGN_JUSTIFY,
  IXA_ALIGN_INT_MIN_ = -2147483647 - 1,
  IXA_ALIGN_INT_MAX_ = 2147483647
} ixa_align;
/** Printing on one side or both. */
typedef enum ixa_duplex {
  IXA_DUPLEX_PRINTER,    /**< as the printer is set up */
  IXA_DUPLEX_SIMPLEX,    /**< one-sided */
  IXA_DUPLEX_LONG_EDGE,  /**< two-sided, turned on the long edge */
  IXA_DUPLEX_SHORT_EDGE, /**< two-sided, turned on the short edge */
  IXA_DUPLEX_INT_MIN_ = -2147483647 - 1,
  IXA_DUPLEX_INT_MAX_ = 2147483647
} ixa_duplex;
/** Dotted shades of black on white, darkest first. */
typedef enum ixa_shade {
  IXA_SHADE_VERY_DARK,
  IXA_SHADE_DARK,
  IXA_SHADE_MEDIUM_DARK,
  IXA_SHADE_MEDIUM,
  IXA_SHADE_MEDIUM_LIGHT,
  IXA_SHADE_LIGHT,
  IXA_SHADE_INT_MIN_ = -2147483647 - 1,
  IXA_SHADE_INT_MAX_ = 2147483647
} ixa_shade;
/** Bar code symbologies: Code 39 (digits, A to Z, space, - . $ / + %) and
    Interleaved 2 of 5 (digits). */
typedef enum ixa_barcode {
  IXA_BARCODE_CODE39,
  IXA_BARCODE_I2OF5,
  IXA_BARCODE_INT_MIN_ = -2147483647 - 1,
  IXA_BARCODE_INT_MAX_ = 2147483647
} ixa_barcode;

/** A page's paper and printer settings; ixa_page_setup_init fills in the
   defaults (A4 portrait, the printer's tray and duplex, one copy). */
typedef struct ixa_page_setup {
  ixa_paper paper;
  /** For IXA_PAPER_CUSTOM: the upright sheet, in size_unit. */
  double width;
  double length;
  ixa_unit size_unit;
  int landscape;     /**< 0 or 1 */
  int tray;          /**< the printer's bin number (1 upper, 2 lower, 4 manual, ...); 0: the printer's choice */
  ixa_duplex duplex;
  int copies;        /**< 1 to 9999 */
} ixa_page_setup;

/** How ixa_canvas_text_box_ex lays text out; ixa_text_box_options_init fills
   in the defaults (left, wrapped, clipped, no ellipsis, single spacing, no
   background). */
typedef struct ixa_text_box_options {
  ixa_align align;
  int wrap;            /**< break lines at spaces to fit the width */
  int clip;            /**< lines past the bottom are left for the next box */
  int ellipsis;        /**< text that does not fit ends in an ellipsis */
  double line_spacing; /**< a multiple of the font's line height */
  int has_background;  /**< paint background behind the box */
  uint32_t background;
} ixa_text_box_options;

/** What a text box drew. */
typedef struct ixa_text_fit {
  size_t used;    /**< bytes drawn or passed over: continue with text + used */
  int lines;
  double height;  /**< of the lines drawn, in the writer's unit */
  int complete;   /**< 1 when the whole text was drawn */
} ixa_text_fit;

/** The current font's measures, in the writer's unit. */
typedef struct ixa_font_metrics {
  double ascent;      /**< top of the line to the baseline */
  double descent;     /**< baseline to the bottom of the line */
  double line_height; /**< ascent + descent */
} ixa_font_metrics;

/** ixa_barcode_options_init: Code 39, black, wide bars 2.5 narrow ones,
   horizontal. */
typedef struct ixa_barcode_options {
  ixa_barcode kind;
  uint32_t color;
  double ratio;  /**< wide to narrow, 2 to 3 */
  int vertical;  /**< bars lie flat and the code reads top to bottom */
} ixa_barcode_options;

/** A damaged record a report's playback passed over. */
typedef struct ixa_damage {
  int page;            /**< 1-based */
  int64_t offset;      /**< of the record in the file; -1 when not known */
  const char* message; /**< valid until the next call on the report */
} ixa_damage;

/** A report opened for reading. */
typedef struct ixa_report ixa_report;
/** A report being written. */
typedef struct ixa_writer ixa_writer;
/** One page of a writer; it belongs to the writer, see the top of this file. */
typedef struct ixa_canvas ixa_canvas;

/** The reason of the last failure on this thread; "" when there was none. */
IXA_C_API const char* ixa_last_error(void);
/** The library's version, "MAJOR.MINOR.PATCH". */
IXA_C_API const char* ixa_version(void);

/* ---- Reading */
/** Opens the report at path; strict: the first damaged record is an error. */
IXA_C_API ixa_status ixa_report_open(const char* path, int strict, ixa_report** report);
/** Closes a report; null is allowed. */
IXA_C_API void ixa_report_close(ixa_report* report);
/** Pages in the report. */
IXA_C_API ixa_status ixa_report_page_count(const ixa_report* report, int* count);
/** Every page; dpi 0 is the format's default. PNG and SVG write a file per
   page, numbered when there are several. */
IXA_C_API ixa_status ixa_report_convert(ixa_report* report, const char* output, ixa_format format, int dpi);
/** The chosen pages (1-based, in output order; count 0: every page) at a
   zoom in percent (0: 100). */
IXA_C_API ixa_status ixa_report_convert_pages(ixa_report* report, const char* output, ixa_format format, int dpi,
                                             int zoom, const int* pages, size_t count);
/** The report's description (its title); valid until the report is closed. */
IXA_C_API ixa_status ixa_report_description(const ixa_report* report, const char** description);
/** Plays every page without drawing; *count (may be null) receives the
   number of damaged records met so far, which ixa_report_damage lists. */
IXA_C_API ixa_status ixa_report_check(ixa_report* report, size_t* count);
/** Damaged records met so far, by ixa_report_check and converting. */
IXA_C_API ixa_status ixa_report_damage_count(const ixa_report* report, size_t* count);
/** One of them, index from 0. */
IXA_C_API ixa_status ixa_report_damage(const ixa_report* report, size_t index, ixa_damage* damage);

/* ---- Writing */
/** A writer in unit, recording at 600 dots an inch. */
IXA_C_API ixa_status ixa_writer_new(const char* description, ixa_unit unit, ixa_writer** writer);
/** The file records at resolution dots an inch (10 to 2400; ixa_writer_new
   takes 600), to which every length is rounded. */
IXA_C_API ixa_status ixa_writer_new_at(const char* description, ixa_unit unit, int resolution, ixa_writer** writer);
/** Drops an unsaved recording with its temporary files. */
IXA_C_API void ixa_writer_free(ixa_writer* writer);
/** landscape: 0 or 1. */
IXA_C_API ixa_status ixa_writer_new_page(ixa_writer* writer, ixa_paper paper, int landscape, ixa_canvas** canvas);
/** Fills in the defaults: A4 portrait, the printer's tray and duplex, one copy. */
IXA_C_API void ixa_page_setup_init(ixa_page_setup* setup);
/** A page with its paper, tray, duplex and copies (setup null: the
   default page); an unknown paper or a value outside its range fails and
   begins no page. */
/** The setup of pages begun with ixa_writer_begin_page(writer, NULL, ...). */
IXA_C_API ixa_status ixa_writer_set_default_page(ixa_writer* writer, const ixa_page_setup* setup);
IXA_C_API ixa_status ixa_writer_begin_page(ixa_writer* writer, const ixa_page_setup* setup, ixa_canvas** canvas);
/** Ends the recording and writes it to path, whole or not at all; no page
    can be added afterwards. */
IXA_C_API ixa_status ixa_writer_save(ixa_writer* writer, const char* path);
/** Width of text in a font, in the writer's unit. */
IXA_C_API ixa_status ixa_writer_text_width(const ixa_writer* writer, const char* face, int points, int bold,
                                          const char* text, double* width);

/** Also sets underline off; the colour stays. */
IXA_C_API ixa_status ixa_canvas_set_font(ixa_canvas* canvas, const char* face, int points, int bold, int italic);
/** Underlines later text, or not. */
IXA_C_API ixa_status ixa_canvas_set_underline(ixa_canvas* canvas, int underline);
/** The colour of later text. */
IXA_C_API ixa_status ixa_canvas_set_text_color(ixa_canvas* canvas, uint32_t rgb);
/** The outline of later lines and shapes; width 0 is the thinnest line
    the device draws. */
IXA_C_API ixa_status ixa_canvas_set_pen(ixa_canvas* canvas, uint32_t rgb, double width);
/** The inside of later rectangles and ellipses; never text or bar codes. */
IXA_C_API ixa_status ixa_canvas_set_fill(ixa_canvas* canvas, uint32_t rgb);
/** Later rectangles and ellipses are not filled (the default). */
IXA_C_API ixa_status ixa_canvas_no_fill(ixa_canvas* canvas);
/** x, y is the text's top left corner; no background. */
IXA_C_API ixa_status ixa_canvas_text(ixa_canvas* canvas, double x, double y, const char* text);
/** The same on a background of its own. */
IXA_C_API ixa_status ixa_canvas_text_on(ixa_canvas* canvas, double x, double y, const char* text, uint32_t background);
/** Wrapped and clipped to the box; *used (may be null) receives the bytes
   drawn, so that the rest can go into the next box. */
IXA_C_API ixa_status ixa_canvas_text_box(ixa_canvas* canvas, double x, double y, double width, double height,
                                        const char* text, ixa_align align, size_t* used);
/** Fills in the defaults: left, wrapped, clipped, single spacing. */
IXA_C_API void ixa_text_box_options_init(ixa_text_box_options* options);
/** options may be null (the defaults); so may fit. */
IXA_C_API ixa_status ixa_canvas_text_box_ex(ixa_canvas* canvas, double x, double y, double width, double height,
                                           const char* text, const ixa_text_box_options* options, ixa_text_fit* fit);
/** Measured in the canvas's current font, with the fonts playback draws with. */
IXA_C_API ixa_status ixa_canvas_text_width(const ixa_canvas* canvas, const char* text, double* width);
IXA_C_API ixa_status ixa_canvas_font_metrics(const ixa_canvas* canvas, ixa_font_metrics* metrics);
/** A line in the current pen. */
IXA_C_API ixa_status ixa_canvas_line(ixa_canvas* canvas, double x1, double y1, double x2, double y2);
/** A rectangle in the current pen, filled with the fill if one is set. */
IXA_C_API ixa_status ixa_canvas_rectangle(ixa_canvas* canvas, double x, double y, double width, double height);
/** The ellipse the box encloses, in the pen and fill. */
IXA_C_API ixa_status ixa_canvas_ellipse(ixa_canvas* canvas, double x, double y, double width, double height);
/** A rectangle with rounded corners, in the pen and fill. */
IXA_C_API ixa_status ixa_canvas_round_rectangle(ixa_canvas* canvas, double x, double y, double width, double height,
                                              double corner_radius);
/** A solid area in rgb, whatever the pen and fill. */
IXA_C_API ixa_status ixa_canvas_fill_rectangle(ixa_canvas* canvas, double x, double y, double width, double height,
                                             uint32_t rgb);
/** A dotted shade of black on white. */
IXA_C_API ixa_status ixa_canvas_shade_rectangle(ixa_canvas* canvas, double x, double y, double width, double height,
                                              ixa_shade shade);
/** A frame in rgb, with a check mark inside when checked is 1. */
IXA_C_API ixa_status ixa_canvas_check_box(ixa_canvas* canvas, double x, double y, double width, double height,
                                        int checked, uint32_t rgb);
/** Pictures: BMP, PNG, JPEG, GIF, ICO, EMF or WMF. Data that no decoder
   reads fails. A picture file fitted into the box, keeping its shape. */
IXA_C_API ixa_status ixa_canvas_picture(ixa_canvas* canvas, double x, double y, double width, double height,
                                       const char* path);
/** The same from the bytes of a picture file. */
IXA_C_API ixa_status ixa_canvas_picture_bytes(ixa_canvas* canvas, double x, double y, double width, double height,
                                             const void* data, size_t size);
/** Stretched to fill the box. */
IXA_C_API ixa_status ixa_canvas_picture_stretched(ixa_canvas* canvas, double x, double y, double width,
                                                double height, const char* path);
/** The same from the bytes of a picture file. */
IXA_C_API ixa_status ixa_canvas_picture_bytes_stretched(ixa_canvas* canvas, double x, double y, double width,
                                                      double height, const void* data, size_t size);
/** At the picture's own size (raster pictures at 96 pixels an inch), its top
   left corner at x, y. */
IXA_C_API ixa_status ixa_canvas_picture_at(ixa_canvas* canvas, double x, double y, const char* path);
/** The same from the bytes of a picture file. */
IXA_C_API ixa_status ixa_canvas_picture_bytes_at(ixa_canvas* canvas, double x, double y, const void* data,
                                               size_t size);
/** The bars fill the box's height (its width when vertical) and span its
   length. Data the symbology cannot carry fails, naming the character. */
IXA_C_API ixa_status ixa_canvas_barcode(ixa_canvas* canvas, double x, double y, double width, double height,
                                       const char* data, ixa_barcode kind, uint32_t rgb);
/** Fills in the defaults: Code 39, black, ratio 2.5, horizontal. */
IXA_C_API void ixa_barcode_options_init(ixa_barcode_options* options);
/** options may be null (the defaults). */
IXA_C_API ixa_status ixa_canvas_barcode_ex(ixa_canvas* canvas, double x, double y, double width, double height,
                                          const char* data, const ixa_barcode_options* options);
/** RTF from character `from`; *next (may be null) receives the first
   character not drawn, which equals the length when all was drawn. */
IXA_C_API ixa_status ixa_canvas_rich_text(ixa_canvas* canvas, double x, double y, double width, double height,
                                         const char* rtf, int from, int* next);

#ifdef __cplusplus
}
#endif

#endif
