// quorlin: a viewer for the ".tlm" telemetry logs of Velmoran transmitters.
#include "app/program.h"

int main(int argc, char** argv)
{
    return ProgramMain(argc, argv);
}
