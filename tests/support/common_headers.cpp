// The object the precompiled test headers are made for.
#include "common_headers.h"
