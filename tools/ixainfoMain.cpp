#include "frontend/IxaInfoTool.h"

int main(int argc, char** argv) { return ixa::RunIxaInfo(argc, argv); }
