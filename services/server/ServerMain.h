#pragma once
namespace orv::server {
// orvanel-server's command line: every service, one service, or an operator command.
int serverMain(int argc, char** argv);
}
