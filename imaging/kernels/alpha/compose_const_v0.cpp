// Constant-alpha composition rows of variant 0.
#include "kernels/alpha/compose_const.h"
#include "kernels/alpha/compose_const_impl.h"

QEL_DEFINE_COMPOSE_ROWS(V0)
