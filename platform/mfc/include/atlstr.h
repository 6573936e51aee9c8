// ATL's string header: CString, CStringA, CStringW and the converters.
#pragma once
#include "qelmfc/string.h"
#include "atlconv.h"
