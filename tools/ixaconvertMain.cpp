/*
 * Runs RunIxaConvert with signal cleanup installed first, returning its checked exit status.
 */
#include "frontend/IxaConvertTool.h"
#include "frontend/IxaStandardOutput.h"
#include "platform/base/IxaSignalCleanup.h"

int main(int argc, char** argv) {
  ixa::InstallSignalCleanup();
  return ixa::CheckedExitStatus("ixaconvert", ixa::RunIxaConvert(argc, argv));
}
