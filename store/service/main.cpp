#include "store/service/ServiceProgram.h"
#include "varnok/Version.h"

// The version that clients compare with their own through GetVersion.
VARNOK_EMBED_VERSION(kVersionMark);

int main(int argc, char** argv) {
    return KetraVessamoServer::ServerMain(argc, argv);
}
