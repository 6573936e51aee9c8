# nlohmann-json 3: a header-only JSON library (the single-header form).
src=$(fetch_source nlohmann-json3)
install -d "$PREFIX/include/nlohmann"
install -m644 "$src/single_include/nlohmann/json.hpp" "$src/single_include/nlohmann/json_fwd.hpp" \
    "$PREFIX/include/nlohmann/"
