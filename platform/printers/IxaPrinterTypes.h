// What the printer layer and its users exchange: the device mode (our own
// record with the fields and mask bits of the classic printer device mode)
// and the capabilities of a printer. Paper, bin, duplex, colour and quality
// codes are the Windows values that report files store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/IxaGdiTypes.h"

namespace ixa {

// Field mask bits of TDeviceMode::dmFields.
enum : uint32_t {
  DM_ORIENTATION = 0x1,
  DM_PAPERSIZE = 0x2,
  DM_PAPERLENGTH = 0x4,
  DM_PAPERWIDTH = 0x8,
  DM_SCALE = 0x10,
  DM_COPIES = 0x100,
  DM_DEFAULTSOURCE = 0x200,
  DM_PRINTQUALITY = 0x400,
  DM_COLOR = 0x800,
  DM_DUPLEX = 0x1000,
  DM_YRESOLUTION = 0x2000,
  DM_TTOPTION = 0x4000,
  DM_COLLATE = 0x8000,
  DM_FORMNAME = 0x10000,
};

enum : int16_t {
  DMORIENT_PORTRAIT = 1,
  DMORIENT_LANDSCAPE = 2,
  DMDUP_SIMPLEX = 1,
  DMDUP_VERTICAL = 2,    // two-sided, long edge
  DMDUP_HORIZONTAL = 3,  // two-sided, short edge
  DMCOLOR_MONOCHROME = 1,
  DMCOLOR_COLOR = 2,
  DMRES_DRAFT = -1,
  DMRES_LOW = -2,
  DMRES_MEDIUM = -3,
  DMRES_HIGH = -4,
};

// Paper numbers with a meaning of their own here; the rest are in IxaPaperNames.
enum : int16_t {
  DMPAPER_LETTER = 1,
  DMPAPER_LEGAL = 5,
  DMPAPER_EXECUTIVE = 7,
  DMPAPER_A3 = 8,
  DMPAPER_A4 = 9,
  DMPAPER_A5 = 11,
  DMPAPER_B5 = 13,
  DMPAPER_USER = 256,  // a size of the caller's own (length and width)
};
// Numbers handed out for papers and bins without a Windows number begin here.
constexpr int DMPAPER_FIRST_DRIVER = 257;
constexpr int DMBIN_FIRST_DRIVER = 257;

enum : int16_t {
  DMBIN_UPPER = 1,
  DMBIN_LOWER = 2,
  DMBIN_MIDDLE = 3,
  DMBIN_MANUAL = 4,
  DMBIN_ENVELOPE = 5,
  DMBIN_ENVMANUAL = 6,
  DMBIN_AUTO = 7,
  DMBIN_TRACTOR = 8,
  DMBIN_SMALLFMT = 9,
  DMBIN_LARGEFMT = 10,
  DMBIN_LARGECAPACITY = 11,
  DMBIN_CASSETTE = 14,
  DMBIN_FORMSOURCE = 15,
};

constexpr int CCHFORMNAME = 32;  // form name: 31 characters and a terminator

// The device mode a printer prints with. A field counts only when its mask
// bit is set in dmFields. Paper length and width are tenths of a millimetre.
struct TDeviceMode {
  uint32_t dmFields = 0;
  int16_t dmOrientation = DMORIENT_PORTRAIT;
  int16_t dmPaperSize = DMPAPER_LETTER;
  int16_t dmPaperLength = 0;
  int16_t dmPaperWidth = 0;
  int16_t dmScale = 100;
  int16_t dmCopies = 1;
  int16_t dmDefaultSource = DMBIN_AUTO;
  int16_t dmPrintQuality = DMRES_HIGH;  // negative: a quality level; positive: dots per inch
  int16_t dmColor = DMCOLOR_COLOR;
  int16_t dmDuplex = DMDUP_SIMPLEX;
  int16_t dmYResolution = 0;
  int16_t dmTTOption = 0;
  int16_t dmCollate = 0;
  std::u16string dmFormName;  // at most CCHFORMNAME - 1 characters

  bool Has(uint32_t bit) const { return (dmFields & bit) != 0; }
  friend bool operator==(const TDeviceMode&, const TDeviceMode&) = default;
};

// Names a printer's device mode while it is loaded; 0 is none.
using TDeviceModeHandle = uintptr_t;

struct TPrinterPaper {
  std::u16string Name;
  int Number = 0;  // Windows paper number, or one of the printer's own above 256
  TPoint Size;     // upright sheet, tenths of a millimetre: X width, Y length
  // Unprintable margins, hundredths of a millimetre, upright.
  int MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
  std::string Media;  // the spooler's name for it (PWG self-describing name)
};

struct TPrinterBin {
  std::u16string Name;
  int Number = 0;      // Windows bin number, or one of the printer's own above 256
  std::string Source;  // the spooler's media source keyword
  std::string Choice;  // the queue's InputSlot choice, where it has one
};

struct TPrinterResolution {
  int HorzRes = 0;
  int VertRes = 0;
  friend bool operator==(const TPrinterResolution&, const TPrinterResolution&) = default;
};

struct TPrinterCapabilities {
  std::vector<TPrinterPaper> Papers;
  std::vector<TPrinterBin> Bins;
  bool Duplex = false;
  std::vector<TPrinterResolution> Resolutions;
  int Copies = 1;  // largest number of copies
  // Whether a size of the caller's own (paper 256) can be printed.
  bool CustomSizes = false;
  TPrinterResolution DefaultResolution{600, 600};
  bool Color = true;
};

}  // namespace ixa
