/*
 * Runs RunIxaInfo with signal cleanup installed first, returning its checked exit status.
 */
#include "frontend/IxaInfoTool.h"
#include "frontend/IxaStandardOutput.h"
#include "platform/base/IxaSignalCleanup.h"

int main(int argc, char** argv) {
  ixa::InstallSignalCleanup();
  return ixa::CheckedExitStatus("ixainfo", ixa::RunIxaInfo(argc, argv));
}
