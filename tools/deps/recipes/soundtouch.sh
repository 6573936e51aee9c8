# SoundTouch (pitch, tempo and rate of the music player).
src=$(fetch_source soundtouch)
cd "$src"
mkdir -p _b && cd _b
cmake_cross .. -DSOUNDSTRETCH=OFF -DSOUNDTOUCH_DLL=OFF -DOPENMP=OFF
ninja -j"$JOBS"
ninja install
