// The program: the main flow run on the host PC.
#include "driver/driver.h"
#include "platform/host_run.h"

int main(int argc, char** argv) { pc::RunOnHost(argc, argv, ProgramMain); }
