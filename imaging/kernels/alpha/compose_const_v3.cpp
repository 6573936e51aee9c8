// Constant-alpha composition rows of variant 3.
#include "kernels/alpha/compose_const.h"
#include "kernels/alpha/compose_const_impl.h"

QEL_DEFINE_COMPOSE_ROWS(V3)
