# SDL2: threads, timers, audio output and the optional preview window.
src=$(fetch_source libsdl2)
cd "$src"
mkdir -p _b && cd _b
cmake_cross .. -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
    -DSDL_STATIC_PIC=OFF -DSDL_RENDER_D3D=ON -DSDL_OPENGL=ON -DSDL_VULKAN=OFF -DSDL_HIDAPI=OFF
ninja -j"$JOBS"
ninja install
