// Temporary stand-in for the global record (see ModulesStandIn.h).
#include "hero/ModulesStandIn.h"

ModulesRecord Modules;
