#pragma once
#include "atlstr.h"
