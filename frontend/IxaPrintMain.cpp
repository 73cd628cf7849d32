#include "frontend/IxaPrint.h"

int main(int argc, char** argv) { return ixa::RunIxaPrint(argc, argv); }
