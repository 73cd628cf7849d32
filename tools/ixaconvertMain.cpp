#include "frontend/IxaConvertTool.h"
#include "frontend/IxaStandardOutput.h"

int main(int argc, char** argv) { return ixa::CheckedExitStatus("ixaconvert", ixa::RunIxaConvert(argc, argv)); }
