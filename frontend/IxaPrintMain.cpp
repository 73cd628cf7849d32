/*
 * Installs the signal cleanup before anything else runs, then returns RunIxaPrint's status.
 */
#include "frontend/IxaPrint.h"
#include "platform/base/IxaSignalCleanup.h"

int main(int argc, char** argv) {
  ixa::InstallSignalCleanup();
  return ixa::RunIxaPrint(argc, argv);
}
