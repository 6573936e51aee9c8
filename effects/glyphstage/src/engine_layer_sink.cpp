/*
 * Forwards each drawing call on a layer to the keying engine's matching function, through one sink
 * object that is created on first use and shared by all callers.
 */
#include "Vistamat1080.h"
#include "layer_sink.h"

namespace glyphstage {
namespace {

class VistamatSink final : public LayerSink {
public:
    using LayerSink::Copy;
    void Copy(int layer, int width, int height, int columns, const uint8_t* bgra) override {
        SetCZCopy(layer, width, height, columns, bgra);
    }
    void Show(int layer, bool on) override { SetCZState(layer, on); }
    void Place(int layer, int x, int y, bool show) override { SetCZDisp(layer, x, y, 0, show); }
};

}  // namespace

LayerSink& EngineLayerSink() {
    static VistamatSink sink;
    return sink;
}

}  // namespace glyphstage
