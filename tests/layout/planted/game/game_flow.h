// The game reaching past the services into the machine.
#pragma once
#include "run_time_services.h"
#include "machine.h"
