// The call log: one line of text per call a device context takes, with the
// state it acted on (the format is described at TIxaRecordingSurface in
// IxaSurface.h). Internal to the platform layer.
#pragma once

#include <string>
#include <vector>

#include "platform/dc/IxaDCObserver.h"

namespace ixa {

struct TDevicePage;

class TIxaCallLog : public TIxaDCObserver {
 public:
  void Called(const TIxaDC& dc, const TIxaDCCall& call) override;
  // Lines that are no call on the context: pages and the end of the document.
  void Add(std::string line);
  void AddPage(const TDevicePage& page);
  const std::vector<std::string>& Lines() const { return FLines; }
  void Clear() { FLines.clear(); }

 private:
  std::vector<std::string> FLines;
};

}  // namespace ixa
