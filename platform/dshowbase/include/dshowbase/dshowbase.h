// The DirectShow filter and pin base shared by the studio's source filters.
#pragma once

#include "dshowbase/com_release.h"
#include "dshowbase/critsec.h"
#include "dshowbase/media_type.h"
#include "dshowbase/base_filter.h"
#include "dshowbase/base_pin.h"
#include "dshowbase/output_pin.h"
#include "dshowbase/source.h"
#include "dshowbase/graph_utils.h"
