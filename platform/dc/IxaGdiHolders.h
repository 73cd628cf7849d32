// Scope holders for drawing objects: an object made by one of the Create
// calls is deleted, and an object selected into a context gives its place
// back, on every way out of a scope, an exception included.
#pragma once

#include <cstddef>
#include <utility>

#include "platform/dc/IxaGdi.h"

namespace ixa {

// How many handles are in use (objects and contexts, stock objects included):
// a handle given back is no longer counted, though an object still selected
// lives on. What a scope leaves behind shows as a count above its start.
size_t GdiHandleCount();

// Owns one drawing object (font, pen, brush, bitmap, palette). A handle of
// 0 (a refused Create call) owns nothing. An object still selected when its
// holder ends stays usable until it is deselected (deletion is deferred), so
// a holder may end before or after a TIxaSelection of its object.
class TIxaGdiObject {
 public:
  TIxaGdiObject() = default;
  explicit TIxaGdiObject(HGDIOBJ handle) : FHandle(handle) {}
  ~TIxaGdiObject() noexcept { Reset(); }
  TIxaGdiObject(TIxaGdiObject&& other) noexcept : FHandle(std::exchange(other.FHandle, 0)) {}
  TIxaGdiObject& operator=(TIxaGdiObject&& other) noexcept {
    if (this != &other) {
      Reset();
      FHandle = std::exchange(other.FHandle, 0);
    }
    return *this;
  }
  TIxaGdiObject(const TIxaGdiObject&) = delete;
  TIxaGdiObject& operator=(const TIxaGdiObject&) = delete;

  HGDIOBJ Handle() const { return FHandle; }
  explicit operator bool() const { return FHandle != 0; }
  void Reset() noexcept {
    if (FHandle != 0) DeleteObject(std::exchange(FHandle, 0));
  }

 private:
  HGDIOBJ FHandle = 0;
};

// Selects an object into a context for the life of a scope and selects the
// one it replaced back at the end.
class TIxaSelection {
 public:
  TIxaSelection(HDC dc, HGDIOBJ object) : FDC(dc), FPrevious(SelectObject(dc, object)) {}
  ~TIxaSelection() noexcept { SelectObject(FDC, FPrevious); }
  TIxaSelection(const TIxaSelection&) = delete;
  TIxaSelection& operator=(const TIxaSelection&) = delete;

 private:
  HDC FDC;
  HGDIOBJ FPrevious;
};

}  // namespace ixa
