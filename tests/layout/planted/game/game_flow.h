// The game reaching past the services into the machine.
#pragma once
#include "machine.h"
#include "run_time_services.h"
