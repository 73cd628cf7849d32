// Framework drawing objects: a font, pen and brush that a producer changes
// property by property (each makes its device-context object on demand and
// notifies its owner of changes), and the graphic base class behind the
// picture kinds (bitmap, metafile, icon, PNG, GIF, JPEG).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/IxaGdiTypes.h"

namespace ixa {

class TStream;

using TNotifyEvent = std::function<void()>;

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;  // a set of TFontStyle bits
enum class TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };

enum TPenStyle : uint8_t {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame,
  psUserStyle,
  psAlternate
};
enum TPenMode : uint8_t {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};
enum TBrushStyle : uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

// The raster operation (R2_*) of a pen mode.
int PenModeToRop2(TPenMode mode);

// Base of the three: owns its handle, notifies OnChange after every change.
class TGraphicsObject {
 public:
  virtual ~TGraphicsObject();
  TNotifyEvent OnChange;

 protected:
  void Changed();
  void FreeHandle();
  HGDIOBJ FHandle = 0;
};

class TFont : public TGraphicsObject {
 public:
  TFont();
  // Copies every property; notifies only when something differs.
  void Assign(const TFont& source);

  // A device-context font made from the properties (or the one set); owned.
  HFONT Handle();
  // Takes the handle over and reads the properties back from its LOGFONTW.
  void SetHandle(HFONT font);

  const std::u16string& Name() const { return FName; }
  void SetName(const std::u16string& name);
  // Points; Size = -Height * 72 / PixelsPerInch.
  int Size() const;
  void SetSize(int points);
  int Height() const { return FHeight; }
  void SetHeight(int height);
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int ppi) { FPixelsPerInch = ppi; }
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles style);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch pitch);
  uint8_t CharSet() const { return FCharSet; }
  void SetCharSet(uint8_t charSet);
  int32_t Orientation() const { return FOrientation; }  // escapement, tenths of a degree
  void SetOrientation(int32_t tenths);

 private:
  std::u16string FName;
  int FHeight;
  int FPixelsPerInch;
  TColor FColor;
  TFontStyles FStyle = 0;
  TFontPitch FPitch = TFontPitch::fpDefault;
  uint8_t FCharSet = DEFAULT_CHARSET;
  int32_t FOrientation = 0;
};

class TPen : public TGraphicsObject {
 public:
  TPen() = default;
  void Assign(const TPen& source);
  HPEN Handle();
  void SetHandle(HPEN pen);

  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  int Width() const { return FWidth; }
  void SetWidth(int width);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle style);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode mode);

 private:
  TColor FColor = 0;  // black
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

class TBrush : public TGraphicsObject {
 public:
  TBrush() = default;
  void Assign(const TBrush& source);
  HBRUSH Handle();
  void SetHandle(HBRUSH brush);

  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle style);

 private:
  TColor FColor = 0x00FFFFFF;  // white
  TBrushStyle FStyle = bsSolid;
};

// A picture that can load itself from a stream and draw itself into a
// rectangle of a device context.
class TGraphic {
 public:
  virtual ~TGraphic() = default;
  // Raises (an EIxaError) on data it cannot read.
  virtual void LoadFromStream(TStream& stream) = 0;
  virtual int Width() const = 0;  // pixels (metafiles: may be negative)
  virtual int Height() const = 0;
  virtual bool Empty() const = 0;
  // Draws the picture stretched into rect (right and bottom exclusive).
  virtual void Draw(HDC dc, const TRect& rect) const = 0;
  // A metafile draws at its absolute size; others are drawn with Draw.
  virtual bool IsMetafile() const { return false; }
  // Writes the picture in the form its LoadFromStream reads (a bitmap file,
  // an icon file, a metafile, PNG, GIF or JPEG data). Writes nothing when the
  // picture cannot save itself; a recorder then records nothing.
  virtual void SaveToStream(TStream& stream) const { (void)stream; }
  // The picture kind a report records with it: 1 bitmap, 0 icon, 2 metafile,
  // 3 any other picture.
  virtual int RecordKind() const { return IsMetafile() ? 2 : 3; }
};

// A canvas on a foreign device context: draws graphics and nothing else.
class TCanvas {
 public:
  HDC Handle() const { return FHandle; }
  void SetHandle(HDC dc) { FHandle = dc; }
  void Draw(int x, int y, const TGraphic& graphic);
  void StretchDraw(const TRect& rect, const TGraphic& graphic);

 private:
  HDC FHandle = 0;
};

}  // namespace ixa
