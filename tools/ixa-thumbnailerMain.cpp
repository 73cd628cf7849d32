#include "frontend/IxaStandardOutput.h"
#include "frontend/IxaThumbnailTool.h"

int main(int argc, char** argv) {
  return ixa::CheckedExitStatus("ixa-thumbnailer", ixa::RunIxaThumbnailer(argc, argv));
}
