// Watching a device context. Internal to the platform layer.
//
// A context tells its observer of every call that draws or changes its
// state, once, where the call takes effect, whether or not anything reaches
// the device. The observer reads the state the call acted on from the
// context itself. The call log of the recording surface
// (platform/surfaces/IxaCallLog.h) is one; the core knows nothing of its text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/IxaGdiTypes.h"

namespace ixa {

class TIxaDC;
class TBrushObject;

// A call as the context took it: its arguments as given, in logical units.
// The pointers are the caller's and live as long as the notification only.
struct TIxaDCCall {
  enum TKind : uint8_t {
    // Objects and state. Values: the arguments as the call takes them.
    ckSelectObject,          // Which: the object kind (OBJ_FONT, OBJ_PEN, ...), already selected
    ckSelectPalette,         // Values: entries
    ckRealizePalette,        //
    ckSaveDC,                // Values: the level made
    ckRestoreDC,             // Values: the level asked for
    ckSetTextAlign,          // Values: align
    ckSetBkMode,             // Values: mode
    ckSetBkColor,            // Values: colour
    ckSetTextColor,          // Values: colour
    ckSetROP2,               // Values: rop2
    ckSetStretchBltMode,     // Values: mode
    ckSetPolyFillMode,       // Values: mode
    ckSetMapMode,            // Values: mode
    ckSetWindowExt,          // Values: x, y
    ckSetViewportExt,        // Values: x, y
    ckSetWindowOrg,          // Values: x, y
    ckSetViewportOrg,        // Values: x, y
    ckSetGraphicsMode,       // Values: mode
    ckSetWorldTransform,     // Transform: the world transform set
    ckModifyWorldTransform,  // Values: mode; Transform: the world transform made
    ckSetLogicalResolution,  // Values: cx, cy
    // Clipping
    ckIntersectClipRect,  // Values: left, top, right, bottom
    ckExcludeClipRect,    // Values: left, top, right, bottom
    ckResetClipRegion,    //
    // Text
    ckTextOut,     // Values: x, y; Text, Count
    ckExtTextOut,  // Values: x, y, options; Rect, Text, Count, Dx
    // Lines and shapes
    ckMoveTo,        // Values: x, y
    ckLineTo,        // Values: x, y (from the state's current position)
    ckShape,         // Which: TIxaDC::TShape; Values: left, top, right, bottom, x3, y3, x4, y4
    ckPoly,          // Which: TIxaDC::TPolyKind; Points, Count
    ckPolyPolygon,   // Points, Counts, Count (polygons)
    ckFillRect,      // Values: left, top, right, bottom; Brush
    ckGradientFill,  // Values: mode, vertices, indices
    ckSetPixel,      // Values: x, y, colour
    // Paths
    ckBeginPath,
    ckEndPath,
    ckAbortPath,
    ckCloseFigure,
    ckDrawPath,        // Which: 1 fill, 2 stroke, 3 both
    ckSelectClipPath,  // Values: mode
    // Pixels
    ckStretchDIBits,  // Values: xDest, yDest, wDest, hDest, xSrc, ySrc, wSrc, hSrc, bits, header, usage, rop
    ckStretchArgb,    // Values: xDest, yDest, wDest, hDest, width, height
    ckBitBlt,         // Which: 1 with a source context; Values: x, y, width, height, xSrc, ySrc, rop
  };
  TKind Kind;
  int Which = 0;
  int64_t Values[12] = {};
  const TPoint* Points = nullptr;
  const int32_t* Counts = nullptr;
  const char16_t* Text = nullptr;
  const int32_t* Dx = nullptr;
  size_t Count = 0;
  const TRect* Rect = nullptr;
  const XFORM* Transform = nullptr;
  const TBrushObject* Brush = nullptr;
};

class TIxaDCObserver {
 public:
  virtual ~TIxaDCObserver() = default;
  virtual void Called(const TIxaDC& dc, const TIxaDCCall& call) = 0;
};

}  // namespace ixa
