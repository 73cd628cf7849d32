#include "frontend/IxaConvertTool.h"

int main(int argc, char** argv) { return ixa::RunIxaConvert(argc, argv); }
