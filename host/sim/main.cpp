// orvane-sim: everything but this line lives in the runner library (on
// Windows, in our XPLM_64.dll beside the host).
#include "Sim.h"

int main(int argc, char** argv) { return orvane_sim_main(argc, argv); }
