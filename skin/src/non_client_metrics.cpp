/*
 * Reads the system's non-client metrics into a structure it first clears and sizes.
 */
#include "non_client_metrics.h"

namespace skin {

bool ReadNonClientMetrics(NONCLIENTMETRICSW& metrics) {
    metrics = NONCLIENTMETRICSW{};
    metrics.cbSize = sizeof(metrics);
    return ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0) != FALSE;
}

}  // namespace skin
