/*
 * Passes the process arguments to serverMain and returns its exit code.
 */
#include "server/ServerMain.h"

int main(int argc, char** argv) { return orv::server::serverMain(argc, argv); }
