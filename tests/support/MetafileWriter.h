// Small writers of enhanced and placeable Windows metafiles for the player
// tests: records as their producers lay them out.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/BmpWriter.h"

namespace ixa::test {

// Enhanced metafile with a reference device of 10 pixels per millimetre, so
// that a frame of F hundredths of a millimetre is F / 10 pixels.
class TEmfWriter {
 public:
  explicit TEmfWriter(int32_t frameRight, int32_t frameBottom, uint16_t handles = 8)
      : FRight(frameRight), FBottom(frameBottom), FHandles(handles) {}

  // A record of 32-bit parameters.
  TEmfWriter& Add(uint32_t type, const std::vector<uint32_t>& params) {
    TBytes r;
    Append32(r, type);
    Append32(r, static_cast<uint32_t>(8 + 4 * params.size()));
    for (uint32_t p : params) Append32(r, p);
    FRecords.push_back(r);
    return *this;
  }
  // A record given whole (for sizes that are wrong on purpose).
  TEmfWriter& AddRaw(const TBytes& record) {
    FRecords.push_back(record);
    return *this;
  }

  TBytes Bytes(bool withEof = true) const {
    TBytes body;
    for (const auto& r : FRecords) AppendBytes(body, r);
    if (withEof) {
      Append32(body, 14);  // EMR_EOF: no palette entries
      Append32(body, 20);
      Append32(body, 0);
      Append32(body, 16);
      Append32(body, 20);
    }
    TBytes b;
    Append32(b, 1);                                                                             // EMR_HEADER
    Append32(b, 88);                                                                            // its size
    for (int32_t v : {0, 0, FRight / 10, FBottom / 10}) Append32(b, static_cast<uint32_t>(v));  // bounds, pixels
    for (int32_t v : {0, 0, FRight, FBottom}) Append32(b, static_cast<uint32_t>(v));            // frame, 0.01 mm
    Append32(b, 0x464D4520);
    Append32(b, 0x10000);
    Append32(b, static_cast<uint32_t>(88 + body.size()));
    Append32(b, static_cast<uint32_t>(FRecords.size() + 2));
    Append16(b, FHandles);
    Append16(b, 0);
    Append32(b, 0);  // description
    Append32(b, 0);
    Append32(b, 0);  // palette entries
    Append32(b, 1000);
    Append32(b, 1000);  // reference device: 1000 x 1000 pixels ...
    Append32(b, 100);
    Append32(b, 100);  // ... on 100 x 100 mm
    AppendBytes(b, body);
    return b;
  }

 private:
  int32_t FRight, FBottom;
  uint16_t FHandles;
  std::vector<TBytes> FRecords;
};

// Placeable Windows metafile: bounding box in metafile units.
class TWmfWriter {
 public:
  TWmfWriter(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t unitsPerInch = 1440,
             uint16_t objects = 8)
      : FBox{left, top, right, bottom}, FInch(unitsPerInch), FObjects(objects) {}

  // A record of 16-bit parameters (in the file's order).
  TWmfWriter& Add(uint16_t function, const std::vector<uint16_t>& params) {
    TBytes r;
    Append32(r, static_cast<uint32_t>(3 + params.size()));
    Append16(r, function);
    for (uint16_t p : params) Append16(r, p);
    FRecords.push_back(r);
    return *this;
  }
  TWmfWriter& AddRaw(const TBytes& record) {
    FRecords.push_back(record);
    return *this;
  }

  TBytes Bytes() const {
    TBytes b;
    Append32(b, 0x9AC6CDD7);
    Append16(b, 0);
    for (int16_t v : FBox) Append16(b, static_cast<uint16_t>(v));
    Append16(b, FInch);
    Append32(b, 0);
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2) sum ^= static_cast<uint16_t>(b[i] | (b[i + 1] << 8));
    Append16(b, sum);
    TBytes body;
    for (const auto& r : FRecords) AppendBytes(body, r);
    Append32(body, 3);  // end of file record
    Append16(body, 0);
    Append16(b, 1);  // in memory
    Append16(b, 9);  // header words
    Append16(b, 0x300);
    Append32(b, static_cast<uint32_t>((18 + body.size()) / 2));
    Append16(b, FObjects);
    Append32(b, 0);
    Append16(b, 0);
    AppendBytes(b, body);
    return b;
  }

 private:
  int16_t FBox[4];
  uint16_t FInch;
  uint16_t FObjects;
  std::vector<TBytes> FRecords;
};

}  // namespace ixa::test
