// The progress meter: a horizontal bar with the percentage written over it.
// This is its state and geometry; the window draws what it computes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/IxaGdiTypes.h"

namespace ixa {

enum TIxaMeterStyle : uint8_t { msHorizontal };
enum TIxaMeterBorder : uint8_t { mbNone, mbSingle };

class TIxaMeter {
 public:
  TIxaMeter() = default;

  // Colours are 0x00BBGGRR.
  uint32_t MeterColor() const { return FMeterColor; }
  void SetMeterColor(uint32_t v) { Store(FMeterColor, v); }
  uint32_t BackGroundColor() const { return FBackGroundColor; }
  void SetBackGroundColor(uint32_t v) { Store(FBackGroundColor, v); }
  TIxaMeterBorder BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TIxaMeterBorder v) { Store(FBorderStyle, v); }
  TIxaMeterStyle Style() const { return FStyle; }
  void SetStyle(TIxaMeterStyle v) { Store(FStyle, v); }
  int32_t Max() const { return FMax; }
  void SetMax(int32_t v) { Store(FMax, v); }
  int32_t Min() const { return FMin; }
  void SetMin(int32_t v) { Store(FMin, v); }
  int32_t Progress() const { return FProgress; }
  void SetProgress(int32_t v) { Store(FProgress, v); }
  bool ShowText() const { return FShowText; }
  void SetShowText(bool v) { Store(FShowText, v); }

  // Asked to repaint; runs only when a property really changed.
  void SetOnRepaint(std::function<void()> v) { FOnRepaint = std::move(v); }

  // How full the bar is, 0..1.
  float Fraction() const;
  // Whether a bar is drawn, and where, for a control of width × height
  // (right and bottom exclusive). An empty rectangle draws nothing.
  bool HasBar() const { return FProgress > FMin && FStyle == msHorizontal; }
  TRect BarRect(int32_t width, int32_t height) const;
  // The text drawn over the bar, e.g. 45.0%; empty when ShowText is off.
  std::string Text() const;
  // The text's reference point: centred horizontally, y at the top of the
  // text; fontHeight is signed, negative for a font sized in points.
  TPoint TextOrigin(int32_t width, int32_t height, int32_t fontHeight) const;

 private:
  template <class T>
  void Store(T& field, const T& value) {
    if (field == value) return;
    field = value;
    if (FOnRepaint) FOnRepaint();
  }

  uint32_t FMeterColor = 0x0000FF;
  uint32_t FBackGroundColor = 0xFFFFFF;
  TIxaMeterBorder FBorderStyle = mbSingle;
  TIxaMeterStyle FStyle = msHorizontal;
  int32_t FMax = 100;
  int32_t FMin = 0;
  int32_t FProgress = 0;
  bool FShowText = true;
  std::function<void()> FOnRepaint;
};

}  // namespace ixa
