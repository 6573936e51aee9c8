# FFmpeg 5.1: libraries, ffmpeg.exe and ffprobe.exe. Demuxers, parsers and
# bitstream filters are all kept; decoders cover the camera, clip, picture and
# audio formats users bring; filters, encoders and muxers are the ones the
# studio and its tools use. The lists keep a 2-core build within budget.
src=$(fetch_source ffmpeg)
cd "$src"
filters=scale,format,null,anull,aformat,aresample,overlay,chromakey,colorkey,crop,pad,fps,setpts,asetpts,trim,atrim,transpose,hflip,vflip,rotate,amix,volume,concat,split,asplit,setsar,setdar,fade,afade,copy,acopy,yadif,color,testsrc,testsrc2,sine,anullsrc,drawbox,pan,channelmap,alphaextract,alphamerge,lut,lutyuv,lutrgb,eq,hue,colorchannelmixer,boxblur,gblur,premultiply,unpremultiply,scale2ref,tpad,apad,aevalsrc,life,mandelbrot,nullsrc,showinfo,framemd5,signalstats,hwdownload,hwupload
decoders=h264,hevc,mpeg1video,mpeg2video,mpeg4,msmpeg4v1,msmpeg4v2,msmpeg4v3,wmv1,wmv2,wmv3,wmv3image,vc1,vc1image,vp6,vp6a,vp6f,vp8,vp9,av1,flv,h263,h263i,h263p,mjpeg,mjpegb,jpegls,png,apng,bmp,gif,tiff,webp,jpeg2000,tga,ppm,pgm,pbm,pam,rawvideo,theora,prores,dvvideo,cinepak,huffyuv,ffvhuff,ffv1,utvideo,qtrle,rv10,rv20,rv30,rv40,svq1,svq3,indeo5,msvideo1,mp1,mp1float,mp2,mp2float,mp3,mp3float,mp3adu,mp3on4,aac,aac_latm,ac3,eac3,dca,truehd,mlp,wmav1,wmav2,wmapro,wmalossless,wmavoice,vorbis,opus,flac,alac,ape,wavpack,tta,amrnb,amrwb,gsm,gsm_ms,qdm2,cook,ra_144,ra_288,sipr,atrac3,nellymoser,speex,pcm_alaw,pcm_mulaw,pcm_s8,pcm_u8,pcm_s16le,pcm_s16be,pcm_s24le,pcm_s24be,pcm_s32le,pcm_s32be,pcm_f32le,pcm_f32be,pcm_f64le,pcm_u16le,pcm_s16le_planar,pcm_dvd,pcm_bluray,adpcm_ima_wav,adpcm_ima_qt,adpcm_ms,adpcm_swf,adpcm_yamaha,adpcm_g726,dvbsub,dvdsub,subrip,ass,ssa,mov_text,webvtt,text
encoders=mpeg1video,mpeg2video,mpeg4,msmpeg4v2,msmpeg4v3,wmv1,wmv2,flv,libx264,mjpeg,png,bmp,rawvideo,gif,ffv1,huffyuv,mp2,mp2fixed,libmp3lame,aac,ac3,wmav1,wmav2,pcm_s16le,pcm_s16be,pcm_u8,pcm_f32le,flac,vorbis,alac
muxers=mpeg1system,mpeg1vcd,mpeg2dvd,mpeg2svcd,mpeg2video,mpeg1video,vob,dvd,mpegts,asf,asf_stream,mp4,mov,ipod,avi,matroska,webm,flv,wav,mp3,mp2,adts,ac3,image2,image2pipe,rawvideo,null,framemd5,md5,crc,framecrc,h264,m4v,yuv4mpegpipe,gif,ogg,flac,segment,tee,nut
./configure --prefix="$PREFIX" --arch="$ARCH" --target-os=mingw32 --cross-prefix="$TRIPLET-" \
    --cc="$CC" --cxx="$CXX" --pkg-config=pkg-config --pkg-config-flags=--static \
    --enable-static --disable-shared --disable-autodetect --enable-w32threads --enable-zlib \
    --enable-dxva2 --enable-d3d11va --enable-gpl --enable-libx264 --enable-libmp3lame \
    --disable-doc --disable-debug --disable-ffplay --enable-ffmpeg --enable-ffprobe \
    --disable-decoders --enable-decoder="$decoders" \
    --disable-filters --enable-filter="$filters" \
    --disable-encoders --enable-encoder="$encoders" \
    --disable-muxers --enable-muxer="$muxers" \
    --disable-indevs --enable-indev=dshow,gdigrab,lavfi --disable-outdevs \
    --enable-protocols --disable-hwaccels --enable-hwaccel=h264_dxva2,h264_d3d11va,h264_d3d11va2,hevc_dxva2,hevc_d3d11va,hevc_d3d11va2,mpeg2_dxva2,mpeg2_d3d11va,mpeg2_d3d11va2,vc1_dxva2,vc1_d3d11va,vc1_d3d11va2,wmv3_dxva2,wmv3_d3d11va,wmv3_d3d11va2,vp9_dxva2,vp9_d3d11va,vp9_d3d11va2,av1_dxva2,av1_d3d11va,av1_d3d11va2 \
    --extra-cflags="-I$PREFIX/include" --extra-ldflags="-L$PREFIX/lib -static" \
    --extra-libs="-lstdc++"
make -j"$JOBS"
make install
install -m755 ffmpeg.exe ffprobe.exe "$PREFIX/bin/"
