#pragma once
#include "run_time_services.h"
