#include "frontend/IxaInfoTool.h"
#include "frontend/IxaStandardOutput.h"

int main(int argc, char** argv) { return ixa::CheckedExitStatus("ixainfo", ixa::RunIxaInfo(argc, argv)); }
