#include "frontend/IxaStandardOutput.h"
#include "frontend/IxaThumbnailTool.h"
#include "platform/base/IxaSignalCleanup.h"

int main(int argc, char** argv) {
  // File managers end slow thumbnailers with SIGTERM; the spill file and the
  // half-written PNG must not stay behind in their cache folder.
  ixa::InstallSignalCleanup();
  return ixa::CheckedExitStatus("ixa-thumbnailer", ixa::RunIxaThumbnailer(argc, argv));
}
