// "-" for standard input or standard output, as pdftocairo, qpdf and convert
// take it. A report read from a pipe goes into a spill stream, which moves it
// to a temporary file once it outgrows memory, as loading always does; output
// for standard output is written to a temporary file first and copied out
// whole, so that a failed conversion sends nothing.
#pragma once

#include <string>

#include "platform/base/IxaSignalCleanup.h"

namespace ixa {

class TIxaIxaFile;

// True for "-".
bool IsStandardStream(const std::string& name);

// Loads the report named fileName into doc; "-" reads standard input to its
// end first.
void LoadReport(TIxaIxaFile& doc, const std::string& fileName);

// A temporary file ("Ixa..." in $TMPDIR) to write output for standard
// output to; removed when it goes, also when an exception or a signal passes.
class TIxaStandardOutputFile {
 public:
  TIxaStandardOutputFile();
  ~TIxaStandardOutputFile();
  TIxaStandardOutputFile(const TIxaStandardOutputFile&) = delete;
  TIxaStandardOutputFile& operator=(const TIxaStandardOutputFile&) = delete;

  const std::string& Name() const { return FName; }
  // Copies the file to standard output; fails with EWriteError saying why.
  void CopyOut() const;

 private:
  std::string FName;
  TIxaRemoveOnSignal FRemove;
};

}  // namespace ixa
