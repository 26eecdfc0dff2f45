#include "platform/core/run_loop.h"
