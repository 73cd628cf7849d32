// The page a device context draws on, as the surfaces and the printers
// describe it to the context.
#pragma once

#include "platform/base/IxaGdiTypes.h"

namespace ixa {

// The paper of one page and how the device sees it. The device's pixel (0, 0)
// lies on the corner of the printable area, PHYSICALOFFSETX/Y pixels from the
// paper's corner, as on a printer.
struct TDevicePage {
  double WidthInches = 8.5;
  double HeightInches = 11.0;
  int DpiX = 600;
  int DpiY = 600;
  double MarginLeft = 0;  // unprintable margins, inches
  double MarginTop = 0;
  double MarginRight = 0;
  double MarginBottom = 0;
  int Technology = DT_RASPRINTER;
};

}  // namespace ixa
