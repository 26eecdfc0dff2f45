#include "config/records.h"
